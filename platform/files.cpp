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
// one, never a half-written one. A record write is pwrite + fdatasync; when
// it fails, the file is put back as it was (cut to its old size, the bytes it
// overwrote written back), so a full disk never leaves a torn record.
//
// Only regular files are read or written: every open is non-blocking (a FIFO
// standing where a file belongs must not hang the program) and anything else
// is "access denied". A read takes at most the size the file had at open and
// never more than kMaxFileBytes. A symbolic link is followed on every path: a
// record write goes through it and a whole-file write replaces its target, in
// the target's own directory.
//
// Fault seam: every system call that can fail with an I/O meaning goes through
// one of the Sys* wrappers below, each counting calls of its kind, so a test
// can make the nth open/read/write/fsync/rename fail with a chosen errno.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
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
// A "short" fault writes half of what one write call was given, as a disk
// that fills up mid-record does, and fails the call after it.
enum FaultKind { kFaultOpen, kFaultRead, kFaultWrite, kFaultFsync, kFaultRename, kFaultShort, kFaultKinds };
constexpr const char* kFaultKindNames[kFaultKinds] = {"open", "read", "write", "fsync", "rename", "short"};

// Far above the largest real file of the programs (a full band log is
// 116 KB), so that a link to an endless device or a runaway file cannot grow
// the process without bound.
constexpr uint64_t kMaxFileBytes = uint64_t{16} << 20;

// The hidden name of a whole-file write's temporary: ".NAME.tmpPID-SERIAL".
constexpr const char kTempInfix[] = ".tmp";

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
  // The contest lock's descriptor, held for the run (-1 = none).
  int lock_fd = -1;
  // Off only in tests that write thousands of files and test no durability.
  std::atomic<bool> flushes{true};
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
    if (size > 1 && FaultHits(kFaultShort)) {
      const int err = errno;
      const size_t half = size / 2;
      const ssize_t n = offset >= 0 ? ::pwrite(fd, p, half, offset) : ::write(fd, p, half);
      (void)n;
      errno = err;
      return false;
    }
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
  if (!files.flushes.load(std::memory_order_relaxed)) return true;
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

// Opens path without blocking and keeps it only when it is a regular file;
// -1 with the DOS error left in code otherwise. st gets the file's state.
int OpenRegular(const std::string& path, int flags, struct stat& st, int& code) {
  int fd = SysOpen(path, flags | O_NONBLOCK);
  if (fd < 0) {
    code = OpenErrorCode(errno);
    return -1;
  }
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    code = kErrAccessDenied;
    return -1;
  }
  // Reads and writes of a regular file never block; the flag only had to
  // keep the open itself from waiting.
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? std::string("/") : path.substr(0, slash);
}

// The file a whole-file write must replace: path itself, or the final target
// of the symbolic links it names (which need not exist yet).
std::string FollowLinks(std::string path) {
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char target[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
    if (n <= 0) return path;
    target[n] = '\0';
    path = target[0] == '/' ? std::string(target) : DirectoryOf(path) + "/" + target;
  }
  return path;  // a loop: the rename below fails on it like any bad path
}

