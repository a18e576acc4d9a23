#include "engine/signature_url.h"

// Before libcurl, which brings in <windows.h> on Windows: winapi.h's settings must hold.
#include "winapi.h"

#include <curl/curl.h>

#include <memory>

namespace engine {

namespace {

struct UrlFree {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// A part libcurl hands out, copied and freed; nullopt when the URL has no such part.
std::optional<std::string> UrlPart(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK) return std::nullopt;
  std::string copy = text;
  curl_free(text);
  return copy;
}

}  // namespace

std::optional<std::string> SignatureUrl(const std::string& archiveUrl) {
  const std::unique_ptr<CURLU, UrlFree> url(curl_url());
  if (!url || curl_url_set(url.get(), CURLUPART_URL, archiveUrl.c_str(), 0) != CURLUE_OK) return std::nullopt;
  const std::optional<std::string> path = UrlPart(url.get(), CURLUPART_PATH);
  if (!path || curl_url_set(url.get(), CURLUPART_PATH, (*path + ".minisig").c_str(), 0) != CURLUE_OK ||
      curl_url_set(url.get(), CURLUPART_FRAGMENT, nullptr, 0) != CURLUE_OK) {
    return std::nullopt;
  }
  return UrlPart(url.get(), CURLUPART_URL);
}

}  // namespace engine
