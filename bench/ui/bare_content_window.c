/* The floor for the wizard's first frame with its content: a plain GTK window of the
   wizard's size that draws what the wizard's first page shows, the same PNG files from
   the skin's folder (the @2x companions at a display scale of 2, where the wizard takes
   them) at the same places, and the same texts in the same face and size with pango. */
#include <gtk/gtk.h>
#include <stdlib.h>

#include "bare_window.h"

#define FACE "WenQuanYi Micro Hei"

typedef struct {
  const char* file;
  gboolean hasDoubleDensity;
  int left, top, width, height;
} Picture;

static const Picture kPictures[] = {
    {"install_bk", FALSE, 0, 0, 656, 269},   {"logo_84_84", TRUE, 285, 79, 84, 84},
    {"logo_zi", TRUE, 275, 181, 103, 26},    {"b_260_42", TRUE, 198, 308, 260, 42},
    {"arrow_down", TRUE, 600, 394, 7, 6},     {"min", TRUE, 580, 12, 25, 25},
    {"close_n", TRUE, 615, 12, 25, 25},
};
enum { kPictureCount = sizeof kPictures / sizeof kPictures[0] };

typedef struct {
  const char* text;
  int size;
  gboolean bold, centred;
  guint32 rgb;
  int left, top, right, bottom;
} Text;

static const Text kTexts[] = {
    {"INSTALL", 22, TRUE, TRUE, 0xFFFFFF, 198, 308, 458, 350},
    {"By clicking 'Install', You agree to the ", 12, FALSE, FALSE, 0x666666, 20, 385, 235, 405},
    {"License Agreement", 12, FALSE, TRUE, 0x8BDE7D, 235, 385, 355, 405},
    {"Customize Installation", 12, FALSE, FALSE, 0x666666, 461, 386, 656, 405},
};

/* Decoded on the first draw, as the wizard decodes its images on its first paint. */
static cairo_surface_t* decoded[kPictureCount];
static int decodedScale;

static void Decode(int scale) {
  for (int i = 0; i < kPictureCount; ++i) {
    const gboolean fine = scale >= 2 && kPictures[i].hasDoubleDensity;
    gchar* path = g_strdup_printf("%s/%s%s.png", SKIN_IMAGES, kPictures[i].file, fine ? "@2x" : "");
    decoded[i] = cairo_image_surface_create_from_png(path);
    if (cairo_surface_status(decoded[i]) != CAIRO_STATUS_SUCCESS) {
      g_printerr("cannot read %s\n", path);
      exit(1);
    }
    g_free(path);
  }
  decodedScale = scale;
}

static void DrawPicture(cairo_t* cr, const Picture* picture, cairo_surface_t* image) {
  cairo_save(cr);
  cairo_rectangle(cr, picture->left, picture->top, picture->width, picture->height);
  cairo_clip(cr);
  cairo_translate(cr, picture->left, picture->top);
  cairo_scale(cr, (double)picture->width / cairo_image_surface_get_width(image),
              (double)picture->height / cairo_image_surface_get_height(image));
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_restore(cr);
}

static void DrawText(cairo_t* cr, const Text* text) {
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, FACE);
  pango_font_description_set_weight(font, text->bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_absolute_size(font, text->size * PANGO_SCALE);
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_text(layout, text->text, -1);
  int width = 0, height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  const int boxWidth = text->right - text->left, boxHeight = text->bottom - text->top;
  cairo_save(cr);
  cairo_rectangle(cr, text->left, text->top, boxWidth, boxHeight);
  cairo_clip(cr);
  cairo_set_source_rgb(cr, (text->rgb >> 16) / 255.0, ((text->rgb >> 8) & 0xFF) / 255.0, (text->rgb & 0xFF) / 255.0);
  cairo_move_to(cr, text->left + (text->centred ? (boxWidth - width) / 2 : 0), text->top + (boxHeight - height) / 2);
  pango_cairo_show_layout(cr, layout);
  cairo_restore(cr);
  g_object_unref(layout);
}

static gboolean Draw(GtkWidget* widget, cairo_t* cr, gpointer data) {
  (void)data;
  if (decodedScale == 0) Decode(gtk_widget_get_scale_factor(widget));
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  for (int i = 0; i < kPictureCount; ++i) DrawPicture(cr, &kPictures[i], decoded[i]);
  for (size_t i = 0; i < sizeof kTexts / sizeof kTexts[0]; ++i) DrawText(cr, &kTexts[i]);
  return TRUE;
}

int main(int argc, char** argv) { return RunBareWindow(argc, argv, G_CALLBACK(Draw)); }
