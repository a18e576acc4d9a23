#include <stdlib.h>

#include "product/endpoint_override.h"
#include "support/endpoint_hosts.h"

namespace testing_support {

std::string PointEndpointsAt(const std::string& hosts) {
  static std::string current;
  endpoints::UseHosts(hosts);
  // The programs a test starts inherit its environment.
  if (hosts.empty()) {
    unsetenv(endpoints::kHostsVariable);
  } else {
    setenv(endpoints::kHostsVariable, hosts.c_str(), 1);
  }
  std::string replaced = current;
  current = hosts;
  return replaced;
}

}  // namespace testing_support
