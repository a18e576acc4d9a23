/*
 * Builds the tables of transfer cases, the archive bytes they are measured against and the check
 * of what a download left on disk. A download case pairs a mirror behaviour, written as JSON, with
 * a URL and the expected outcome, and ExpectSaved() turns its saved value into a comparison with
 * CaseArchive() or with the size limit. The limit and stall cases hold only while a
 * SmallInstallLimits object with its default archive limit is alive.
 */
#include "transfer_cases.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include <gtest/gtest.h>

#include "product/product_constants.h"
#include "small_limits.h"
#include "support/local_services.h"

using testing_support::JsonString;

std::vector<DownloadCase> DownloadCases(std::size_t archiveSize) {
  const std::string mirror = endpoints::PrimaryMirrorUrl();
  // The limit itself is still accepted and one byte more is refused: 8388608 bytes pass, 8388609
  // do not.
  const std::string atLimit = std::to_string(SmallInstallLimits::kMaxArchiveBytes);
  const std::string pastLimit = std::to_string(SmallInstallLimits::kMaxArchiveBytes + 1);
  // Must exceed what the mirror really sends, so archiveSize has to be the size of the served
  // file. For CaseArchive() that is 3145745 bytes, announced as 3146745.
  const std::string tooLong = std::to_string(archiveSize + 1000);
  const std::string announcedPart = std::to_string(kAnnouncedPartSize);
  const std::string forgedAnswer = "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nforged";
  // The last number counts requests to the first mirror only. A redirect to the second mirror
  // leaves it at 1, one to /moved/ on the same mirror makes it 2, and the loop gives 11, the first
  // request and ten followed redirects. An error text of "download error" goes with result 0,
  // since a success leaves the caller's text alone. An empty body is such a success too, yet
  // leaves no file.
  return {
      {"file", "{\"mode\":\"file\"}", mirror, 0, "download error", Saved::kArchive, 1},
      {"no size announced", "{\"mode\":\"chunked\"}", mirror, 0, "download error", Saved::kArchive, 1},
      {"redirect", "{\"mode\":\"redirect\",\"location\":" + JsonString(endpoints::SecondMirrorUrl()) + "}", mirror, 0,
       "download error", Saved::kArchive, 1},
      {"404 page", "{\"mode\":\"not_found\"}", mirror, -1, "HTTP error 404", Saved::kNothing, 1},
      {"500 answer", "{\"mode\":\"answer\",\"status\":500,\"body\":\"busy\"}", mirror, -1, "HTTP error 500",
       Saved::kNothing, 1},
      {"body shorter than announced", "{\"mode\":\"wrong_length\",\"length\":" + tooLong + "}", mirror, -1,
       "Transferred a partial file", Saved::kNothing, 1},
      {"body longer than announced", "{\"mode\":\"wrong_length\",\"length\":" + announcedPart + "}", mirror, 0,
       "download error", Saved::kAnnouncedPart, 1},
      {"redirect leaving bytes past its announced end",
       "{\"mode\":\"redirect_leaving_excess\",\"location\":\"/moved/\",\"excess\":" + JsonString(forgedAnswer) + "}",
       mirror, 0, "download error", Saved::kArchive, 2},
      {"empty body", "{\"mode\":\"empty\"}", mirror, 0, "download error", Saved::kNothing, 1},
      {"no reply at all", "{\"mode\":\"hang_up\"}", mirror, -1, "Server returned nothing (no headers, no data)", Saved::kNothing, 1},
      {"redirect loop", "{\"mode\":\"redirect_loop\"}", mirror, -1, "Number of redirects hit maximum amount",
       Saved::kNothing, 11},
      {"redirect to ftp", "{\"mode\":\"redirect\",\"location\":\"ftp://127.0.0.1/ovelstra.zip\"}", mirror, -1,
       "Unsupported protocol", Saved::kNothing, 1},
      {"refused", "{}", "http://127.0.0.1:1/products/ovelstra.zip", -1, "Couldn't connect to server", Saved::kNothing, 0},
      {"unknown host", "{}", "http://no-such-host.invalid/products/ovelstra.zip", -1, "Couldn't resolve host name",
       Saved::kNothing, 0},
      {"empty URL", "{}", "", -1, "URL using bad/illegal format or missing URL", Saved::kNothing, 0},
      {"local file URL", "{}", "file:///etc/hostname", -1, "Unsupported protocol", Saved::kNothing, 0},
      {"no answer", "{\"mode\":\"silent\"}", mirror, -1, "mirror stalled", Saved::kNothing, 1},
      {"headers then silence", "{\"mode\":\"headers_then_silent\"}", mirror, -1, "mirror stalled", Saved::kNothing, 1},
      {"a byte a second", "{\"mode\":\"trickle\",\"byte_delay\":1}", mirror, -1, "mirror stalled", Saved::kNothing, 1},
      {"bursts averaging below the rate", "{\"mode\":\"trickle\",\"burst\":4096,\"byte_delay\":6}", mirror, -1,
       "mirror stalled", Saved::kNothing, 1},
      {"endless body", "{\"mode\":\"endless\"}", mirror, -1, "archive larger than allowed", Saved::kNothing, 1},
      {"announced past the limit", "{\"mode\":\"large\",\"size\":" + pastLimit + "}", mirror, -1,
       "archive larger than allowed", Saved::kNothing, 1},
      {"unannounced past the limit", "{\"mode\":\"large\",\"length\":false,\"size\":" + pastLimit + "}", mirror, -1,
       "archive larger than allowed", Saved::kNothing, 1},
      {"announced at the limit", "{\"mode\":\"large\",\"size\":" + atLimit + "}", mirror, 0, "download error",
       Saved::kLimitSized, 1},
      {"unannounced at the limit", "{\"mode\":\"large\",\"length\":false,\"size\":" + atLimit + "}", mirror, 0,
       "download error", Saved::kLimitSized, 1},
  };
}

