// Reading and writing the files tests make or the build made for them, on both platforms.
#pragma once

#include <string>
#include <vector>

namespace fixtures {

std::string ReadHostFile(const std::string& hostPath);
void WriteHostFile(const std::string& hostPath, const std::string& bytes);
// Every path below `hostDirectory`, relative with "/" between names, sorted; directories end in "/".
std::vector<std::string> TreeOf(const std::string& hostDirectory);

}  // namespace fixtures
