// A form POST and the response it collected, for the request suites.
#pragma once

#include <string>

#include "engine/http_request.h"

inline std::string Collected(const engine::ResponseBuffer& response) {
  return response.data ? std::string(response.data.get(), static_cast<std::size_t>(response.size)) : std::string();
}

// POSTs the form body to the URL with a time-out in seconds.
inline engine::TransferResult Post(const std::string& url, engine::ResponseBuffer& response, int timeout = 10,
                                   const std::string& body = "a=1") {
  engine::HttpRequest request;
  request.method = "POST";
  request.url = url;
  request.response = &response;
  request.body = body.c_str();
  request.bodyLength = static_cast<int>(body.size());
  request.timeout = timeout;
  return engine::PerformRequest(request);
}
