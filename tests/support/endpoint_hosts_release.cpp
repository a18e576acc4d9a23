#include "support/endpoint_hosts.h"

namespace testing_support {

// The release flavour's hosts are the maker's and cannot be pointed elsewhere: the tests
// that need the local services need the local flavour.
std::string PointEndpointsAt(const std::string&) { return ""; }

}  // namespace testing_support
