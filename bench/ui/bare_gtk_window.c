/* The baseline for the wizard's first frame: a plain GTK window of the wizard's size
   that paints a background and a rectangle. */
#include <gtk/gtk.h>

#include "bare_window.h"

static gboolean Draw(GtkWidget* widget, cairo_t* cr, gpointer data) {
  (void)widget;
  (void)data;
  cairo_set_source_rgb(cr, 0.9, 0.93, 0.97);
  cairo_paint(cr);
  cairo_set_source_rgb(cr, 0.17, 0.56, 1.0);
  cairo_rectangle(cr, 198, 300, 260, 42);
  cairo_fill(cr);
  return TRUE;
}

int main(int argc, char** argv) { return RunBareWindow(argc, argv, G_CALLBACK(Draw)); }
