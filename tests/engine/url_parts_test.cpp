/*
 * Checks how a URL is split into its parts and how a redirect's location is resolved against the
 * URL that gave it. Resolved() runs the whole path, from parsing the base through resolving to
 * text again.
 */
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "url_parts.h"

namespace {

// The base is dereferenced unchecked, so it must parse; only a bad reference gives no value.
std::optional<std::string> Resolved(const std::string& base, const std::string& reference) {
  const std::optional<engine::UrlParts> resolved = engine::ResolveReference(*engine::ParseUrl(base), reference);
  return resolved ? std::optional(engine::UrlText(*resolved)) : std::nullopt;
}

// Where a redirect leads: the WinHTTP backend follows redirects itself with this.
TEST(UrlParts, ResolvesARedirectsLocationAsBrowsersDo) {
  // The base has a port, two folders, a query and a fragment, so each target shows which of them
  // survive. "../b.zip" drops a.zip and then q, giving /p/b.zip; further steps up stop at the
  // root. An empty location keeps the query but loses the fragment.
  const std::string base = "http://h:8000/p/q/a.zip?t=1#f";
  const struct {
    const char* location;
    std::optional<std::string> target;
  } cases[] = {
      {"https://other/x.zip", "https://other/x.zip"},
      {"HTTP://Other:81/x", "http://Other:81/x"},
      {"//mirror/x.zip", "http://mirror/x.zip"},
      {"/moved/a.zip", "http://h:8000/moved/a.zip"},
      {"b.zip?u=2", "http://h:8000/p/q/b.zip?u=2"},
      {"../b.zip", "http://h:8000/p/b.zip"},
      {"./../../../b.zip", "http://h:8000/b.zip"},
      {"/a/./b/../c", "http://h:8000/a/c"},
      {"?u=2", "http://h:8000/p/q/a.zip?u=2"},
      {"", "http://h:8000/p/q/a.zip?t=1"},
      {"ftp://h/a.zip", "ftp://h/a.zip"},
      {"/a b", std::nullopt},
      {"http://h:99999/", std::nullopt},
      {"http://h:8x/", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(Resolved(base, c.location), c.target) << c.location;
}

TEST(UrlParts, TakesTheAuthorityApart) {
  const std::optional<engine::UrlParts> url = engine::ParseUrl("https://u:p@[::1]:18443/a?b#c");
  ASSERT_TRUE(url);
  EXPECT_EQ(url->scheme, "https");
  EXPECT_EQ(url->userInfo, "u:p");
  EXPECT_EQ(url->host, "[::1]");
  EXPECT_EQ(url->port, "18443");
  EXPECT_EQ(url->path, "/a");
  EXPECT_EQ(url->query, "b");
  EXPECT_EQ(url->fragment, "c");
  // Among these are a scheme starting with a digit, a control character and an IPv6 address with a
  // non-hex digit.
  for (const char* refused : {"", "h/a", "http//h/a", "1http://h/", "http://h<>/", "http://h/\x01", "http://[::g]/"}) {
    EXPECT_FALSE(engine::ParseUrl(refused)) << refused;
  }
}

}  // namespace
