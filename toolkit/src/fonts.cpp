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

// Never destroyed: a program may end while the helper still works, and on Windows the exit
// ends that thread before static destructors run, so a future's destructor, which waits for
// its thread, would wait forever.
std::future<void>& FontLoading() {
  static auto* loading = new std::future<void>();
  return *loading;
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
