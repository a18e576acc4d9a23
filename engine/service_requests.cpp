/*
 * Posts form bodies to the version and install-report services and reads their JSON answers by
 * searching for literal markers instead of parsing. The three service calls build a body, pass it
 * through LimitFormBody with a size limit and send it with PostForm. They return 0 when the answer
 * carries the success code and 1 otherwise, so a refusal and a failed transfer look alike to the
 * caller.
 */
#include "engine/service_requests.h"

#include <cstring>

#include "engine/form_value.h"
#include "engine/http_request.h"
#include "product/endpoints.h"
#include "product/product_constants.h"
#include "run_cancellation.h"

namespace engine {

namespace {

// The match is literal: {"code":0,"durl":"x"} yields 0, while a space before the colon or no comma
// after the value yields nothing.
constexpr char kCodeBegin[] = "{\"code\":";
constexpr char kCodeEnd[] = ",";
constexpr char kUrlBegin[] = "\"durl\":\"";
constexpr char kUrlEnd[] = "\"";
constexpr int kTimeoutSeconds = 10;
// The user who left does not wait long for the last report.
constexpr int kCancelledRunReportTimeoutSeconds = 2;

// Posts the form body and returns the response text; a failed transfer leaves it empty or partial.
std::string PostForm(HttpRequest request, const std::string& body) {
  // The request holds raw pointers to this buffer and to the body, so both must outlive
  // PerformRequest.
  ResponseBuffer response;
  request.method = "POST";
  request.response = &response;
  request.body = body.data();
  request.bodyLength = static_cast<int>(body.size());
  PerformRequest(request);
  return response.data ? std::string(response.data.get(), static_cast<std::size_t>(response.size)) : std::string();
}

HttpRequest Request(const std::string& url) {
  HttpRequest request;
  request.url = url;
  request.timeout = kTimeoutSeconds;
  return request;
}

// Sent even when the run was cancelled, so that the maker learns how it ended.
HttpRequest InstallEndRequest() {
  HttpRequest request = Request(endpoints::InstallEndUrl());
  request.goesOutWhenCancelled = true;
  if (RunCancelled()) request.timeout = kCancelledRunReportTimeoutSeconds;
  return request;
}

// An empty response extracts as an empty string, which differs from "0" and so counts as failure.
bool AnsweredSuccess(const std::string& response) { return ExtractBetween(response, kCodeBegin, kCodeEnd) == "0"; }

}  // namespace

int QueryDownloadUrl(std::string& downloadUrl) {
  const std::string body = std::string("soft=") + product::kProductIdInRequests + "&en=en&myver=0.0.0&sysver=win";
  const std::string response = PostForm(Request(endpoints::VersionServiceUrl()), LimitFormBody(body, 255));
  if (!AnsweredSuccess(response)) return 1;
  // Written only after a success code. An answer without the URL marker empties downloadUrl while
  // the result is still 0, so 0 alone does not promise a URL.
  downloadUrl = ExtractBetween(response, kUrlBegin, kUrlEnd);
  return 0;
}

int ReportInstallStart(const std::string& system) {
  const std::string body =
      std::string("soft=") + product::kProductIdInRequests + "&system=" + FormValue(system) + "&lang=en";
  return AnsweredSuccess(PostForm(Request(endpoints::InstallStartUrl()), LimitFormBody(body, 255))) ? 0 : 1;
}

int ReportInstallEnd(int resultFlag, const char* errorText, int elapsedSeconds, const std::string& system) {
  const std::string body = std::string("soft=") + product::kProductIdInRequests + "&status=" + std::to_string(resultFlag) +
                           "&tm=" + std::to_string(elapsedSeconds) + "&system=" + FormValue(system) +
                           "&error=" + FormValue(errorText ? errorText : "") + "&lang=en";
  return AnsweredSuccess(PostForm(InstallEndRequest(), LimitFormBody(body, 1023))) ? 0 : 1;
}

std::string ExtractBetween(const std::string& text, const std::string& beginMarker, const std::string& endMarker) {
  const char* begin = std::strstr(text.c_str(), beginMarker.c_str());
  if (!begin) return "";
  begin += beginMarker.size();
  // The search starts behind the begin marker, so the nearest end marker after the value closes
  // it. A missing marker and an empty value both come back as an empty string.
  const char* end = std::strstr(begin, endMarker.c_str());
  if (!end) return "";
  return std::string(begin, end);
}

}  // namespace engine
