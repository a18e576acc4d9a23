/*
 * Converts between UTF-8 and UTF-16 one code point at a time, and answers MultiByteToWideChar from
 * the same decoder. Malformed input becomes U+FFFD and decoding goes on, so the two string
 * conversions have no failure result. Strict callers get their refusal from a validation pass that
 * runs before the conversion.
 */
#include "win32/text.h"

#include <cstring>

#include "win32/errors.h"
#include "win32_stand_in/utf16.h"

namespace win32 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at text[position]; false for a malformed one (then one byte is consumed).
bool DecodeOne(std::string_view text, std::size_t& position, char32_t& codePoint) {
  // The caller must ensure position is inside the text. It moves past the lead byte before any
  // check, so a malformed sequence still makes progress and the callers' loops end.
  const unsigned char lead = static_cast<unsigned char>(text[position++]);
  int trailing = 0;
  if (lead < 0x80) {
    codePoint = lead;
    return true;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    codePoint = lead & 0x1F;
    trailing = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    codePoint = lead & 0x0F;
    trailing = 2;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    codePoint = lead & 0x07;
    trailing = 3;
  } else {
    return false;
  }
  // Trailing bytes are read through a separate index, so after a failure decoding resumes right
  // behind the lead byte.
  std::size_t next = position;
  for (int i = 0; i < trailing; ++i, ++next) {
    if (next >= text.size() || (static_cast<unsigned char>(text[next]) & 0xC0) != 0x80) return false;
    codePoint = (codePoint << 6) | (static_cast<unsigned char>(text[next]) & 0x3F);
  }
  // Indexed by the number of trailing bytes, this rejects overlong forms: E0 80 80 decodes to 0,
  // below the 0x800 that three bytes require.
  const char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
  if (codePoint < smallest[trailing] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    return false;
  }
  position = next;
  return true;
}

void AppendUtf16(std::u16string& out, char32_t codePoint) {
  if (codePoint < 0x10000) {
    out += static_cast<char16_t>(codePoint);
  } else {
    // U+1F600 leaves 0xF600 here: its upper bits 0x3D give D83D, its lower ten bits 0x200 give
    // DE00.
    codePoint -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (codePoint >> 10));
    out += static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
  }
}

void AppendUtf8(std::string& out, char32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    // U+20AC takes this branch and becomes E2 82 AC.
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

bool IsValidUtf8(std::string_view text) {
  char32_t ignored;
  for (std::size_t position = 0; position < text.size();) {
    if (!DecodeOne(text, position, ignored)) return false;
  }
  return true;
}

}  // namespace

std::u16string Utf16FromUtf8(std::string_view text) {
  std::u16string out;
  char32_t codePoint;
  for (std::size_t position = 0; position < text.size();) {
    AppendUtf16(out, DecodeOne(text, position, codePoint) ? codePoint : kReplacement);
  }
  return out;
}

std::string Utf8FromUtf16(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t unit = text[i];
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // The increment consumes the low surrogate too, so the loop does not see it again as an
      // unpaired one.
      unit = 0x10000 + ((unit - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (unit >= 0xD800 && unit <= 0xDFFF) {
      unit = kReplacement;
    }
    AppendUtf8(out, unit);
  }
  return out;
}

}  // namespace win32

int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr, int cbMultiByte,
                               LPWSTR lpWideCharStr, int cchWideChar) {
  if ((CodePage != CP_ACP && CodePage != CP_UTF8) || !lpMultiByteStr || cbMultiByte == 0 || cchWideChar < 0 ||
      (cchWideChar > 0 && !lpWideCharStr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // A negative length means null-terminated input. The terminator is counted and converted as
  // well, so "ab" with -1 yields 3 units.
  const std::string_view text(
      lpMultiByteStr, cbMultiByte < 0 ? std::strlen(lpMultiByteStr) + 1 : static_cast<std::size_t>(cbMultiByte));
  if ((dwFlags & MB_ERR_INVALID_CHARS) && !win32::IsValidUtf8(text)) {
    SetLastError(ERROR_NO_UNICODE_TRANSLATION);
    return 0;
  }
  const std::u16string wide = win32::Utf16FromUtf8(text);
  const int needed = static_cast<int>(wide.size());
  // Zero capacity is a size query: the count is returned and nothing is written.
  if (cchWideChar == 0) return needed;
  if (needed > cchWideChar) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  for (int i = 0; i < needed; ++i) lpWideCharStr[i] = static_cast<WCHAR>(wide[i]);
  return needed;
}
