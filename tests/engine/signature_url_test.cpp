/*
 * Checks, by a table of archive URLs, where the suffix for the signature goes: at the end of the
 * path, before a query.
 */
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/signature_url.h"

namespace {

TEST(SignatureUrl, FollowsThePathKeepsTheQueryAndDropsTheFragment) {
  const struct {
    const char* archiveUrl;
    std::optional<std::string> signatureUrl;
  } cases[] = {
      {"http://h/p/ovelstra.zip", "http://h/p/ovelstra.zip.minisig"},
      {"http://h/p/ovelstra.zip?token=abc#x", "http://h/p/ovelstra.zip.minisig?token=abc"},
      {"http://h/p/ovelstra.zip#x", "http://h/p/ovelstra.zip.minisig"},
      {"https://h:8443/p/ovelstra.zip?a=1&b=%2F", "https://h:8443/p/ovelstra.zip.minisig?a=1&b=%2F"},
      {"http://h/p/ovel%20stra.zip?x", "http://h/p/ovel%20stra.zip.minisig?x"},
      {"http://user@h/ovelstra.zip?#", "http://user@h/ovelstra.zip.minisig"},
      {"http://h", "http://h/.minisig"},
      {"", std::nullopt},
      {"http://h/p/a zip", std::nullopt},
      {"not a url", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(engine::SignatureUrl(c.archiveUrl), c.signatureUrl) << c.archiveUrl;
}

}  // namespace
