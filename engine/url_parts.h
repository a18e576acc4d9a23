// URLs taken apart and put together again, for the schemes that have an authority
// ("scheme://[user@]host[:port]/path?query#fragment"). A URL holding a space, a control
// byte or a host or port that cannot be one is refused, as libcurl's URL parser refuses it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct UrlParts {
  std::string scheme;  // lower case
  std::optional<std::string> userInfo;
  std::string host;  // may be empty (file:///...); brackets kept around an IPv6 address
  std::string port;  // digits; empty when none was given
  std::string path;  // "/" when the URL had none
  std::optional<std::string> query;
  std::optional<std::string> fragment;
};

std::optional<UrlParts> ParseUrl(std::string_view url);

// The URL again; an empty query or fragment is left out.
std::string UrlText(const UrlParts& url);

// Where `reference` (a redirect's Location: absolute, "//host/...", "/path", "?query" or a
// path relative to the base's folder) leads from `base`, with "." and ".." resolved.
std::optional<UrlParts> ResolveReference(const UrlParts& base, std::string_view reference);

}  // namespace engine
