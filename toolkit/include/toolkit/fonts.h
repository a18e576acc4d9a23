// Fonts of the layouts: a window's own table and the process-wide shared one.
#pragma once

#include <map>
#include <optional>
#include <string>

namespace toolkit {

struct FontSpec {
  std::string face = "Microsoft YaHei";
  int size = 12;  // character height in pixels
  bool bold = false;
  bool operator==(const FontSpec&) const = default;
};

class FontTable {
 public:
  // Adds or replaces font `id`; a default font also becomes the table's default.
  void Add(int id, const FontSpec& font, bool isDefault);
  const FontSpec* Find(int id) const;
  const FontSpec* Default() const { return default_ ? &*default_ : nullptr; }
  void Clear();

 private:
  std::map<int, FontSpec> fonts_;
  std::optional<FontSpec> default_;
};

// The process-wide table that fonts marked shared go into.
FontTable& SharedFonts();

// Starts making "Microsoft YaHei" resolve to the font installed for it, on a
// helper thread, so that the work overlaps the window's creation.
void StartLoadingFonts();
// Waits until that is done; called before the first text is laid out.
void LoadFontAliases();

}  // namespace toolkit
