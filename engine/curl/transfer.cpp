// The transport on libcurl's easy interface.
#include <curl/curl.h>

#include "http_transport.h"
#include "transfer_options.h"

namespace engine {

namespace {

// libcurl's 16 KiB default makes the writes, not the network, the limit of a fast transfer.
constexpr long kReceiveBufferBytes = 512L * 1024;

// A refusal returns the error constant rather than 0, because 0 would pass as success for an empty
// piece.
size_t PassBodyOn(char* data, size_t itemSize, size_t itemCount, void* transferPointer) {
  const auto& transfer = *static_cast<const TransferDescription*>(transferPointer);
  const size_t size = itemSize * itemCount;
  return transfer.onBody(data, size) ? size : CURL_WRITEFUNC_ERROR;
}

// A connection is made (or reused) and the request is about to be sent.
int ReportConnection(void* transferPointer, char*, char*, int, int) {
  static_cast<const TransferDescription*>(transferPointer)->onConnected();
  return CURL_PREREQFUNC_OK;
}

// libcurl calls it about once a second even while nothing arrives.
int Tick(void* transferPointer, curl_off_t total, curl_off_t current, curl_off_t, curl_off_t) {
  // `total` is 0 as long as the server has not announced a size.
  const TransferProgress progress{static_cast<std::uint64_t>(total), static_cast<std::uint64_t>(current)};
  // Any value but 0 makes libcurl abort the transfer, so a false from onTick stops it even while
  // no data arrives.
  return static_cast<const TransferDescription*>(transferPointer)->onTick(progress) ? 0 : 1;
}

// libcurl copies each string but not the list, which the caller must keep until the transfer is
// over and then free. No headers give a null list.
curl_slist* HeaderList(const std::vector<std::string>& headers) {
  curl_slist* list = nullptr;
  for (const std::string& header : headers) list = curl_slist_append(list, header.c_str());
  return list;
}

void SetRequest(CURL* handle, const TransferDescription& transfer, curl_slist* headers) {
  curl_easy_setopt(handle, CURLOPT_URL, transfer.url.c_str());
  if (headers) curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers);
  if (transfer.post) {
    curl_easy_setopt(handle, CURLOPT_POST, 1L);
    // With the length given, libcurl does not look for a terminating zero, so the body may hold
    // zero bytes.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE, static_cast<long>(transfer.bodyLength));
    // Unlike the URL, the body is not copied: transfer.body must stay valid until
    // curl_easy_perform returns.
    curl_easy_setopt(handle, CURLOPT_POSTFIELDS, transfer.body);
  }
  if (!transfer.cookieFile.empty()) curl_easy_setopt(handle, CURLOPT_COOKIEFILE, transfer.cookieFile.c_str());
  if (transfer.trace) curl_easy_setopt(handle, CURLOPT_VERBOSE, 1L);
}

// A limit of 0 or less is not passed on, which leaves libcurl's own default in force.
void SetLimits(CURL* handle, const TransferDescription& transfer) {
  if (transfer.connectTimeoutMs > 0) curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, transfer.connectTimeoutMs);
  if (transfer.timeoutSeconds > 0) curl_easy_setopt(handle, CURLOPT_TIMEOUT, transfer.timeoutSeconds);
  // Statuses of 400 and above then end the transfer as an error instead of delivering the error
  // page as a body.
  if (transfer.failOnHttpError) curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
  if (transfer.maxAnnouncedBytes > 0) {
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.maxAnnouncedBytes));
  }
}

// All three callbacks get the address of `transfer` itself, so it must outlive the transfer.
void SetCallbacks(CURL* handle, const TransferDescription& transfer) {
  const void* data = &transfer;
  curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, PassBodyOn);
  curl_easy_setopt(handle, CURLOPT_WRITEDATA, data);
  // Keeps libcurl from using signals for its timeouts, which would be unsafe in a process with
  // several threads.
  curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
  // Progress reports are off by default; without this line Tick would not be called.
  curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, Tick);
  curl_easy_setopt(handle, CURLOPT_XFERINFODATA, data);
  curl_easy_setopt(handle, CURLOPT_PREREQFUNCTION, ReportConnection);
  curl_easy_setopt(handle, CURLOPT_PREREQDATA, data);
}

void SetConnection(CURL* handle) {
  curl_easy_setopt(handle, CURLOPT_BUFFERSIZE, kReceiveBufferBytes);
  curl_easy_setopt(handle, CURLOPT_TCP_KEEPALIVE, 1L);
  curl_easy_setopt(handle, CURLOPT_TCP_KEEPIDLE, 120L);
  curl_easy_setopt(handle, CURLOPT_TCP_KEEPINTVL, 60L);
}

// Stays 0 when no response arrived, for example after a failed connection.
long ResponseStatus(CURL* handle) {
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  return status;
}

}  // namespace

TransferOutcome PerformTransfer(const TransferDescription& transfer) {
  CURL* handle = curl_easy_init();
  curl_slist* headers = HeaderList(transfer.extraHeaders);
  SetRequest(handle, transfer, headers);
  SetLimits(handle, transfer);
  SetCallbacks(handle, transfer);
  SetConnection(handle);
  // Comes after the other options, so whatever it sets replaces an earlier value of the same
  // option.
  SetVerifiedTransferOptions(handle, transfer.url.c_str());
  const CURLcode code = curl_easy_perform(handle);
  // The code is cast without a mapping, so TransferResult has to keep libcurl's numbering. The
  // status is read here because the handle is gone after the clean-up.
  const TransferOutcome outcome{static_cast<TransferResult>(code), ResponseStatus(handle), static_cast<unsigned long>(code)};
  curl_slist_free_all(headers);
  curl_easy_cleanup(handle);
  return outcome;
}

// Expects an outcome of PerformTransfer, whose libraryError holds the CURLcode.
std::string UnnamedFailureText(const TransferOutcome& outcome) {
  return curl_easy_strerror(static_cast<CURLcode>(outcome.libraryError));
}

}  // namespace engine
