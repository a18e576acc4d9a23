// What the system tests share: files, helper programs started as real processes, and
// registry set-up through the registry's own calls.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/temp_prefix.h"
#include "winapi.h"

namespace system_test {

std::string ReadText(const std::string& path);
std::vector<std::string> ReadLines(const std::string& path);
void WriteText(const std::string& path, const std::string& text);

// Copies a program to hostPath (creating its folders) as an executable file for everybody.
void CopyProgram(const char* program, const std::string& hostPath);

// Starts a program as our child, as the user nobody when asked.
pid_t StartProgram(const std::string& hostPath, bool asNobody = false);
// Drops the calling process to the user nobody; false when that fails.
bool BecomeNobody();

// Whether our child is still running; reaps it when it has ended.
bool IsRunning(pid_t child);
// Waits for our child and tells whether SIGKILL ended it.
bool WasKilled(pid_t child);

// Makes the processes that our children start (and leave) our own children, so that a
// test sees every program a call started and waits for it.
void AdoptOrphans();
// Waits until every child has ended.
void WaitForAllChildren();

HKEY CreateKey(HKEY root, const char* path, REGSAM access = KEY_ALL_ACCESS);
LONG SetString(HKEY key, const char* name, const std::string& text);
// The text of a value, up to its first NUL; empty when the value cannot be read.
std::string QueryString(HKEY root, const char* path, const char* name, REGSAM view = 0);

// A test of programs that calls start: each runs the recorder, which writes what it was
// given to a file, and the test reads it once every started program has ended.
class RecordingTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The recorder's working directory and arguments, one a line; empty when none ran.
  std::vector<std::string> Recorded();

  testing_support::TempPrefix prefix;
  testing_support::TempDirectory directory;
  std::string record = directory.path() + "/record.txt";
};

}  // namespace system_test
