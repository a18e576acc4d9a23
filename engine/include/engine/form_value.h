// Values for a form body: bytes that would change the form's structure are percent-encoded.
#pragma once

#include <string>

namespace engine {

// "&", "=", "+", "%", control and non-ASCII bytes become %XX; everything else, spaces
// and brackets included, stays as it is.
std::string FormValue(const std::string& value);

// A body cut to at most the given length, never in the middle of a %XX escape.
std::string LimitFormBody(std::string body, std::size_t limit);

}  // namespace engine