// Makes a new or renamed directory entry durable.
bool SyncDirectory(const std::string& directory = DirectoryPath()) {
  int fd = SysOpen(directory, O_RDONLY | O_DIRECTORY);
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

void SetDiskFlushes(bool on) { files.flushes.store(on, std::memory_order_relaxed); }

void ReleaseContestLock() {
  CloseQuietly(files.lock_fd);
  files.lock_fd = -1;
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
  struct stat st;
  int code = 0;
  int fd = OpenRegular(PathOf(ResolveName(name)), O_RDONLY, st, code);
  if (fd < 0) return Fail(code);
  const uint64_t size = static_cast<uint64_t>(st.st_size);
  if (size > kMaxFileBytes) {
    ::close(fd);
    return Fail(kErrRead);
  }
  // What was there at open: a file that grows meanwhile adds nothing.
  bytes.resize(static_cast<size_t>(size));
  size_t have = 0;
  while (have < bytes.size()) {
    ssize_t n = SysRead(fd, bytes.data() + have, bytes.size() - have);
    if (n < 0) {
      ::close(fd);
      bytes.clear();
      return Fail(kErrRead);
    }
    if (n == 0) break;  // cut short meanwhile: what it still holds
    have += static_cast<size_t>(n);
  }
  bytes.resize(have);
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
  // A line ends at LF, with a CR before it (CR LF) or, in a file whose first
  // line end is LF CR, with the CR after it; any other CR is text.
  const size_t first_lf = bytes.find('\n');
  const bool lf_cr = first_lf != std::string::npos && first_lf + 1 < end && bytes[first_lf + 1] == '\r' &&
                     (first_lf == 0 || bytes[first_lf - 1] != '\r');
  size_t start = 0;
  while (start < end) {
    size_t lf = bytes.find('\n', start);
    if (lf == std::string::npos || lf >= end) lf = end;
    size_t stop = lf;
    if (!lf_cr && stop > start && bytes[stop - 1] == '\r') --stop;
    lines.emplace_back(bytes, start, stop - start);
    start = lf + 1;
    if (lf_cr && start < end && bytes[start] == '\r') ++start;
  }
  return Succeed();
}

bool ReplaceFile(const std::string& name, const std::string& bytes) {
  if (!ValidName(name)) return Fail(kErrPathNotFound);
  const std::string target_path = FollowLinks(PathOf(ResolveName(name)));
  const std::string target_dir = DirectoryOf(target_path);
  const std::string target = target_path.substr(target_path.rfind('/') + 1);

  // Keep the old file's permission bits on the new one.
  struct stat old_st;
  const bool had_old = ::stat(target_path.c_str(), &old_st) == 0;
  if (had_old && !S_ISREG(old_st.st_mode)) return Fail(kErrAccessDenied);

  // A hidden name that no DOS mask of the programs would pick up.
  std::string temp_path;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    unsigned serial = files.temp_counter.fetch_add(1, std::memory_order_relaxed);
    temp_path = target_dir + "/." + target + kTempInfix + std::to_string(::getpid()) + "-" + std::to_string(serial);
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
  if (!SyncDirectory(target_dir)) return Fail(WriteErrorCode(errno));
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
  struct stat st;
  int code = 0;
  int fd = OpenRegular(PathOf(created ? name : on_disk), O_RDWR | O_CREAT, st, code);
  if (fd < 0) return Fail(code);
  // What the write may spoil: the bytes it overwrites and the old end.
  const uint64_t old_size = static_cast<uint64_t>(st.st_size);
  std::string overwritten;
  if (offset < old_size) {
    overwritten.resize(static_cast<size_t>(std::min<uint64_t>(size, old_size - offset)));
    const ssize_t n = ::pread(fd, overwritten.data(), overwritten.size(), static_cast<off_t>(offset));
    overwritten.resize(n > 0 ? static_cast<size_t>(n) : 0);
  }
  if (!SysWriteAll(fd, data, size, static_cast<int64_t>(offset)) || !SysFsync(fd, true)) {
    const int err = errno;
    // Put the file back as it was, so the next reader finds whole records.
    if (!overwritten.empty()) {
      [[maybe_unused]] ssize_t n = ::pwrite(fd, overwritten.data(), overwritten.size(), static_cast<off_t>(offset));
    }
    if (offset + size > old_size) {
      [[maybe_unused]] int r = ::ftruncate(fd, static_cast<off_t>(old_size));
    }
    ::fdatasync(fd);
    ::close(fd);
    return Fail(WriteErrorCode(err));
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

ContestLock LockContest(const std::string& contest, int& holder_pid) {
  holder_pid = 0;
  const std::string name = "." + contest + ".lock";
  if (!ValidName(contest) || !ValidName(name)) {
    Fail(kErrPathNotFound);
    return ContestLock::kFailed;
  }
  detail::ReleaseContestLock();
  struct stat st;
  int code = 0;
  const int fd = OpenRegular(PathOf(ResolveName(name)), O_RDWR | O_CREAT, st, code);
  if (fd < 0) {
    Fail(code);
    return ContestLock::kFailed;
  }
  int locked;
  do {
    locked = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    const bool held = errno == EWOULDBLOCK;
    // The holder wrote its process number there.
    char text[24] = {};
    if (held && ::pread(fd, text, sizeof text - 1, 0) > 0) holder_pid = std::atoi(text);
    ::close(fd);
    Fail(kErrAccessDenied);
    return held ? ContestLock::kHeldElsewhere : ContestLock::kFailed;
  }
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] ssize_t n = ::pwrite(fd, pid.data(), pid.size(), 0);
  }
  files.lock_fd = fd;
  Succeed();
  return ContestLock::kTaken;
}

bool DirectoryWritable() {
  const std::string probe = PathOf(".quokalog-probe-" + std::to_string(::getpid()));
  const int fd = SysOpen(probe, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK, 0600);
  if (fd < 0) return Fail(OpenErrorCode(errno));
  ::close(fd);
  ::unlink(probe.c_str());
  return Succeed();
}

int RemoveStaleTemporaryFiles() {
  DIR* dir = ::opendir(DirectoryPath().c_str());
  if (dir == nullptr) return 0;
  std::vector<std::string> stale;
  while (dirent* entry = ::readdir(dir)) {
    // ".NAME.tmpPID-SERIAL", NAME not empty.
    const std::string name = entry->d_name;
    if (name.size() < 2 || name[0] != '.') continue;
    const size_t infix = name.rfind(kTempInfix);
    if (infix == std::string::npos || infix < 2) continue;
    const std::string tail = name.substr(infix + std::strlen(kTempInfix));
    const size_t dash = tail.find('-');
    if (dash == 0 || dash == std::string::npos || dash + 1 == tail.size() || dash > 9) continue;
    if (tail.find_first_not_of("0123456789-") != std::string::npos || tail.find('-', dash + 1) != std::string::npos) {
      continue;
    }
    const long pid = std::strtol(tail.c_str(), nullptr, 10);
    if (pid <= 0 || pid == ::getpid()) continue;
    // A process that is still there (or that we may not signal) may still
    // be writing it.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    stale.push_back(name);
  }
  ::closedir(dir);
  int removed = 0;
  for (const std::string& name : stale) {
    struct stat st;
    if (::lstat(PathOf(name).c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(PathOf(name).c_str()) == 0) {
      ++removed;
    }
  }
  return removed;
}

std::string WorkingDirectory() {
  if (!files.working_directory.empty()) return files.working_directory;
  char buffer[PATH_MAX];
  if (::getcwd(buffer, sizeof buffer) == nullptr) return ".";
  return buffer;
}

}  // namespace pc
