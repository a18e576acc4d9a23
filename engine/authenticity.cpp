/*
 * Decides whether an archive is genuine by fetching its detached signature, verifying it over the
 * archive's data and then checking the signed comment. Each step that fails ends the check with a
 * short reason, and an empty string means that all of them passed. The version is handed out only
 * after that.
 */
#include "engine/authenticity.h"

#include "engine/archive_source.h"
#include "engine/http_request.h"
#include "engine/signature_url.h"
#include "engine/trusted_comment.h"
#include "minisign.h"
#include "product/endpoints.h"
#include "product/product_constants.h"
#include "run_cancellation.h"

namespace engine {

namespace {

constexpr int kTimeoutSeconds = 10;
constexpr std::string_view kSignatureStart = "untrusted comment: ";

// The signature file's text; empty when the transfer failed.
std::string FetchSignature(const std::string& url, bool& cut) {
  ResponseBuffer response;
  HttpRequest request;
  request.method = "GET";
  request.url = url;
  request.response = &response;
  request.timeout = kTimeoutSeconds;
  // On this path `cut` keeps the caller's value, and the empty text is later reported as a missing
  // signature.
  if (PerformRequest(request) != TransferResult::kOk || !response.data) return "";
  cut = response.cut;
  return std::string(response.data.get(), static_cast<std::size_t>(response.size));
}

}  // namespace

// The key is parsed before the text is looked at, so a malformed key is reported whatever the
// server sent. The archive is read only once both have parsed.
std::string ArchiveSignatureProblem(zip::Source& archive, std::string_view signatureText,
                                    std::string_view publicKeyLine) {
  const std::optional<minisign::PublicKey> key = minisign::ParsePublicKey(publicKeyLine);
  if (!key) return "signing key malformed";
  // An error page or an empty answer is no signature at all.
  if (!signatureText.starts_with(kSignatureStart)) return "signature missing";
  const std::optional<minisign::Signature> signature = minisign::ParseSignature(signatureText);
  if (!signature) return "signature malformed";
  switch (minisign::Verify(*key, *signature, archive)) {
    // The one verdict that goes on to the comment check; each of the others returns its own
    // reason.
    case minisign::Verdict::kGenuine: break;
    case minisign::Verdict::kLegacyForm: return "signature form not accepted";
    case minisign::Verdict::kOtherKey: return "signed by another key";
    case minisign::Verdict::kDataAltered: return "archive altered";
    case minisign::Verdict::kCommentAltered: return "trusted comment altered";
    case minisign::Verdict::kUnreadable: return "archive unreadable";
    case minisign::Verdict::kCancelled: return kCancelledByUserText;
  }
  // Only a comment whose signature verified is read.
  return TrustedCommentProblem(signature->trustedComment,
                               {product::kProductIdInRequests, product::kArchiveFileName, product::productVersion});
}

// `verifiedVersion` is written only on success and otherwise keeps what the caller put there.
std::string ArchiveAuthenticityProblem(HANDLE archiveFile, const std::string& archiveUrl,
                                       std::string& verifiedVersion) {
  const std::optional<std::string> signatureUrl = SignatureUrl(archiveUrl);
  if (!signatureUrl) return "signature missing";
  bool cut = false;
  const std::string signatureText = FetchSignature(*signatureUrl, cut);
  // Asked before the text is judged: a cancelled fetch can leave it empty, which would otherwise
  // be reported as "signature missing".
  if (RunCancelled()) return kCancelledByUserText;
  if (cut) return "signature malformed";
  ArchiveSource archive(archiveFile);
  std::string problem = ArchiveSignatureProblem(archive, signatureText, endpoints::kSigningKey);
  // The text has just verified, so it parses again.
  if (problem.empty()) verifiedVersion = ClaimedVersion(minisign::ParseSignature(signatureText)->trustedComment);
  return problem;
}

}  // namespace engine
