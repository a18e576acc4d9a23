/*
 * Drives the shell, Python and minisign to make archives and signatures, turning each tool's exit
 * status into a result or a test failure. Paths and comments pass through Quoted before they enter
 * a command line.
 */
#include "support/archive_fixtures.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace fixtures {

int RunShell(const std::string& command) {
  const int status = std::system(command.c_str());
  // A command ended by a signal has no exit status and gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Quoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) {
    if (c == '\'') {
      // A quote cannot be escaped inside single quotes, so the text is closed, an escaped quote
      // added and the text reopened: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

int RunPython(const std::string& directory, const std::string& program) {
  const std::string script = directory + "/make_archive.py";
  WriteHostFile(script, "import os, time, zipfile\n" + program);
  return RunShell("cd " + Quoted(directory) + " && python3 make_archive.py");
}

std::string MakeSigningKey(const std::string& directory, const std::string& stem) {
  const std::string pub = directory + "/" + stem + ".pub";
  const std::string sec = directory + "/" + stem + ".sec";
  EXPECT_EQ(RunShell("minisign -G -W -f -p " + Quoted(pub) + " -s " + Quoted(sec) + " >/dev/null"), 0);
  const std::string text = ReadHostFile(pub);
  // The key is on the second line, after the comment line.
  const std::size_t lineStart = text.find('\n') + 1;
  return text.substr(lineStart, text.find('\n', lineStart) - lineStart);
}

void Sign(const std::string& file, const std::string& secretKey, const std::string& trustedComment, bool legacy) {
  EXPECT_EQ(RunShell("minisign -S " + std::string(legacy ? "-l " : "") + "-s " + Quoted(secretKey) + " -m " +
                Quoted(file) + " -t " + Quoted(trustedComment) + " </dev/null >/dev/null"),
            0);
}

}  // namespace fixtures
