#include "toolkit/fonts.h"

#include <future>
#include <mutex>

#include "font_preparing.h"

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

std::future<void>& FontLoading() {
  static std::future<void> loading;
  return loading;
}

}  // namespace

void StartLoadingFonts() {
  static std::once_flag once;
  std::call_once(once, [] { FontLoading() = std::async(std::launch::async, PrepareFonts); });
}

void LoadFontAliases() {
  StartLoadingFonts();
  static std::once_flag once;
  std::call_once(once, [] { FontLoading().wait(); });
}

}  // namespace toolkit
