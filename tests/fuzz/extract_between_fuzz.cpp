// The marker cut over whatever a service answers: the result is always a piece of the answer.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/service_requests.h"

using engine::ExtractBetween;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string response(reinterpret_cast<const char*>(data), size);
  for (const auto& [begin, end] : {std::pair{"{\"code\":", ","}, std::pair{"\"durl\":\"", "\""}}) {
    const std::string cut = ExtractBetween(response, begin, end);
    if (!cut.empty() && response.find(cut) == std::string::npos) std::abort();
  }
  return 0;
}
