#include "win32_stand_in/command_line.h"

namespace win32 {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The program name ends at the closing quotation mark, or at the first blank when unquoted;
// backslashes are plain characters in it.
std::size_t TakeProgramName(std::string_view line, std::string& name) {
  std::size_t position = 0;
  if (!line.empty() && line[0] == '"') {
    const std::size_t close = line.find('"', 1);
    name = line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1);
    return close == std::string_view::npos ? line.size() : close + 1;
  }
  while (position < line.size() && !IsBlank(line[position])) name += line[position++];
  return position;
}

// One argument by the C runtime's rules: 2n backslashes before a quotation mark give n
// backslashes and a quote toggle, 2n+1 give n backslashes and a literal quotation mark,
// and "" inside quotation marks gives one literal quotation mark.
std::size_t TakeArgument(std::string_view line, std::size_t position, std::string& argument) {
  bool quoted = false;
  while (position < line.size() && (quoted || !IsBlank(line[position]))) {
    std::size_t backslashes = 0;
    while (position < line.size() && line[position] == '\\') {
      ++backslashes;
      ++position;
    }
    if (position < line.size() && line[position] == '"') {
      argument.append(backslashes / 2, '\\');
      if (backslashes % 2) {
        argument += '"';
      } else if (quoted && position + 1 < line.size() && line[position + 1] == '"') {
        argument += '"';
        ++position;
      } else {
        quoted = !quoted;
      }
      ++position;
    } else {
      argument.append(backslashes, '\\');
      if (position < line.size() && (quoted || !IsBlank(line[position]))) argument += line[position++];
    }
  }
  return position;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view commandLine) {
  std::vector<std::string> arguments;
  std::string program;
  std::size_t position = TakeProgramName(commandLine, program);
  arguments.push_back(program);
  while (true) {
    while (position < commandLine.size() && IsBlank(commandLine[position])) ++position;
    if (position >= commandLine.size()) break;
    std::string argument;
    position = TakeArgument(commandLine, position, argument);
    arguments.push_back(std::move(argument));
  }
  return arguments;
}

}  // namespace win32
