/*
 * Checks the text helpers behind the service requests without any network: cutting a value out of
 * an answer, encoding a form value, and shortening a form body. They work on plain text, with no
 * JSON parser, so results depend on the exact characters around a value.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/form_value.h"
#include "engine/service_requests.h"

using engine::ExtractBetween;
using engine::FormValue;
using engine::LimitFormBody;

namespace {

// The code's opening mark includes the brace, so a code is found only as the first member of an
// object, nested or not. Without the end mark the result is empty, the same as for an empty value.
TEST(ExtractBetween, CutsTheCodeAndTheUrlOutOfAnswers) {
  const std::string code = "{\"code\":";
  const std::string url = "\"durl\":\"";
  const struct {
    std::string text, begin, end, expected;
  } cases[] = {
      {"{\"code\":0,\"msg\":\"ok\"}", code, ",", "0"},
      {"{\"code\":00,\"msg\":\"ok\"}", code, ",", "00"},
      {"{\"code\": 0,\"msg\":\"ok\"}", code, ",", " 0"},
      {"{\"code\":\"0\",\"msg\":\"ok\"}", code, ",", "\"0\""},
      {"{\"code\":0}", code, ",", ""},
      {"{\"msg\":\"ok\",\"code\":0,\"x\":1}", code, ",", ""},
      {"{\"a\":{\"code\":0,\"x\":1}}", code, ",", "0"},
      {"{\"durl\":\"http://h/a.zip\",\"code\":0,}", url, "\"", "http://h/a.zip"},
      {"{\"code\":0,\"data\":{\"durl\":\"http:\\/\\/h\\/a.zip\"}}", url, "\"", "http:\\/\\/h\\/a.zip"},
      {"{\"code\":0,\"durl\":\"\"}", url, "\"", ""},
      {"{\"code\":0,\"durl\":\"unterminated", url, "\"", ""},
      {"", code, ",", ""},
      {std::string("{\"x\":1}\0{\"code\":0,", 17), code, ",", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ExtractBetween(c.text, c.begin, c.end), c.expected) << c.text;
}

// Escapes &, =, + and %, control characters and bytes outside ASCII; spaces, brackets and
// backslashes stay readable.
TEST(FormValue, EncodesOnlyWhatWouldBreakTheForm) {
  const struct {
    std::string value, expected;
  } cases[] = {
      {"download error [file no exist]", "download error [file no exist]"},
      {"C:\\Program Files (x86)\\Ovelstra\\a.txt", "C:\\Program Files (x86)\\Ovelstra\\a.txt"},
      {"a&b=c+d%e", "a%26b%3Dc%2Bd%25e"},
      {"line\r\nnext\t", "line%0D%0Anext%09"},
      {"caf\xC3\xA9\x7F", "caf%C3%A9%7F"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FormValue(c.value), c.expected) << c.value;
}

// Cutting ab%26cd at 3 or 4 would leave ab% or ab%2, so the cut moves back to ab; at 5 the escape
// fits whole.
TEST(FormValue, LimitNeverCutsAnEscapeInHalf) {
  const struct {
    std::string body;
    std::size_t limit;
    std::string expected;
  } cases[] = {
      {"abc", 3, "abc"},
      {"abcdef", 3, "abc"},
      {"ab%26cd", 3, "ab"},
      {"ab%26cd", 4, "ab"},
      {"ab%26cd", 5, "ab%26"},
  };
  for (const auto& c : cases) EXPECT_EQ(LimitFormBody(c.body, c.limit), c.expected) << c.body << " " << c.limit;
}

}  // namespace
