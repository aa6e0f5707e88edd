// DOS file services over POSIX files in one working directory.
//
// Every name is a bare file name inside the working directory; one that could
// leave it ("/", ".", "..") is refused as "path not found". Lookup ignores
// case the way DOS did: the exact name is tried first, then the directory is
// scanned, and an existing file is always used under its on-disk name; a new
// file is created under the name as given.
//
// Durability: a whole-file write goes to a fresh temporary file in the same
// directory (O_EXCL), is fsynced, renamed over the old file and the directory
// fsynced, so a crash or a full disk leaves either the old file or the new
// one, never a half-written one. A record write is pwrite + fdatasync.
//
// Fault seam: every system call that can fail with an I/O meaning goes through
// one of the Sys* wrappers below, each counting calls of its kind, so a test
// can make the nth open/read/write/fsync/rename fail with a chosen errno.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <mutex>

#include "platform/files_internal.h"
#include "platform/pc.h"

namespace pc {
namespace {

// DOS error numbers as the programs know them.
constexpr int kErrNotFound = 2;
constexpr int kErrPathNotFound = 3;
constexpr int kErrTooManyOpen = 4;
constexpr int kErrAccessDenied = 5;
constexpr int kErrRead = 100;
constexpr int kErrWrite = 101;

// Fault kinds, in the order of kFaultKindNames.
enum FaultKind { kFaultOpen, kFaultRead, kFaultWrite, kFaultFsync, kFaultRename, kFaultKinds };
constexpr const char* kFaultKindNames[kFaultKinds] = {"open", "read", "write", "fsync", "rename"};

struct FaultSlot {
  int countdown = 0;  // calls left until the failing one; 0 = no fault armed
  int err = 0;
};

struct FilesState {
  // Where the files are; empty means the process's current directory.
  std::string working_directory;
  // DOS error number of the last file operation (0 = success).
  int last_error = 0;
  // Injected faults, one per kind; guarded by fault_mutex because a test may
  // arm faults while another thread writes.
  std::mutex fault_mutex;
  FaultSlot faults[kFaultKinds];
  // Makes temporary names unique within this process (the pid does it
  // between processes).
  std::atomic<unsigned> temp_counter{0};
};

FilesState files;

// --- Fault seam -------------------------------------------------------------

// True (with errno set) when this call of the kind is the one to fail.
bool FaultHits(FaultKind kind) {
  std::lock_guard<std::mutex> lock(files.fault_mutex);
  FaultSlot& slot = files.faults[kind];
  if (slot.countdown <= 0) return false;
  if (--slot.countdown > 0) return false;
  errno = slot.err;
  return true;
}

int SysOpen(const std::string& path, int flags, mode_t mode = 0666) {
  if (FaultHits(kFaultOpen)) return -1;
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

ssize_t SysRead(int fd, void* buffer, size_t size) {
  if (FaultHits(kFaultRead)) return -1;
  ssize_t n;
  do {
    n = ::read(fd, buffer, size);
  } while (n < 0 && errno == EINTR);
  return n;
}

// Writes all of size bytes (at offset when offset >= 0); false with errno set.
bool SysWriteAll(int fd, const void* data, size_t size, int64_t offset) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    if (FaultHits(kFaultWrite)) return false;
    ssize_t n = offset >= 0 ? ::pwrite(fd, p, size, offset) : ::write(fd, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {  // no progress: treat as a full disk rather than spin
      errno = ENOSPC;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
    if (offset >= 0) offset += n;
  }
  return true;
}

bool SysFsync(int fd, bool data_only) {
  if (FaultHits(kFaultFsync)) return false;
  return (data_only ? ::fdatasync(fd) : ::fsync(fd)) == 0;
}

bool SysRename(const std::string& from, const std::string& to) {
  if (FaultHits(kFaultRename)) return false;
  return ::rename(from.c_str(), to.c_str()) == 0;
}

// --- Errors -----------------------------------------------------------------

// DOS number for a failed open or directory operation.
int OpenErrorCode(int err) {
  switch (err) {
    case ENOENT: return kErrNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return kErrPathNotFound;
    case EMFILE:
    case ENFILE: return kErrTooManyOpen;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case ETXTBSY: return kErrAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EIO: return kErrWrite;
    default: return kErrAccessDenied;
  }
}

// DOS number for a failed write, fsync or rename: a write error unless the
// system refused the access itself.
int WriteErrorCode(int err) {
  switch (err) {
    case EACCES:
    case EPERM:
    case EROFS: return kErrAccessDenied;
    default: return kErrWrite;
  }
}

bool Fail(int code) {
  files.last_error = code;
  return false;
}

bool Succeed() {
  files.last_error = 0;
  return true;
}

// --- Names ------------------------------------------------------------------

// A bare name that stays inside the working directory.
bool ValidName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find('/') == std::string::npos && name.find('\0') == std::string::npos;
}

std::string DirectoryPath() {
  return files.working_directory.empty() ? std::string(".") : files.working_directory;
}

std::string PathOf(const std::string& name) { return DirectoryPath() + "/" + name; }

char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameNameIgnoringCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size(); ++i) {
    if (b[i] == '\0' || AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return b[i] == '\0';
}

// The on-disk name of an existing entry matching name in any case, or "".
std::string FindOnDisk(const std::string& name) {
  struct stat st;
  if (::lstat(PathOf(name).c_str(), &st) == 0) return name;
  DIR* dir = ::opendir(DirectoryPath().c_str());
  if (dir == nullptr) return "";
  std::string found;
  while (dirent* entry = ::readdir(dir)) {
    if (SameNameIgnoringCase(name, entry->d_name)) {
      found = entry->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

// The name to use for name: its on-disk spelling when it exists, else as given.
std::string ResolveName(const std::string& name) {
  std::string on_disk = FindOnDisk(name);
  return on_disk.empty() ? name : on_disk;
}

void CloseQuietly(int fd) {
  if (fd >= 0) ::close(fd);
}

// Makes a new or renamed directory entry durable.
bool SyncDirectory() {
  int fd = SysOpen(DirectoryPath(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  bool ok = SysFsync(fd, false);
  int saved = errno;
  ::close(fd);
  errno = saved;
  return ok;
}

// DOS mask match: '*' any run of characters, '?' one character, without
// regard to case. "NAME.*" also matches "NAME" without an extension, so "*.*"
// matches every name as it did under DOS.
bool GlobMatch(const char* mask, const char* name) {
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name != '\0') {
    if (*mask == '*') {
      star = mask++;
      resume = name;
    } else if (*mask == '?' || (*mask != '\0' && AsciiLower(*mask) == AsciiLower(*name))) {
      ++mask;
      ++name;
    } else if (star != nullptr) {
      mask = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*mask == '*') ++mask;
  return *mask == '\0';
}

bool MaskMatches(const std::string& mask, const char* name) {
  if (GlobMatch(mask.c_str(), name)) return true;
  if (mask.size() >= 2 && mask.compare(mask.size() - 2, 2, ".*") == 0 && std::strchr(name, '.') == nullptr) {
    return GlobMatch(mask.substr(0, mask.size() - 2).c_str(), name);
  }
  return false;
}

}  // namespace

// --- Internal seams ---------------------------------------------------------

namespace detail {

void SetWorkingDirectory(const std::string& path) { files.working_directory = path; }

void InjectFileFault(const std::string& kind, int nth, int err) {
  std::lock_guard<std::mutex> lock(files.fault_mutex);
  for (int k = 0; k < kFaultKinds; ++k) {
    if (kind == kFaultKindNames[k]) {
      files.faults[k].countdown = nth;
      files.faults[k].err = err;
    }
  }
}

void ClearFileFaults() {
  std::lock_guard<std::mutex> lock(files.fault_mutex);
  for (FaultSlot& slot : files.faults) slot = FaultSlot{};
}

}  // namespace detail

// --- DOS file services ------------------------------------------------------

int LastIoError() { return files.last_error; }

bool FileExists(const std::string& name) {
  if (!ValidName(name)) return Fail(kErrPathNotFound);
  std::string on_disk = FindOnDisk(name);
  struct stat st;
  if (on_disk.empty() || ::stat(PathOf(on_disk).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
    return Fail(kErrNotFound);
  }
  return Succeed();
}

uint64_t FileSize(const std::string& name) {
  if (!ValidName(name)) {
    Fail(kErrPathNotFound);
    return 0;
  }
  struct stat st;
  std::string on_disk = FindOnDisk(name);
  if (on_disk.empty() || ::stat(PathOf(on_disk).c_str(), &st) != 0) {
    Fail(kErrNotFound);
    return 0;
  }
  Succeed();
  return static_cast<uint64_t>(st.st_size);
}

bool ReadWholeFile(const std::string& name, std::string& bytes) {
  bytes.clear();
  if (!ValidName(name)) return Fail(kErrPathNotFound);
  int fd = SysOpen(PathOf(ResolveName(name)), O_RDONLY);
  if (fd < 0) return Fail(OpenErrorCode(errno));
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return Fail(kErrAccessDenied);
  }
  char buffer[65536];
  for (;;) {
    ssize_t n = SysRead(fd, buffer, sizeof buffer);
    if (n < 0) {
      ::close(fd);
      bytes.clear();
      return Fail(kErrRead);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return Succeed();
}

bool ReadTextLines(const std::string& name, std::vector<std::string>& lines) {
  lines.clear();
  std::string bytes;
  if (!ReadWholeFile(name, bytes)) return false;
  // A Ctrl-Z ends a DOS text file; what follows it is not text.
  size_t end = bytes.find('\x1A');
  if (end == std::string::npos) end = bytes.size();
  size_t start = 0;
  while (start < end) {
    size_t lf = bytes.find('\n', start);
    if (lf == std::string::npos || lf >= end) lf = end;
    size_t stop = lf;
    if (stop > start && bytes[stop - 1] == '\r') --stop;
    lines.emplace_back(bytes, start, stop - start);
    start = lf + 1;
  }
  return Succeed();
}

bool ReplaceFile(const std::string& name, const std::string& bytes) {
  if (!ValidName(name)) return Fail(kErrPathNotFound);
  const std::string target = ResolveName(name);
  const std::string target_path = PathOf(target);

  // Keep the old file's permission bits on the new one.
  struct stat old_st;
  const bool had_old = ::stat(target_path.c_str(), &old_st) == 0;
  if (had_old && S_ISDIR(old_st.st_mode)) return Fail(kErrAccessDenied);

  // A hidden name that no DOS mask of the programs would pick up.
  std::string temp_path;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    unsigned serial = files.temp_counter.fetch_add(1, std::memory_order_relaxed);
    temp_path = PathOf("." + target + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(serial));
    fd = SysOpen(temp_path, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return Fail(OpenErrorCode(errno));

  auto abandon = [&](int code) {
    CloseQuietly(fd);
    ::unlink(temp_path.c_str());
    return Fail(code);
  };
  if (had_old) (void)::fchmod(fd, old_st.st_mode & 07777);
  if (!SysWriteAll(fd, bytes.data(), bytes.size(), -1)) return abandon(WriteErrorCode(errno));
  if (!SysFsync(fd, false)) return abandon(WriteErrorCode(errno));
  int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return abandon(WriteErrorCode(errno));
  if (!SysRename(temp_path, target_path)) return abandon(WriteErrorCode(errno));
  // The new file is in place; without the directory on disk a power cut could
  // still bring back the old one, so this is reported like any write failure.
  if (!SyncDirectory()) return Fail(WriteErrorCode(errno));
  return Succeed();
}

bool WriteTextLines(const std::string& name, const std::vector<std::string>& lines) {
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += line;
    bytes += "\r\n";
  }
  return ReplaceFile(name, bytes);
}

bool WriteRecordAt(const std::string& name, uint64_t offset, const void* data, size_t size) {
  if (!ValidName(name)) return Fail(kErrPathNotFound);
  if (offset > static_cast<uint64_t>(INT64_MAX) - size) return Fail(kErrWrite);
  const std::string on_disk = FindOnDisk(name);
  const bool created = on_disk.empty();
  int fd = SysOpen(PathOf(created ? name : on_disk), O_WRONLY | O_CREAT);
  if (fd < 0) return Fail(OpenErrorCode(errno));
  if (!SysWriteAll(fd, data, size, static_cast<int64_t>(offset)) || !SysFsync(fd, true)) {
    int code = WriteErrorCode(errno);
    ::close(fd);
    return Fail(code);
  }
  if (::close(fd) != 0) return Fail(WriteErrorCode(errno));
  // A file created here must also survive a power cut as a directory entry.
  if (created && !SyncDirectory()) return Fail(WriteErrorCode(errno));
  return Succeed();
}

bool CreateEmptyFile(const std::string& name) {
  if (!ValidName(name)) return Fail(kErrPathNotFound);
  const std::string on_disk = FindOnDisk(name);
  if (!on_disk.empty()) {
    struct stat st;
    if (::stat(PathOf(on_disk).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return Fail(kErrAccessDenied);
    return Succeed();
  }
  int fd = SysOpen(PathOf(name), O_WRONLY | O_CREAT | O_EXCL);
  if (fd < 0) return errno == EEXIST ? Succeed() : Fail(OpenErrorCode(errno));
  ::close(fd);
  if (!SyncDirectory()) return Fail(WriteErrorCode(errno));
  return Succeed();
}

std::vector<DirEntry> FindFiles(const std::string& mask) {
  std::vector<DirEntry> found;
  DIR* dir = ::opendir(DirectoryPath().c_str());
  if (dir == nullptr) {
    Fail(errno == ENOENT ? kErrPathNotFound : OpenErrorCode(errno));
    return found;
  }
  while (dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    if (!MaskMatches(mask, entry->d_name)) continue;
    DirEntry item;
    item.name = entry->d_name;
    if (entry->d_type == DT_DIR) {
      item.directory = true;
    } else if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      struct stat st;
      item.directory = ::stat(PathOf(item.name).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    found.push_back(std::move(item));
  }
  ::closedir(dir);
  files.last_error = found.empty() ? kErrNotFound : 0;
  return found;
}

uint64_t FreeDiskSpace() {
  struct statvfs vfs;
  if (::statvfs(DirectoryPath().c_str(), &vfs) != 0) {
    Fail(OpenErrorCode(errno));
    return 0;
  }
  Succeed();
  return static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
}

uint32_t LargestFreeBlock() {
  // Memory is no limit here; the capacities are computed from this figure, so
  // it must let each reach its own bound: (2000000 - 50000) / 58 = 33620 > 2000
  // contacts a band, 2000000 / 16 = 125000 > 9000 database records, and the
  // converter's 2500 records at up to 780 bytes each. Well below 2^31, as the
  // capacity arithmetic is 32-bit signed.
  return 2000000;
}

std::string WorkingDirectory() {
  if (!files.working_directory.empty()) return files.working_directory;
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return ".";
  return buffer;
}

}  // namespace pc
