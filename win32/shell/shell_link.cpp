/*
 * Implements the shell-link COM object: callers set or read its fields through IShellLinkA and
 * move them to or from a file through IPersistFile. Both interfaces work on the same contents_ of
 * one object and share one reference count. Load reads the file through the Windows file calls and
 * has ParseShellLink fill the fields; Save gathers fresh facts about the target, has
 * ShellLinkBytes build the file and writes it with host calls. Nothing reaches the disk before
 * Save.
 */
#include "shell_link.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include "shell_link_file.h"
#include "win32/errors.h"
#include "win32/file_io.h"
#include "win32/files.h"
#include "win32/handles.h"
#include "win32/text.h"
#include "win32_stand_in/errno_errors.h"
#include "win32_stand_in/prefix.h"
#include "win32_stand_in/utf16.h"

namespace win32 {
namespace {

class ShellLink final : public IShellLinkA, public IPersistFile {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    // IUnknown is answered with the IShellLinkA base, so asking through either interface yields
    // the same IUnknown pointer, which COM uses to compare objects.
    if (riid == IID_IUnknown || riid == IID_IShellLinkA) {
      *object = static_cast<IShellLinkA*>(this);
    } else if (riid == IID_IPersistFile) {
      *object = static_cast<IPersistFile*>(this);
    } else {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override {
    // The new count is kept in a local, because the members are gone once the object has deleted
    // itself.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE GetPath(LPSTR pszFile, int cch, WIN32_FIND_DATAA* pfd, DWORD) override {
    if (pfd) *pfd = FindDataOf(target_);
    if (!CopyOut(contents_.targetPath, pszFile, cch)) return E_INVALIDARG;
    return contents_.targetPath.empty() ? S_FALSE : S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDescription(LPSTR pszName, int cch) override {
    return CopyOut(contents_.description, pszName, cch) ? S_OK : E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE GetWorkingDirectory(LPSTR pszDir, int cch) override {
    return CopyOut(contents_.workingDirectory, pszDir, cch) ? S_OK : E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE GetIconLocation(LPSTR pszIconPath, int cch, int* piIcon) override {
    if (!piIcon) return E_INVALIDARG;
    *piIcon = contents_.iconIndex;
    return CopyOut(contents_.iconLocation, pszIconPath, cch) ? S_OK : E_INVALIDARG;
  }
  HRESULT STDMETHODCALLTYPE SetDescription(LPCSTR pszName) override { return Assign(contents_.description, pszName); }
  HRESULT STDMETHODCALLTYPE SetWorkingDirectory(LPCSTR pszDir) override {
    return Assign(contents_.workingDirectory, pszDir);
  }
  HRESULT STDMETHODCALLTYPE SetIconLocation(LPCSTR pszIconPath, int iIcon) override {
    contents_.iconIndex = iIcon;
    return Assign(contents_.iconLocation, pszIconPath);
  }
  HRESULT STDMETHODCALLTYPE SetPath(LPCSTR pszFile) override {
    if (!pszFile) return E_INVALIDARG;
    // A relative name goes to a host path and back, which gives it a Windows form; a path with a
    // drive or a root is stored as given.
    contents_.targetPath = IsRelative(pszFile) ? WindowsPath(HostPath(pszFile)) : pszFile;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE Load(LPCOLESTR pszFileName, DWORD) override {
    if (!pszFileName) return E_INVALIDARG;
    std::string bytes;
    if (!ReadWholeFile(Utf8FromUtf16(WideText(pszFileName)), bytes)) return HRESULT_FROM_WIN32(GetLastError());
    // Parsed into locals and assigned after success, so a damaged file leaves the object as it
    // was, even if parsing had filled some fields.
    ShellLinkContents contents;
    TargetFileFacts target;
    if (!ParseShellLink(bytes, contents, target)) return E_FAIL;
    contents_ = contents;
    target_ = target;
    return S_OK;
  }

  HRESULT STDMETHODCALLTYPE Save(LPCOLESTR pszFileName, BOOL) override {
    if (!pszFileName) return E_INVALIDARG;
    const std::string host = HostPath(Utf8FromUtf16(WideText(pszFileName)));
    if (host.empty()) return E_INVALIDARG;
    return WriteFile(host, ShellLinkBytes(contents_, LookAtTarget(contents_.targetPath)));
  }

 private:
  ~ShellLink() = default;

  static std::u16string WideText(LPCOLESTR text) {
    std::u16string wide;
    for (LPCOLESTR unit = text; *unit; ++unit) wide += static_cast<char16_t>(*unit);
    return wide;
  }

  // Neither a drive ("C:...") nor a root ("\\...") starts it.
  static bool IsRelative(const std::string& path) {
    const bool drive = path.size() >= 2 && path[1] == ':';
    return !drive && !path.empty() && path[0] != '\\' && path[0] != '/';
  }

  // At most cch - 1 characters and a NUL; false for no buffer.
  static bool CopyOut(const std::string& text, LPSTR buffer, int cch) {
    if (!buffer || cch <= 0) return false;
    // A longer text is cut and still counts as success: "notes" with cch 4 gives "not" and the
    // NUL.
    const std::size_t length = std::min(text.size(), static_cast<std::size_t>(cch - 1));
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return true;
  }

  static WIN32_FIND_DATAA FindDataOf(const TargetFileFacts& target) {
    WIN32_FIND_DATAA data{};
    data.dwFileAttributes = target.attributes;
    // FILETIME holds the 64-bit time as two halves, low one first: 0x100000002 gives 2 and 1.
    data.ftCreationTime = {static_cast<DWORD>(target.creationTime), static_cast<DWORD>(target.creationTime >> 32)};
    data.ftLastAccessTime = {static_cast<DWORD>(target.accessTime), static_cast<DWORD>(target.accessTime >> 32)};
    data.ftLastWriteTime = {static_cast<DWORD>(target.writeTime), static_cast<DWORD>(target.writeTime >> 32)};
    data.nFileSizeLow = target.size;
    return data;
  }

  // Through the stand-in's own file calls, so a failure leaves Windows' last error.
  static bool ReadWholeFile(const std::string& windowsPath, std::string& bytes) {
    HANDLE file = CreateFileA(windowsPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    // A successful read of zero bytes means the end of the file, while a failed read leaves read
    // false and with it the result.
    char buffer[4096];
    DWORD count = 0;
    BOOL read;
    while ((read = ::ReadFile(file, buffer, sizeof buffer, &count, nullptr)) && count > 0) bytes.append(buffer, count);
    // Saved around CloseHandle, which could otherwise replace the error that Load passes on.
    const DWORD error = GetLastError();
    CloseHandle(file);
    SetLastError(error);
    return read;
  }

  static HRESULT Assign(std::string& field, LPCSTR text) {
    if (!text) return E_INVALIDARG;
    field = text;
    return S_OK;
  }

  static HRESULT WriteFile(const std::string& path, const std::string& bytes) {
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0) return HRESULT_FROM_WIN32(ErrorFromErrno(errno));
    // write may take fewer bytes than offered, so the loop goes on from what was accepted, and a
    // signal before any byte went out just repeats the call.
    std::size_t written = 0;
    while (written < bytes.size()) {
      const ssize_t count = ::write(descriptor, bytes.data() + written, bytes.size() - written);
      if (count < 0 && errno == EINTR) continue;
      if (count < 0) {
        const int failure = errno;
        ::close(descriptor);
        return HRESULT_FROM_WIN32(ErrorFromErrno(failure));
      }
      written += static_cast<std::size_t>(count);
    }
    // close can report a write error that was held back, so its result decides the success.
    return ::close(descriptor) == 0 ? S_OK : HRESULT_FROM_WIN32(ErrorFromErrno(errno));
  }

  std::atomic<ULONG> references_{1};
  ShellLinkContents contents_;
  TargetFileFacts target_;
};

}  // namespace

HRESULT CreateShellLink(REFIID riid, void** object) {
  ShellLink* link = new ShellLink();
  const HRESULT result = link->QueryInterface(riid, object);
  // The object starts with 1 reference and a successful QueryInterface makes it 2, so this leaves
  // 1 for the caller. After a failed query the count falls to 0 and the object is deleted.
  static_cast<IShellLinkA*>(link)->Release();
  return result;
}

}  // namespace win32
