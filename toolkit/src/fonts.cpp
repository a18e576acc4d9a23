#include "toolkit/fonts.h"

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

void LoadFontAliases() {
  static std::once_flag once;
  std::call_once(once, [] {
    FcInit();
    FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(),
                                   reinterpret_cast<const FcChar8*>(kFontAliasesConf), FcTrue);
  });
}

}  // namespace toolkit
