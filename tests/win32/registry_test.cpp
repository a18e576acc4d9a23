// What the stand-in's registry does as Windows does where Wine does otherwise, so the
// table in tests/win32/registry_differential cannot hold it.
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "support/temp_prefix.h"
#include "winapi.h"

namespace {

HKEY Create(HKEY parent, const char* path) {
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExA(parent, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr), ERROR_SUCCESS)
      << path;
  return key;
}

LONG SetText(HKEY key, const char* name, const std::string& text) {
  return RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>(text.size() + 1));
}

template <typename Enumerate>
std::string Names(Enumerate enumerate) {
  std::string names;
  char name[64];
  DWORD length = sizeof name;
  for (DWORD index = 0; enumerate(index, name, &length) == ERROR_SUCCESS; ++index, length = sizeof name) {
    names += (names.empty() ? "" : " ") + std::string(name, length);
  }
  return names;
}

std::string SubKeyNames(HKEY key) {
  return Names([key](DWORD index, char* name, DWORD* length) {
    return RegEnumKeyExA(key, index, name, length, nullptr, nullptr, nullptr, nullptr);
  });
}

std::string ValueNames(HKEY key) {
  return Names([key](DWORD index, char* name, DWORD* length) {
    return RegEnumValueA(key, index, name, length, nullptr, nullptr, nullptr, nullptr);
  });
}

// Windows compares key names upper-cased, so "_" (between 'Z' and 'a') sorts after the
// letters; Wine compares them lower-cased and puts it first.
TEST(RegistryAsWindows, SubKeysComeInUpperCasedNameOrder) {
  testing_support::TempPrefix prefix;
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Order");
  for (const char* name : {"a_b", "aZ", "alpha", "A^", "a1"}) RegCloseKey(Create(key, name));
  EXPECT_EQ(SubKeyNames(key), "a1 alpha aZ A^ a_b");
  RegCloseKey(key);
}

// Windows keeps values in the order they were first set, also after a delete (its
// documentation promises no order; Wine sorts them). The delete reaches the hive file.
TEST(RegistryAsWindows, ValuesKeepTheirOrderAfterADelete) {
  testing_support::TempPrefix prefix;
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Order");
  for (const char* name : {"Zeta", "Alpha", "Mid"}) ASSERT_EQ(SetText(key, name, name), ERROR_SUCCESS);
  ASSERT_EQ(RegDeleteValueA(key, "ALPHA"), ERROR_SUCCESS);
  ASSERT_EQ(SetText(key, "Beta", "b"), ERROR_SUCCESS);
  EXPECT_EQ(ValueNames(key), "Zeta Mid Beta");
  RegCloseKey(key);

  std::ifstream file(prefix.directory() + "/user.reg");
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Order]\n\"Zeta\"=\"Zeta\"\n\"Mid\"=\"Mid\"\n\"Beta\"=\"b\"\n"),
            std::string::npos)
      << text;
}

// Windows refuses both view flags at once; Wine takes them.
TEST(RegistryAsWindows, BothViewsAtOnceAreRefused) {
  testing_support::TempPrefix prefix;
  constexpr REGSAM kBothViews = KEY_WOW64_32KEY | KEY_WOW64_64KEY;
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\Both", 0, nullptr, 0, KEY_ALL_ACCESS | kBothViews, nullptr,
                            &key, nullptr),
            ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software", 0, KEY_READ | kBothViews, &key), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(RegDeleteKeyExA(HKEY_LOCAL_MACHINE, "Software\\Both", kBothViews, 0), ERROR_INVALID_PARAMETER);
}

}  // namespace
