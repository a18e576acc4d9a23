/*
 * Resolves a face name to a family DirectWrite can find, and keeps the answers for the life of the
 * process. FamilyFor asks the system font collection through the shared factory and falls back on
 * UiFamily when the name is not there. Both the factory and the map are made on first use.
 */
#include "font_families.h"

#include <map>
#include <mutex>

#include "com_objects.h"
#include "wide_text.h"

namespace toolkit {
namespace {

// The face GDI picks for the system's message font: the font's own face may be only a
// substitute's name ("MS Shell Dlg"), which DirectWrite does not look up by itself.
std::wstring UiFamily() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof(metrics);
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) return {};
  HDC dc = CreateCompatibleDC(nullptr);
  HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
  HGDIOBJ previous = SelectObject(dc, font);
  wchar_t face[LF_FACESIZE] = {};
  // The returned length counts the terminating null, hence the 1 taken off below: "Arial" gives 6.
  const int length = GetTextFaceW(dc, LF_FACESIZE, face);
  // A font still selected into a DC must not be deleted, so the old one goes back first.
  SelectObject(dc, previous);
  DeleteObject(font);
  DeleteDC(dc);
  return std::wstring(face, length > 0 ? length - 1 : 0);
}

bool SystemHasFamily(const std::wstring& family) {
  IDWriteFactory* factory = SharedWriteFactory();
  ComHeld<IDWriteFontCollection> fonts;
  UINT32 index = 0;
  BOOL exists = FALSE;
  return factory && SUCCEEDED(factory->GetSystemFontCollection(fonts.Out(), FALSE)) &&
         SUCCEEDED(fonts->FindFamilyName(family.c_str(), &index, &exists)) && exists;
}

}  // namespace

IDWriteFactory* SharedWriteFactory() {
  static IDWriteFactory* factory = [] {
    IDWriteFactory* made = nullptr;
    DWriteCreateFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory), reinterpret_cast<IUnknown**>(&made));
    return made;
  }();
  return factory;
}

const std::wstring& FamilyFor(const std::string& face) {
  static std::mutex guard;
  static std::map<std::string, std::wstring> families;
  // Held through the lookup, so two threads never resolve one face twice. The returned reference
  // outlives the lock because map entries stay put when others are added.
  std::lock_guard<std::mutex> lock(guard);
  auto found = families.find(face);
  if (found != families.end()) return found->second;
  std::wstring family = WideFromUtf8(face);
  if (!SystemHasFamily(family)) family = UiFamily();
  return families.emplace(face, std::move(family)).first->second;
}

}  // namespace toolkit
