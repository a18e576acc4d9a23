/*
 * Resources built into the test program are looked up and compared byte for byte with the files
 * they came from, and the Python generator that embeds them is run on small scripts. Lookups go
 * through FindResourceA, LoadResource and LockResource. The generator's tests write a script and
 * its data to temporary folders, then search the printed messages together with the generated
 * source.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "desktop.h"
#include "support/temp_prefix.h"

namespace {

// A file that cannot be opened gives an empty string rather than an error.
std::string FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

std::string ResourceBytes(LPCSTR name, LPCSTR type) {
  HRSRC found = FindResourceA(nullptr, name, type);
  // The marker keeps a failed lookup distinct from a resource that is empty.
  if (found == nullptr) return "(missing)";
  HGLOBAL loaded = LoadResource(nullptr, found);
  // The length comes from SizeofResource, as the data is binary and may hold zero bytes.
  return std::string(static_cast<const char*>(LockResource(loaded)), SizeofResource(nullptr, found));
}

TEST(Resources, AreFoundByNumberStringOrHashNumberAndHoldTheFilesBytes) {
  const std::string payload = FileBytes(TEST_DATA_DIR "/payload.bin");
  struct Case {
    LPCSTR name;
    LPCSTR type;
    std::string expected;
  } cases[] = {
      {MAKEINTRESOURCEA(151), "ZIPRES", payload},
      {"#151", "zipres", payload},  // string types compare ignoring case
      {MAKEINTRESOURCEA(7), RT_RCDATA, payload},
      {MAKEINTRESOURCEA(1), RT_MANIFEST, FileBytes(TEST_DATA_DIR "/test.manifest")},
      {MAKEINTRESOURCEA(1), "#24", FileBytes(TEST_DATA_DIR "/test.manifest")},
  };
  // A number can be given as an integer in the pointer or as text after a hash sign: "#24" names
  // the same type as RT_MANIFEST.
  for (const Case& c : cases) EXPECT_EQ(ResourceBytes(c.name, c.type), c.expected);
  HMODULE self = GetModuleHandleA(nullptr);
  EXPECT_NE(FindResourceA(self, MAKEINTRESOURCEA(151), "ZIPRES"), nullptr);
}

TEST(Resources, AnIconBecomesAGroupAndImagesNumberedAcrossTheScript) {
  std::string group = ResourceBytes(MAKEINTRESOURCEA(141), RT_GROUP_ICON);
  // A group is a 6-byte header followed by 14 bytes per image, so this size means one image.
  ASSERT_EQ(group.size(), 6u + 14u);
  WORD count;
  WORD imageId;
  std::memcpy(&count, group.data() + 4, 2);
  // The image id is the last field of the entry, 12 bytes in, at offset 18 of the group. In the
  // icon file, entries take 16 bytes instead, so the image data there starts at 6 + 16 = 22.
  std::memcpy(&imageId, group.data() + 6 + 12, 2);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(imageId, 3);  // group 140 holds images 1 and 2
  std::string icon = FileBytes(TEST_DATA_DIR "/dib_icon.ico");
  EXPECT_EQ(ResourceBytes(MAKEINTRESOURCEA(3), RT_ICON), icon.substr(6 + 16));
}

TEST(Resources, FailuresSayWhatIsMissing) {
  struct Case {
    HMODULE module;
    LPCSTR name;
    LPCSTR type;
    DWORD error;
  } cases[] = {
      {nullptr, MAKEINTRESOURCEA(151), "NOSUCHTYPE", ERROR_RESOURCE_TYPE_NOT_FOUND},
      {nullptr, MAKEINTRESOURCEA(152), "ZIPRES", ERROR_RESOURCE_NAME_NOT_FOUND},
      {nullptr, "#15x", "ZIPRES", ERROR_RESOURCE_NAME_NOT_FOUND},
      {reinterpret_cast<HMODULE>(0x1234), MAKEINTRESOURCEA(151), "ZIPRES", ERROR_INVALID_HANDLE},
  };
  for (const Case& c : cases) {
    // Clears the code left by the case before, so that the error checked belongs to this call.
    SetLastError(0);
    EXPECT_EQ(FindResourceA(c.module, c.name, c.type), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
  SetLastError(0);
  // The address of a local array is a non-null handle that names no resource.
  EXPECT_EQ(SizeofResource(nullptr, reinterpret_cast<HRSRC>(&cases)), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(GetModuleHandleA("another.dll"), nullptr);
}

// The generator, run as the build runs it.
std::string Generate(const std::string& script, const std::string& search, int* status) {
  // Lives until the return, after the generated file has been read; its path differs from the
  // script's folder.
  testing_support::TempDirectory out;
  std::string command = std::string(PYTHON) + " " + EMBED_RESOURCES_TOOL + " " + script + " --output " + out.path() +
                        "/out.cpp" + (search.empty() ? "" : " --search " + search) + " 2>&1; echo \"status=$?\"";
  std::string printed = windows_testing::RunCommand(command);
  *status = printed.find("status=0") != std::string::npos ? 0 : 1;
  // Messages and source come back as one string, so callers can search either and print both on
  // failure.
  return printed + FileBytes(out.path() + "/out.cpp");
}

TEST(ResourceGenerator, LooksNextToTheScriptFirstThenInTheSearchFolders) {
  testing_support::TempDirectory scriptFolder;
  testing_support::TempDirectory buildFolder;
  // Each stream is a temporary that closes at the end of its statement, so the files are complete
  // before the generator runs.
  std::ofstream(scriptFolder.path() + "/list.rc") << "// comment\n\n5 BLOB \"a.bin\"\n6 BLOB \"made.bin\"\n";
  std::ofstream(scriptFolder.path() + "/a.bin") << "next to the script";
  std::ofstream(buildFolder.path() + "/a.bin") << "in the build";
  std::ofstream(buildFolder.path() + "/made.bin") << "made by the build";
  int status = 0;
  std::string source = Generate(scriptFolder.path() + "/list.rc", buildFolder.path(), &status);
  EXPECT_EQ(status, 0) << source;
  EXPECT_NE(source.find("next to the script"), std::string::npos);
  // a.bin exists in both folders and the script's copy wins; made.bin exists only in the build
  // folder, so it shows that the search goes on there.
  EXPECT_EQ(source.find("in the build"), std::string::npos);
  EXPECT_NE(source.find("made by the build"), std::string::npos);
  EXPECT_NE(source.find("{\"BLOB\", 0, nullptr, 5,"), std::string::npos);
}

TEST(ResourceGenerator, RefusesWhatItCannotEmbedNamingTheLine) {
  struct Case {
    std::string script;
    std::string message;
  } cases[] = {
      {"1 ZIPRES \"absent.bin\"\n", "list.rc:1: file not found: absent.bin"},
      {"// icon\n2 ICON \"not_an_icon.bin\"\n", "list.rc:2: not an icon file"},
      {"3 ZIPRES\n", "list.rc:1: expected"},
  };
  for (const Case& c : cases) {
    testing_support::TempDirectory folder;
    std::ofstream(folder.path() + "/list.rc") << c.script;
    std::ofstream(folder.path() + "/not_an_icon.bin") << "plain bytes, not an icon";
    int status = 0;
    std::string printed = Generate(folder.path() + "/list.rc", "", &status);
    // Generate turns any failing exit status into 1.
    EXPECT_EQ(status, 1) << c.script;
    EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
  }
}

}  // namespace
