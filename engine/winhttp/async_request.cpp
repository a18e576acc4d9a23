#include "winhttp/async_request.h"

#include <atomic>
#include <mutex>

#include "winhttp/carried_trust.h"

namespace engine {

// Shared with WinHTTP's callback thread, which holds its own reference until the handle closes.
struct AsyncRequest::State {
  HANDLE completed = CreateEventA(nullptr, FALSE, FALSE, nullptr);
  std::mutex mutex;
  Completion completion;
  std::atomic<HINTERNET> handle{nullptr};
  std::atomic<bool> connected{false};
  std::atomic<bool> certificateRefused{false};
  std::atomic<bool> answeredNothing{false};
  bool checkCarriedCa = false;
  std::wstring serverName;
  DWORD_PTR context = 0;  // what the callback gets: the callback thread's reference

  ~State() { CloseHandle(completed); }

  // Whoever comes first, the owner or the trust check, closes the handle, once.
  void Close() {
    if (HINTERNET open = handle.exchange(nullptr)) WinHttpCloseHandle(open);
  }

  void Complete(const Completion& next) {
    {
      const std::lock_guard<std::mutex> lock(mutex);
      completion = next;
    }
    SetEvent(completed);
  }
};

namespace {

using State = AsyncRequest::State;

bool PeerChainsToCarriedCa(HINTERNET request, const State& state) {
  PCCERT_CONTEXT certificate = nullptr;
  DWORD size = sizeof certificate;
  if (!WinHttpQueryOption(request, WINHTTP_OPTION_SERVER_CERT_CONTEXT, &certificate, &size) || !certificate) return false;
  const bool trusted = ChainsToCarriedCa(certificate, state.serverName.c_str());
  CertFreeCertificateContext(certificate);
  return trusted;
}

// The certificate is there and no byte of the request has left: the one moment to refuse the peer.
void OnSendingRequest(HINTERNET request, State& state) {
  if (state.checkCarriedCa && !PeerChainsToCarriedCa(request, state)) {
    state.certificateRefused = true;
    state.Close();
    return;
  }
  state.connected = true;
}

void CALLBACK OnStatus(HINTERNET request, DWORD_PTR context, DWORD status, LPVOID information, DWORD length) {
  auto* holder = reinterpret_cast<std::shared_ptr<State>*>(context);
  if (!holder) return;
  State& state = **holder;
  switch (status) {
    case WINHTTP_CALLBACK_STATUS_SENDING_REQUEST: OnSendingRequest(request, state); break;
    case WINHTTP_CALLBACK_STATUS_RESPONSE_RECEIVED: state.answeredNothing = *static_cast<DWORD*>(information) == 0; break;
    case WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE:
    case WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE: state.Complete({status, 0, 0}); break;
    case WINHTTP_CALLBACK_STATUS_DATA_AVAILABLE:
    case WINHTTP_CALLBACK_STATUS_WRITE_COMPLETE: state.Complete({status, *static_cast<DWORD*>(information), 0}); break;
    case WINHTTP_CALLBACK_STATUS_READ_COMPLETE: state.Complete({status, length, 0}); break;
    case WINHTTP_CALLBACK_STATUS_REQUEST_ERROR: {
      const auto* result = static_cast<WINHTTP_ASYNC_RESULT*>(information);
      state.Complete({status, 0, result->dwError, static_cast<DWORD>(result->dwResult)});
      break;
    }
    case WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING: delete holder; break;
    default: break;
  }
}

constexpr DWORD kNotifications = WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_SEND_REQUEST |
                                  WINHTTP_CALLBACK_FLAG_RECEIVE_RESPONSE | WINHTTP_CALLBACK_FLAG_HANDLES;

}  // namespace

AsyncRequest::AsyncRequest(HINTERNET connection, const std::wstring& verb, const std::wstring& object, bool secure,
                           const std::wstring& serverName)
    : state_(std::make_shared<State>()) {
  state_->serverName = serverName;
  state_->checkCarriedCa = secure && CarriesCa();
  HINTERNET request = WinHttpOpenRequest(connection, verb.c_str(), object.c_str(), nullptr, WINHTTP_NO_REFERER,
                                         WINHTTP_DEFAULT_ACCEPT_TYPES, secure ? WINHTTP_FLAG_SECURE : 0);
  if (!request) return;
  auto* holder = new std::shared_ptr<State>(state_);
  DWORD_PTR context = reinterpret_cast<DWORD_PTR>(holder);
  if (WinHttpSetStatusCallback(request, OnStatus, kNotifications, 0) == WINHTTP_INVALID_STATUS_CALLBACK ||
      !WinHttpSetOption(request, WINHTTP_OPTION_CONTEXT_VALUE, &context, sizeof context)) {
    delete holder;
    WinHttpCloseHandle(request);
    return;
  }
  state_->context = context;
  state_->handle = request;
}

// Not waiting for WinHTTP to let go: Wine lets go of a request whose read waits on a silent
// server only when the server hangs up. The callback's own reference keeps the state alive.
AsyncRequest::~AsyncRequest() { state_->Close(); }

HINTERNET AsyncRequest::handle() const { return state_->handle; }

DWORD_PTR AsyncRequest::context() const { return state_->context; }

bool AsyncRequest::Wait(DWORD milliseconds, Completion& completion) {
  if (WaitForSingleObject(state_->completed, milliseconds) != WAIT_OBJECT_0) return false;
  const std::lock_guard<std::mutex> lock(state_->mutex);
  completion = state_->completion;
  return true;
}

bool AsyncRequest::connected() const { return state_->connected; }

bool AsyncRequest::certificateRefused() const { return state_->certificateRefused; }

bool AsyncRequest::answeredNothing() const { return state_->answeredNothing; }

}  // namespace engine
