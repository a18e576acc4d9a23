#include "shell_link.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "shell_link_file.h"
#include "win32/errors.h"
#include "win32/prefix.h"
#include "win32/text.h"

namespace win32 {
namespace {

class ShellLink final : public IShellLinkA, public IPersistFile {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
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
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE SetDescription(LPCSTR pszName) override { return Assign(contents_.description, pszName); }
  HRESULT STDMETHODCALLTYPE SetWorkingDirectory(LPCSTR pszDir) override {
    return Assign(contents_.workingDirectory, pszDir);
  }
  HRESULT STDMETHODCALLTYPE SetIconLocation(LPCSTR pszIconPath, int iIcon) override {
    contents_.iconIndex = iIcon;
    return Assign(contents_.iconLocation, pszIconPath);
  }
  HRESULT STDMETHODCALLTYPE SetPath(LPCSTR pszFile) override { return Assign(contents_.targetPath, pszFile); }

  HRESULT STDMETHODCALLTYPE Save(LPCOLESTR pszFileName, BOOL) override {
    if (!pszFileName) return E_INVALIDARG;
    std::u16string wide;
    for (LPCOLESTR unit = pszFileName; *unit; ++unit) wide += static_cast<char16_t>(*unit);
    const std::string host = HostPath(Utf8FromUtf16(wide));
    if (host.empty()) return E_INVALIDARG;
    return WriteFile(host, ShellLinkBytes(contents_, LookAtTarget(contents_.targetPath)));
  }

 private:
  ~ShellLink() = default;

  static HRESULT Assign(std::string& field, LPCSTR text) {
    if (!text) return E_INVALIDARG;
    field = text;
    return S_OK;
  }

  static HRESULT WriteFile(const std::string& path, const std::string& bytes) {
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (descriptor < 0) return HRESULT_FROM_WIN32(ErrorFromErrno(errno));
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
    return ::close(descriptor) == 0 ? S_OK : HRESULT_FROM_WIN32(ErrorFromErrno(errno));
  }

  std::atomic<ULONG> references_{1};
  ShellLinkContents contents_;
};

}  // namespace

HRESULT CreateShellLink(REFIID riid, void** object) {
  ShellLink* link = new ShellLink();
  const HRESULT result = link->QueryInterface(riid, object);
  static_cast<IShellLinkA*>(link)->Release();
  return result;
}

}  // namespace win32
