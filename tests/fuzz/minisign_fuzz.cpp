// The minisign parser and verifier over arbitrary signature files and key lines, and
// the trusted comment's reading over arbitrary comments.
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/authenticity.h"
#include "engine/trusted_comment.h"
#include "minisign.h"
#include "product/product_constants.h"

using engine::ArchiveSignatureProblem;
using engine::TrustedCommentProblem;

namespace {

// The key of the seed signatures in corpus/minisign, made for fuzzing only.
constexpr char kSeedKey[] = "RWQ+yY85PYEe4dZGgsgL+3tPok9yje26vPqQra11C7memSkcbfYQ57hh";

class TextSource : public zip::Source {
 public:
  explicit TextSource(std::string text) : text_(std::move(text)) {}
  std::uint64_t Size() override { return text_.size(); }
  std::int64_t ReadAt(std::uint64_t offset, void* buffer, std::size_t size) override {
    if (offset >= text_.size()) return 0;
    const std::size_t count = std::min<std::size_t>(size, text_.size() - offset);
    std::memcpy(buffer, text_.data() + offset, count);
    return static_cast<std::int64_t>(count);
  }

 private:
  std::string text_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  TextSource signedData("fuzz");
  ArchiveSignatureProblem(signedData, text, kSeedKey);
  engine::minisign::ParsePublicKey(text.substr(0, text.find('\n')));
  const std::string problem =
      TrustedCommentProblem(text, {product::kProductIdInRequests, product::kArchiveFileName, product::productVersion});
  // Whatever is accepted names this product first and its archive third.
  if (problem.empty() && !(text.starts_with("product=ovelstra version=") &&
                           text.find(" file=ovelstra.zip") != std::string::npos)) {
    __builtin_trap();
  }
  return 0;
}
