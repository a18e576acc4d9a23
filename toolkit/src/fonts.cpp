#include "toolkit/fonts.h"

#include <future>
#include <mutex>

#include <fontconfig/fontconfig.h>

#include "font_aliases.h"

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

std::future<void>& FontLoading() {
  static std::future<void> loading;
  return loading;
}

}  // namespace

void StartLoadingFonts() {
  static std::once_flag once;
  std::call_once(once, [] { FontLoading() = std::async(std::launch::async, LoadFontsNow); });
}

void LoadFontAliases() {
  StartLoadingFonts();
  static std::once_flag once;
  std::call_once(once, [] { FontLoading().wait(); });
}

}  // namespace toolkit
