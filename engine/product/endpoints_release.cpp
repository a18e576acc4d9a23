// The release flavour's hosts: the maker's, compiled in, read from nowhere else.
#include "compiled_hosts.h"
#include "product/endpoints.h"

namespace endpoints {

std::string VersionHost() { return compiled::kVersionHost; }
std::string ReportHost() { return compiled::kReportHost; }
std::string Mirror1Host() { return compiled::kMirror1Host; }
std::string Mirror2Host() { return compiled::kMirror2Host; }
std::string Mirror3Host() { return compiled::kMirror3Host; }
std::string WebHost() { return compiled::kWebHost; }

}  // namespace endpoints
