// The local services' behaviour in which the version service names the primary mirror,
// so that an install run settles its download address at once, without the retries
// (and their one-second waits) that a refused query takes.
#pragma once

#include <string>

#include "product/product_constants.h"

namespace bench {

inline std::string VersionAnswerNamingPrimaryMirror() {
  return "{\"version\":{\"mode\":\"answer\",\"body\":\"{\\\"code\\\":0,\\\"durl\\\":\\\"" +
         endpoints::PrimaryMirrorUrl() + "\\\"}\"}}";
}

}  // namespace bench
