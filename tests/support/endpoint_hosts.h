// Points the code under test, in this process and in the programs a test starts, at the
// hosts a test's own local services got.
#pragma once

#include <string>

namespace testing_support {

// hosts: as tools/local_services writes them to its hosts file; an empty text points
// back at the compiled-in hosts. Returns the hosts it replaces.
std::string PointEndpointsAt(const std::string& hosts);

}  // namespace testing_support
