#include "hive_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "hive_temporaries.h"
#include "prefix_owner.h"
#include "win32/errors.h"
#include "win32_stand_in/prefix.h"

namespace win32::registry {
namespace {

const char* RootName(Root root) {
  switch (root) {
    case Root::ClassesRoot:
      return "HKEY_CLASSES_ROOT";
    case Root::CurrentUser:
      return "HKEY_CURRENT_USER";
    case Root::LocalMachine:
      return "HKEY_LOCAL_MACHINE";
  }
  return "";
}

// A new prefix answers web addresses with the desktop's default browser.
Hive InitialHive(Root root) {
  Hive hive(RootName(root));
  if (root == Root::ClassesRoot) {
    static constexpr char command[] = "xdg-open \"%1\"";
    hive.Create("http\\shell\\open\\command").SetValue(Value{"", REG_SZ, {command, command + sizeof command}});
  }
  return hive;
}

// Holds the registry lock of the prefix for its lifetime. A user who may not write the
// lock file still takes the lock through a read-only descriptor; a lock file that
// this process makes belongs to the prefix's owner.
class RegistryLock {
 public:
  RegistryLock() {
    const std::string path = PrefixDirectory() + "/registry.lock";
    descriptor_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // A lock file left to root still locks, so a refused change of owner is no failure.
    if (descriptor_ >= 0) GiveToPrefixOwner(descriptor_);
    if (descriptor_ < 0) descriptor_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (descriptor_ < 0) descriptor_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor_ < 0) return;
    while (::flock(descriptor_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  ~RegistryLock() {
    if (descriptor_ >= 0) ::close(descriptor_);
  }
  RegistryLock(const RegistryLock&) = delete;
  RegistryLock& operator=(const RegistryLock&) = delete;

 private:
  int descriptor_ = -1;
};

enum class ReadOutcome { Read, Missing, Failed };

ReadOutcome ReadWholeFile(const std::string& path, std::string& text) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return errno == ENOENT ? ReadOutcome::Missing : ReadOutcome::Failed;
  char buffer[65536];
  ssize_t count;
  while ((count = ::read(descriptor, buffer, sizeof buffer)) != 0) {
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      ::close(descriptor);
      return ReadOutcome::Failed;
    }
    text.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(descriptor);
  return ReadOutcome::Read;
}

bool WriteAll(int descriptor, const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t count = ::write(descriptor, text.data() + written, text.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return false;
    written += static_cast<std::size_t>(count);
  }
  return true;
}

LONG WriteFailure(int errnoValue) {
  return (errnoValue == EACCES || errnoValue == EPERM || errnoValue == EROFS) ? ERROR_ACCESS_DENIED : ERROR_CANTWRITE;
}

// The replacement keeps the hive's owner and mode, whoever writes it (a root writer
// must not take a user's hive from them); a new hive belongs to the prefix's owner.
bool TakeOverOwnerAndMode(int descriptor, const std::string& path) {
  struct stat existing {};
  if (::stat(path.c_str(), &existing) != 0) return GiveToPrefixOwner(descriptor) && ::fchmod(descriptor, 0644) == 0;
  struct stat copy {};
  if (::fstat(descriptor, &copy) != 0) return false;
  if ((copy.st_uid != existing.st_uid || copy.st_gid != existing.st_gid) &&
      ::fchown(descriptor, existing.st_uid, existing.st_gid) != 0) {
    return false;
  }
  return ::fchmod(descriptor, existing.st_mode & 07777) == 0;
}

// Writes the hive beside its file and renames it over the file.
LONG SaveHive(const std::string& path, const Hive& hive) {
  ClearStaleTemporaries(path);
  std::string temporary = TemporaryTemplate(path);
  const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (descriptor < 0) return WriteFailure(errno);
  const bool written = WriteAll(descriptor, hive.ToText()) && TakeOverOwnerAndMode(descriptor, path) &&
                       ::fsync(descriptor) == 0;
  const int writeErrno = errno;
  ::close(descriptor);
  if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
    const int failure = written ? errno : writeErrno;
    ::unlink(temporary.c_str());
    return WriteFailure(failure);
  }
  return ERROR_SUCCESS;
}

}  // namespace

std::string HiveFile(Root root) {
  switch (root) {
    case Root::ClassesRoot:
      return PrefixDirectory() + "/classes.reg";
    case Root::CurrentUser:
      return PrefixDirectory() + "/user.reg";
    case Root::LocalMachine:
      return PrefixDirectory() + "/system.reg";
  }
  return "";
}

bool HiveWritable(Root root) {
  const std::string path = HiveFile(root);
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0) {
    if ((status.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0) return false;
  }
  return ::access(PrefixDirectory().c_str(), W_OK) == 0;
}

LONG AccessHive(Root root, const HiveWork& work) {
  RegistryLock lock;
  const std::string path = HiveFile(root);
  std::string text;
  bool missing = false;
  std::optional<Hive> hive;
  switch (ReadWholeFile(path, text)) {
    case ReadOutcome::Missing:
      hive = InitialHive(root);
      missing = true;
      break;
    case ReadOutcome::Failed:
      std::fprintf(stderr, "registry: cannot read %s\n", path.c_str());
      return ERROR_CANTREAD;
    case ReadOutcome::Read: {
      ParseResult parsed = ParseHive(text, RootName(root));
      if (!parsed.hive) {
        std::fprintf(stderr, "registry: %s is damaged (line %d: %s); it is left as it is\n", path.c_str(),
                     parsed.errorLine, parsed.error.c_str());
        return ERROR_REGISTRY_CORRUPT;
      }
      hive = std::move(parsed.hive);
    }
  }
  bool changed = false;
  const LONG result = work(*hive, changed);
  if (changed && result == ERROR_SUCCESS) {
    if (!HiveWritable(root)) return ERROR_ACCESS_DENIED;
    return SaveHive(path, *hive);
  }
  // A new prefix gets its hive file on first use; where that fails the hive stays as it was.
  if (missing) SaveHive(path, *hive);
  return result;
}

}  // namespace win32::registry
