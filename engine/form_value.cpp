/*
 * Escapes single values for a form body and shortens a finished body without leaving a broken
 * escape at its end.
 */
#include "engine/form_value.h"

#include <cstdio>

namespace engine {

namespace {

bool NeedsEncoding(unsigned char byte) {
  return byte < 0x20 || byte >= 0x7F || byte == '&' || byte == '=' || byte == '+' || byte == '%';
}

}  // namespace

std::string FormValue(const std::string& value) {
  std::string encoded;
  encoded.reserve(value.size());
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (NeedsEncoding(byte)) {
      char escape[4];
      // Three characters and the terminator fill the buffer: '&' becomes %26.
      std::snprintf(escape, sizeof escape, "%%%02X", byte);
      encoded += escape;
    } else {
      encoded += c;
    }
  }
  return encoded;
}

std::string LimitFormBody(std::string body, std::size_t limit) {
  if (body.size() <= limit) return body;
  body.resize(limit);
  const std::size_t percent = body.rfind('%');
  // Cutting "a%26" to 3 leaves "a%2"; two characters from the percent sign are no whole escape, so
  // "a" remains.
  if (percent != std::string::npos && body.size() - percent < 3) body.resize(percent);
  return body;
}

}  // namespace engine
