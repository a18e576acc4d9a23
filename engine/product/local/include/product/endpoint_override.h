// Local flavour only: points the endpoints at the ports a test's own local services got,
// so that tests run side by side, each with its services. The release flavour has none of it.
#pragma once

#include <string>

namespace endpoints {

// The programs a test starts take the hosts from this variable when they first ask
// for one; its text is the one UseHosts takes.
inline constexpr char kHostsVariable[] = "OVELSTRA_LOCAL_HOSTS";

// hosts: "name=host:port" items apart by blanks, as tools/local_services writes them; names
// version, report (which serves the web pages too), mirror1, mirror2 and mirror3. A service
// not named keeps its compiled-in host; an empty text restores them all.
void UseHosts(const std::string& hosts);

}  // namespace endpoints