// Both cases start from a request over TLS, and the scheme of the target decides: a redirect to
// plain http is refused with the same text as one to ftp, while one to https is followed.
std::vector<HttpsRedirectCase> HttpsRedirectCases() {
  const std::string plain = std::string("http://") + endpoints::VersionHost() + "/install_end";
  return {
      {"307 to http", 307, plain, false, "Unsupported protocol"},
      // A 302 turns the POST into a GET, which the guide page answers.
      {"302 to https", 302, endpoints::DownloadGuideUrl(), true, "download error"},
  };
}

const std::string& CaseArchive() {
  // Built on the first call and kept, so callers share one string and the reference stays valid.
  // The generator is used without a distribution because the standard fixes the output of mt19937
  // for a given seed, which makes the bytes equal on every platform.
  static const std::string archive = [] {
    std::mt19937 generator(7);
    // The 17 bytes past 3 MiB leave a partial last block for any power-of-two buffer larger than
    // one byte.
    std::string bytes(3 * 1024 * 1024 + 17, '\0');
    for (char& byte : bytes) byte = static_cast<char>(generator());
    return bytes;
  }();
  return archive;
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// A file that cannot be read comes back empty and so fails the two content comparisons, whose
// expected bytes are not empty.
void ExpectSaved(const DownloadCase& c, const std::string& path) {
  switch (c.saved) {
    // Compared inside EXPECT_TRUE so that a failure does not print megabytes of binary data.
    case Saved::kArchive: EXPECT_TRUE(ReadFileBytes(path) == CaseArchive()) << c.name; break;
    case Saved::kAnnouncedPart:
      EXPECT_TRUE(ReadFileBytes(path) == CaseArchive().substr(0, kAnnouncedPartSize)) << c.name;
      break;
    // Only the size is compared here. file_size throws when the file is absent, which gtest
    // reports as a failure.
    case Saved::kLimitSized: EXPECT_EQ(std::filesystem::file_size(path), SmallInstallLimits::kMaxArchiveBytes) << c.name; break;
    // An empty file fails this as well; the target must not exist at all.
    case Saved::kNothing: EXPECT_FALSE(std::filesystem::exists(path)) << c.name; break;
  }
}
