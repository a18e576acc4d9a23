/*
 * Splits absolute URLs into parts, writes parts back as text and resolves relative references
 * against a base. ParseUrl takes the scheme first, then lets SplitAuthority and SplitRest fill the
 * same UrlParts. ResolveReference sends references with a scheme or a leading "//" through
 * ParseUrl and lays the others over a copy of the base. Text that does not fit gives nullopt
 * instead of being repaired, and percent escapes are not decoded.
 */
#include "url_parts.h"

#include <algorithm>

#include "ascii_text.h"

namespace engine {
namespace {

bool IsRefusedByte(char c) {
  // Where char is signed, bytes from 0x80 up would be negative and wrongly fall under the 0x20
  // test without this cast.
  const auto byte = static_cast<unsigned char>(c);
  return byte <= 0x20 || byte == 0x7F;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// RFC 3986's scheme: a letter, then letters, digits, "+", "-" and ".".
std::optional<std::size_t> SchemeLength(std::string_view text) {
  if (text.empty() || !IsAsciiLetter(text[0])) return std::nullopt;
  std::size_t length = 1;
  while (length < text.size() && (IsAsciiLetter(text[length]) || IsAsciiDigit(text[length]) ||
                                  text[length] == '+' || text[length] == '-' || text[length] == '.')) {
    ++length;
  }
  // The colon must directly follow the scheme's characters: "a/b:c" stops at the slash and so has
  // no scheme.
  if (length == text.size() || text[length] != ':') return std::nullopt;
  return length;
}

bool IsHostByte(char c) {
  return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '-' || c == '.' || c == '_' || c == '~' ||
         static_cast<unsigned char>(c) >= 0x80;
}

bool IsIpv6Byte(char c) { return IsAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.'; }

bool ValidHost(std::string_view host) {
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
    return std::all_of(host.begin() + 1, host.end() - 1, IsIpv6Byte);
  }
  return std::all_of(host.begin(), host.end(), IsHostByte);
}

bool ValidPort(std::string_view port) {
  // The five-digit cap bounds the number at 99999, so stoul cannot throw; 65536 is then refused by
  // the comparison.
  if (port.empty() || port.size() > 5 || !std::all_of(port.begin(), port.end(), IsAsciiDigit)) return false;
  return std::stoul(std::string(port)) <= 65535;
}

// "[user@]host[:port]" into the parts; false when one of them cannot be.
bool SplitAuthority(std::string_view authority, UrlParts& url) {
  // The last "@" divides, so "a@b@host" has the user info "a@b" and the host "host".
  const std::size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    url.userInfo = std::string(authority.substr(0, at));
    authority.remove_prefix(at + 1);
  }
  const std::size_t bracketEnd = authority.rfind(']');
  const std::size_t colon = authority.rfind(':');
  // Colons inside an IPv6 literal are no port separator: "[::1]" has no port, "[::1]:8080" has
  // 8080.
  if (colon != std::string_view::npos && (bracketEnd == std::string_view::npos || colon > bracketEnd)) {
    url.port = std::string(authority.substr(colon + 1));
    if (!ValidPort(url.port)) return false;
    authority = authority.substr(0, colon);
  }
  url.host = std::string(authority);
  return ValidHost(url.host);
}

// The path, query and fragment that follow the authority.
void SplitRest(std::string_view rest, UrlParts& url) {
  // The fragment is cut off before the query is sought, because a "?" behind "#" belongs to the
  // fragment: "/a#b?c" has no query.
  const std::size_t hash = rest.find('#');
  if (hash != std::string_view::npos) {
    url.fragment = std::string(rest.substr(hash + 1));
    rest = rest.substr(0, hash);
  }
  const std::size_t question = rest.find('?');
  if (question != std::string_view::npos) {
    url.query = std::string(rest.substr(question + 1));
    rest = rest.substr(0, question);
  }
  url.path = rest.empty() ? "/" : std::string(rest);
}

// RFC 3986's removal of "." and ".." segments from an absolute path.
std::string WithoutDotSegments(std::string_view path) {
  std::string output;
  // "/a/b/../c" moves "/a" and "/b" to the output, drops "/b" at "/../" and appends "/c", giving
  // "/a/c".
  while (!path.empty()) {
    if (path.starts_with("./") || path.starts_with("../")) {
      path.remove_prefix(path.find('/') + 1);
    } else if (path.starts_with("/./") || path == "/.") {
      path = path.size() == 2 ? std::string_view("/") : path.substr(2);
    } else if (path.starts_with("/../") || path == "/..") {
      path = path.size() == 3 ? std::string_view("/") : path.substr(3);
      // With no slash in the output rfind gives npos, which erase would throw on; min makes it
      // erase nothing, so "/../x" becomes "/x".
      output.erase(std::min(output.size(), output.rfind('/')));
    } else if (path == "." || path == "..") {
      path = {};
    } else {
      // Searching from 1 keeps a leading slash with its segment and makes each pass consume at
      // least one character.
      const std::size_t next = path.find('/', 1);
      const std::size_t length = next == std::string_view::npos ? path.size() : next;
      output.append(path.substr(0, length));
      path.remove_prefix(length);
    }
  }
  return output.empty() ? "/" : output;
}

// The base's folder (up to its last "/") followed by a relative path.
std::string MergedPath(const std::string& basePath, std::string_view relative) {
  // "/a/b" with "c" gives "/a/c"; a base without a slash gives npos + 1, which is 0, and so the
  // relative path alone.
  return basePath.substr(0, basePath.rfind('/') + 1) + std::string(relative);
}

}  // namespace

std::optional<UrlParts> ParseUrl(std::string_view text) {
  if (std::any_of(text.begin(), text.end(), IsRefusedByte)) return std::nullopt;
  const std::optional<std::size_t> schemeLength = SchemeLength(text);
  if (!schemeLength || text.substr(*schemeLength, 3) != "://") return std::nullopt;
  UrlParts url;
  url.scheme = LowerAscii(text.substr(0, *schemeLength));
  std::string_view rest = text.substr(*schemeLength + 3);
  // Without a delimiter find_first_of gives npos, and min turns that into the whole rest.
  const std::size_t authorityEnd = std::min(rest.find_first_of("/?#"), rest.size());
  if (!SplitAuthority(rest.substr(0, authorityEnd), url)) return std::nullopt;
  SplitRest(rest.substr(authorityEnd), url);
  return url;
}

std::string UrlText(const UrlParts& url) {
  std::string text = url.scheme + "://";
  if (url.userInfo) text += *url.userInfo + "@";
  text += url.host;
  if (!url.port.empty()) text += ":" + url.port;
  text += url.path;
  if (url.query && !url.query->empty()) text += "?" + *url.query;
  if (url.fragment && !url.fragment->empty()) text += "#" + *url.fragment;
  return text;
}

std::optional<UrlParts> ResolveReference(const UrlParts& base, std::string_view reference) {
  if (SchemeLength(reference)) return ParseUrl(reference);
  if (reference.starts_with("//")) return ParseUrl(base.scheme + ":" + std::string(reference));
  if (std::any_of(reference.begin(), reference.end(), IsRefusedByte)) return std::nullopt;
  // The copy carries over scheme, user info, host and port, which a relative reference cannot
  // change from here on.
  UrlParts resolved = base;
  resolved.fragment.reset();
  if (reference.empty() || reference.front() == '#') {
    if (!reference.empty()) resolved.fragment = std::string(reference.substr(1));
    return resolved;
  }
  // Saved because SplitRest sets the path to "/" for a reference such as "?x", which must keep the
  // base's path.
  const std::string basePath = resolved.path;
  // SplitRest sets a query only when it finds one, so the base's would otherwise survive.
  resolved.query.reset();
  SplitRest(reference, resolved);
  if (reference.front() == '?') {
    resolved.path = basePath;
  } else {
    const std::size_t pathEnd = std::min(reference.find_first_of("?#"), reference.size());
    const std::string_view path = reference.substr(0, pathEnd);
    // Base path "/a/b" with "../c" merges to "/a/../c" and ends as "/c".
    resolved.path = WithoutDotSegments(path.starts_with("/") ? std::string(path) : MergedPath(basePath, path));
  }
  return resolved;
}

}  // namespace engine
