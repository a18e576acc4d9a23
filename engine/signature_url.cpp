/*
 * Appends ".minisig" to the path, not the whole text: "/a.zip?k=1#f" becomes "/a.zip.minisig?k=1".
 */
#include "engine/signature_url.h"

#include "url_parts.h"

namespace engine {

std::optional<std::string> SignatureUrl(const std::string& archiveUrl) {
  std::optional<UrlParts> url = ParseUrl(archiveUrl);
  if (!url || url->host.empty()) return std::nullopt;
  url->path += ".minisig";
  url->fragment.reset();
  return UrlText(*url);
}

}  // namespace engine
