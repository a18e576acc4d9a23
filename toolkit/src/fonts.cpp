#include "toolkit/fonts.h"

#include <future>
#include <mutex>

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>

#include "font_aliases.h"
#include "image_cache.h"

namespace toolkit {

void FontTable::Add(int id, const FontSpec& font, bool isDefault) {
  fonts_[id] = font;
  if (isDefault) default_ = font;
}

const FontSpec* FontTable::Find(int id) const {
  auto found = fonts_.find(id);
  return found == fonts_.end() ? nullptr : &found->second;
}

void FontTable::Clear() {
  fonts_.clear();
  default_.reset();
}

FontTable& SharedFonts() {
  static FontTable shared;
  return shared;
}

namespace {

// Reads fontconfig's configuration and caches, adds the alias and looks the
// skin's face up once, so that the first text finds everything loaded.
void LoadFontsNow() {
  FcInit();
  FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(kFontAliasesConf), FcTrue);
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Microsoft YaHei"));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
}

// A font map whose skin face is already opened, shaped and drawn once: what the
// first text would otherwise wait for on the user-interface thread.
PangoFontMap* MakeWarmFontMap() {
  PangoFontMap* map = pango_cairo_font_map_new();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 64, 16);
  cairo_t* cr = cairo_create(surface);
  PangoContext* context = pango_font_map_create_context(map);
  pango_cairo_update_context(cr, context);
  PangoLayout* layout = pango_layout_new(context);
  PangoFontDescription* font = pango_font_description_from_string("Microsoft YaHei 12px");
  pango_layout_set_font_description(layout, font);
  pango_font_description_free(font);
  pango_layout_set_text(layout, "Ovelstra 0%\xe5\xae\x89\xe8\xa3\x85", -1);
  pango_cairo_show_layout(cr, layout);
  g_object_unref(layout);
  g_object_unref(context);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return map;
}

// What the helper thread hands to the first thread that paints.
PangoFontMap* LoadFontsAndDecoders() {
  LoadFontsNow();
  PrepareImageDecoding();
  return MakeWarmFontMap();
}

std::future<PangoFontMap*>& FontLoading() {
  static std::future<PangoFontMap*> loading;
  return loading;
}

}  // namespace

void StartLoadingFonts() {
  static std::once_flag once;
  std::call_once(once, [] { FontLoading() = std::async(std::launch::async, LoadFontsAndDecoders); });
}

void LoadFontAliases() {
  StartLoadingFonts();
  static std::once_flag once;
  // Pango's default font map is per thread: the painting thread takes over the warm one.
  std::call_once(once, [] {
    PangoFontMap* map = FontLoading().get();
    pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(map));
    g_object_unref(map);
  });
}

}  // namespace toolkit
