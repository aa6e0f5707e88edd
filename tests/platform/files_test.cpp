// DOS-style files: case-insensitive names, text lines, whole-file replacement
// that survives failures, record writes, masks and DOS error numbers.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files_internal.h"
#include "platform/pc.h"

namespace {

// These tests check the DOS-style file calls of pc against a real directory on disk. The fixture
// gives each test a fresh temporary directory, makes it the working directory of pc and removes it
// afterwards. Files are mostly planted and read back with standard streams, so what pc stores is
// checked without relying on pc itself; directory listings do go through pc::FindFiles. Error
// paths are reached by injecting a fault, given as a kind of operation, the number of the call to
// fail and an errno, and then comparing pc::LastIoError with the DOS number expected. Working
// directory and faults are shared state, so both are reset around each test.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X's in place, so this has to be a writable array and not a pointer to
    // a literal.
    char templ[] = "/tmp/qk_files_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
    pc::detail::SetWorkingDirectory(dir_);
    pc::detail::ClearFileFaults();
  }
  void TearDown() override {
    // A test that stops at a failed ASSERT skips its own clearing; doing it here keeps its fault
    // out of the next test.
    pc::detail::ClearFileFaults();
    pc::detail::SetWorkingDirectory("");
    std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }

  // Takes the name exactly as spelled and truncates a file already there. The temporary stream
  // closes at the end of the statement, so the bytes are readable on the next line. The name may
  // include a subdirectory, provided that exists.
  void Put(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
  }
  // A missing file also gives an empty string, so an empty result does not prove that the file
  // exists.
  std::string Get(const std::string& name) {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Lists directories and dot files too, which is how a leftover temporary shows up. The sort is
  // by byte value: '.' comes before capitals, capitals before small letters, so "test.432" follows
  // "TEST.PAR".
  std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (const pc::DirEntry& e : pc::FindFiles("*")) names.push_back(e.name);
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string dir_;
};

TEST_F(FilesTest, ExistingFileIsFoundInAnyCaseAndKeepsItsName) {
  Put("TEST.144", "old");
  EXPECT_TRUE(pc::FileExists("test.144"));
  EXPECT_EQ(pc::FileSize("Test.144"), 3u);
  std::string bytes;
  ASSERT_TRUE(pc::ReadWholeFile("test.144", bytes));
  EXPECT_EQ(bytes, "old");

  // Replacing and writing records go to the file on disk, never a twin.
  ASSERT_TRUE(pc::ReplaceFile("test.144", "new"));
  // Offset 3 is the end of "new", so this one byte is appended and the file becomes "new!".
  ASSERT_TRUE(pc::WriteRecordAt("tEsT.144", 3, "!", 1));
  // Succeeds on an existing file without truncating it; the contents are checked below.
  ASSERT_TRUE(pc::CreateEmptyFile("test.144"));
  EXPECT_EQ(Names(), std::vector<std::string>{"TEST.144"});
  EXPECT_EQ(Get("TEST.144"), "new!");

  // A new file takes the name as given.
  ASSERT_TRUE(pc::ReplaceFile("Mixed.Par", "x"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Mixed.Par", "TEST.144"}));
}

TEST_F(FilesTest, NamesThatLeaveTheDirectoryArePathNotFound) {
  // One name for each way out: the parent, a subdirectory, an absolute path, the two directory
  // entries themselves and no name at all.
  for (const char* name : {"../x", "sub/x", "/etc/passwd", ".", "..", ""}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(pc::ReplaceFile(name, "x"));
    EXPECT_EQ(pc::LastIoError(), 3);
    std::string bytes;
    EXPECT_FALSE(pc::ReadWholeFile(name, bytes));
    EXPECT_EQ(pc::LastIoError(), 3);
    EXPECT_FALSE(pc::WriteRecordAt(name, 0, "x", 1));
    EXPECT_EQ(pc::LastIoError(), 3);
  }
  // A refused write must not have created anything on the way.
  EXPECT_TRUE(Names().empty());
}

TEST_F(FilesTest, TextLinesReadBothLineEndsAndWriteCrLf) {
  struct Case {
    const char* bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},  // empty line kept, no final line end
      {"", {}},
      {"a\r\nb\r\n\x1A", {"a", "b"}},  // DOS end-of-file mark
      {"a\rb\n", {"a\rb"}},             // a lone CR is text
      {"a\n\rb\n\r", {"a", "b"}},        // LF CR, as some old editors wrote it
      {"a\n\r\n\rb", {"a", "", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    Put("T.TXT", c.bytes);
    // The old entry must vanish: ReadTextLines replaces the vector's contents and does not append
    // to them. For the empty file that means no lines at all.
    std::vector<std::string> lines{"stale"};
    ASSERT_TRUE(pc::ReadTextLines("t.txt", lines));
    EXPECT_EQ(lines, c.lines);
  }

  // Each line gets its CR LF, the last one included, and an empty line is the CR LF alone.
  ASSERT_TRUE(pc::WriteTextLines("OUT.TXT", {"one", "", "three"}));
  EXPECT_EQ(Get("OUT.TXT"), "one\r\n\r\nthree\r\n");
}

TEST_F(FilesTest, FailedReplaceLeavesOldFileAndNoTemporary) {
  // The fault is the nth call of this kind counted from the injection; dos_error is what
  // LastIoError must then give. The errno matters as well as the kind: a rename failing with EIO
  // gives 101, with EROFS 5.
  struct Case {
    const char* kind;
    int nth;
    int err;
    int dos_error;
  };
  const Case cases[] = {
      {"open", 1, EACCES, 5},    {"open", 1, EMFILE, 4},  {"write", 1, ENOSPC, 101}, {"write", 1, EDQUOT, 101},
      {"fsync", 1, EIO, 101},    {"rename", 1, EIO, 101}, {"rename", 1, EROFS, 5},
      {"fsync", 2, EIO, 101},  // the directory, after the rename: the new file stands
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " #" + std::to_string(c.nth) + " errno " + std::to_string(c.err));
    // Restores the old contents on every pass, since the last case leaves the new ones behind.
    Put("TEST.PAR", "old contents");
    pc::detail::InjectFileFault(c.kind, c.nth, c.err);
    EXPECT_FALSE(pc::ReplaceFile("test.par", "new contents"));
    // Clearing the faults leaves the last error alone, so it can still be read on the next line.
    pc::detail::ClearFileFaults();
    EXPECT_EQ(pc::LastIoError(), c.dos_error);
    // Only the directory flush has nth 2. By then the rename is done, so the call reports failure
    // although the new contents are in place.
    if (c.nth == 2) {
      EXPECT_EQ(Get("TEST.PAR"), "new contents");
      EXPECT_EQ(Names(), std::vector<std::string>{"TEST.PAR"});
      continue;
    }
    EXPECT_EQ(Get("TEST.PAR"), "old contents");
    // The listing includes hidden names, so a temporary left by the failed attempt would make this
    // fail.
    EXPECT_EQ(Names(), std::vector<std::string>{"TEST.PAR"});
  }
}

TEST_F(FilesTest, FaultCountsFromNowAndHitsOnlyTheNthCall) {
  Put("A.DAT", "x");
  // Each ReplaceFile here makes one rename, so the first call passes, the second fails and the
  // third passes again without the fault being cleared.
  pc::detail::InjectFileFault("rename", 2, EIO);
  EXPECT_TRUE(pc::ReplaceFile("A.DAT", "first"));
  EXPECT_FALSE(pc::ReplaceFile("A.DAT", "second"));
  EXPECT_EQ(pc::LastIoError(), 101);
  EXPECT_TRUE(pc::ReplaceFile("A.DAT", "third"));
  EXPECT_EQ(Get("A.DAT"), "third");
  // A successful call resets the error that the failed one set.
  EXPECT_EQ(pc::LastIoError(), 0);
}

TEST_F(FilesTest, WriteRecordAtWritesInPlaceAndReportsFailures) {
  ASSERT_TRUE(pc::WriteRecordAt("NEW.144", 0, "AAAA", 4));  // created when missing
  ASSERT_TRUE(pc::WriteRecordAt("NEW.144", 8, "CCCC", 4));  // beyond the end: a gap
  // Fills bytes 4 to 7, the gap left between the records at 0 and 8; the neighbours must stay as
  // they are.
  ASSERT_TRUE(pc::WriteRecordAt("NEW.144", 4, "BBBB", 4));
  EXPECT_EQ(Get("NEW.144"), "AAAABBBBCCCC");

  for (const char* kind : {"write", "fsync"}) {
    SCOPED_TRACE(kind);
    pc::detail::InjectFileFault(kind, 1, ENOSPC);
    EXPECT_FALSE(pc::WriteRecordAt("NEW.144", 12, "DDDD", 4));
    EXPECT_EQ(pc::LastIoError(), 101);
    pc::detail::ClearFileFaults();
  }
  // A file the write creates is not stored until its directory entry is on
  // disk too: a failure of that flush is a failed write.
  pc::detail::InjectFileFault("fsync", 2, EIO);
  // The first fsync is for the file's data and the second for the directory, so this call fails at
  // the second.
  EXPECT_FALSE(pc::WriteRecordAt("FRESH.144", 0, "EEEE", 4));
  EXPECT_EQ(pc::LastIoError(), 101);
  pc::detail::ClearFileFaults();
  pc::detail::InjectFileFault("open", 1, EACCES);
  EXPECT_FALSE(pc::WriteRecordAt("NEW.144", 0, "ZZZZ", 4));
  EXPECT_EQ(pc::LastIoError(), 5);
  // Compares the first three records only; the refused write at offset 0 must not have touched
  // them.
  EXPECT_EQ(Get("NEW.144").substr(0, 12), "AAAABBBBCCCC");
}

TEST_F(FilesTest, ReadErrorsAndMissingFiles) {
  std::string bytes;
  EXPECT_FALSE(pc::ReadWholeFile("NONE.DAT", bytes));
  EXPECT_EQ(pc::LastIoError(), 2);
  EXPECT_FALSE(pc::FileExists("NONE.DAT"));
  // The size of a missing file is 0, the same as for an empty one; FileExists tells the two apart.
  EXPECT_EQ(pc::FileSize("NONE.DAT"), 0u);

  Put("R.DAT", "data");
  pc::detail::InjectFileFault("read", 1, EIO);
  EXPECT_FALSE(pc::ReadWholeFile("R.DAT", bytes));
  EXPECT_EQ(pc::LastIoError(), 100);
  std::vector<std::string> lines;
  // A fault is used up by the call it hits, so the second reader needs its own. Read failures give
  // 100 where write failures give 101.
  pc::detail::InjectFileFault("read", 1, EIO);
  EXPECT_FALSE(pc::ReadTextLines("R.DAT", lines));
  EXPECT_EQ(pc::LastIoError(), 100);

  // A directory does not count as a file, but its name is taken: reading or replacing it is
  // refused with 5, not reported as not found.
  ASSERT_EQ(mkdir((dir_ + "/SUB.DAT").c_str(), 0755), 0);
  EXPECT_FALSE(pc::FileExists("SUB.DAT"));
  EXPECT_FALSE(pc::ReadWholeFile("sub.dat", bytes));
  EXPECT_EQ(pc::LastIoError(), 5);
  EXPECT_FALSE(pc::ReplaceFile("sub.dat", "x"));
  EXPECT_EQ(pc::LastIoError(), 5);
}

TEST_F(FilesTest, CreateEmptyFileLeavesAnExistingFileAlone) {
  Put("CALL_LOC.DAT", "keep");
  ASSERT_TRUE(pc::CreateEmptyFile("call_loc.dat"));
  EXPECT_EQ(Get("CALL_LOC.DAT"), "keep");
  ASSERT_TRUE(pc::CreateEmptyFile("TEST.NOT"));
  EXPECT_TRUE(pc::FileExists("TEST.NOT"));
  EXPECT_EQ(pc::FileSize("TEST.NOT"), 0u);
}

TEST_F(FilesTest, FindFilesMatchesDosMasks) {
  // Mixes upper and lower case, a name without an extension and a hidden one, so that each mask
  // below has something to leave out or to take in.
  for (const char* name : {"TEST.144", "test.432", "TEST.PAR", "OTHER.PAR", "README", ".hidden"}) Put(name, "");
  ASSERT_EQ(mkdir((dir_ + "/LOGS.PAR").c_str(), 0755), 0);
  struct Case {
    const char* mask;
    std::vector<std::string> names;
  };
  // Masks ignore case, and '?' stands for one character: "TEST.?44" takes TEST.144 but not
  // test.432. "*.*" takes every entry, even README, which has no dot.
  const Case cases[] = {
      {"*.par", {"LOGS.PAR", "OTHER.PAR", "TEST.PAR"}},
      {"TEST.?44", {"TEST.144"}},
      {"test.*", {"TEST.144", "TEST.PAR", "test.432"}},
      {"README.*", {"README"}},  // "NAME.*" takes a name without extension
      {"*.*", {".hidden", "LOGS.PAR", "OTHER.PAR", "README", "TEST.144", "TEST.PAR", "test.432"}},
      {"T??T.1*", {"TEST.144"}},
      {"*.SET", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    std::vector<std::string> names;
    for (const pc::DirEntry& e : pc::FindFiles(c.mask)) {
      names.push_back(e.name);
      EXPECT_EQ(e.directory, e.name == "LOGS.PAR");
    }
    // The order in which FindFiles returns entries is not part of the check; the expected lists
    // are in byte order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.names);
  }
}

TEST_F(FilesTest, ReplaceKeepsPermissionsAndDiskFiguresAreSane) {
  Put("P.DAT", "x");
  // The replacement is a new file renamed over the old one, so the mode has to be carried across
  // or a private file could become readable to others.
  ASSERT_EQ(chmod((dir_ + "/P.DAT").c_str(), 0600), 0);
  ASSERT_TRUE(pc::ReplaceFile("P.DAT", "y"));
  struct stat st;
  ASSERT_EQ(stat((dir_ + "/P.DAT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  EXPECT_EQ(pc::WorkingDirectory(), dir_);
  EXPECT_GT(pc::FreeDiskSpace(), 0u);
  // Every capacity reaches its bound: 2000 contacts, 9000 database records.
  EXPECT_GE((static_cast<int32_t>(pc::LargestFreeBlock()) - 50000) / 58, 2000);
  // This needs 9000 * 16 = 144000 bytes. The check above needs more: 2000 * 58 + 50000 = 166000.
  EXPECT_GE(pc::LargestFreeBlock() / 16, 9000u);
}

// Opening a FIFO would wait for a writer for ever, and a device could be
// read without end: only regular files are files.
TEST_F(FilesTest, OnlyRegularFilesAreReadOrWrittenAndNothingWaits) {
  ASSERT_EQ(mkfifo((dir_ + "/TEST.PAR").c_str(), 0644), 0);
  // /dev/zero never reaches an end when read, and /dev/null would accept a write and lose it, so a
  // link to either has to be refused as well.
  ASSERT_EQ(symlink("/dev/zero", (dir_ + "/TEST.144").c_str()), 0);
  ASSERT_EQ(symlink("/dev/null", (dir_ + "/TEST.432").c_str()), 0);
  for (const char* name : {"test.par", "TEST.144", "TEST.432"}) {
    SCOPED_TRACE(name);
    std::string bytes;
    std::vector<std::string> lines;
    EXPECT_FALSE(pc::ReadWholeFile(name, bytes));
    EXPECT_EQ(pc::LastIoError(), 5);
    EXPECT_FALSE(pc::ReadTextLines(name, lines));
    EXPECT_EQ(pc::LastIoError(), 5);
    EXPECT_FALSE(pc::WriteRecordAt(name, 0, "REC", 3));
    EXPECT_EQ(pc::LastIoError(), 5);
    EXPECT_FALSE(pc::ReplaceFile(name, "new"));
    EXPECT_EQ(pc::LastIoError(), 5);
  }
  struct stat st;
  // lstat looks at the entry itself; the FIFO must still be there and not replaced by a regular
  // file.
  ASSERT_EQ(lstat((dir_ + "/TEST.PAR").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(Names(), (std::vector<std::string>{"TEST.144", "TEST.432", "TEST.PAR"}));

  // A file far larger than any of the programs' is refused, not swallowed.
  const int fd = open((dir_ + "/HUGE.144").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  // Sets the size to 16 MiB plus one byte, 16777217, without writing any data.
  ASSERT_EQ(ftruncate(fd, (off_t{16} << 20) + 1), 0);
  close(fd);
  std::string bytes;
  EXPECT_FALSE(pc::ReadWholeFile("HUGE.144", bytes));
  EXPECT_EQ(pc::LastIoError(), 100);
  EXPECT_TRUE(bytes.empty());
}

// A disk that fills up in the middle of a record must not leave part of it:
// the next reader would find a size that is no multiple of the record.
TEST_F(FilesTest, AFailedRecordWriteLeavesTheFileAsItWas) {
  // Two whole records of 58 bytes, 116 in all.
  const std::string old_file = std::string(58, 'A') + std::string(58, 'B');
  struct Case {
    const char* kind;
    uint64_t offset;
  };
  // Offset 116 appends a record, 58 and 0 overwrite one, and 87 starts inside the second record
  // and ends at 145, past the old end. So a failed write has to put back both the overwritten
  // bytes and the old length.
  const Case cases[] = {{"short", 116}, {"short", 58}, {"short", 87}, {"write", 116}, {"fsync", 116}, {"fsync", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " at " + std::to_string(c.offset));
    Put("TEST.144", old_file);
    pc::detail::InjectFileFault(c.kind, 1, ENOSPC);
    // The temporary string lives until the whole statement ends, so its data() stays valid during
    // the call.
    EXPECT_FALSE(pc::WriteRecordAt("TEST.144", c.offset, std::string(58, 'C').data(), 58));
    pc::detail::ClearFileFaults();
    EXPECT_EQ(pc::LastIoError(), 101);
    EXPECT_EQ(Get("TEST.144"), old_file);
  }
  // A file the failed write created is left empty, never torn.
  pc::detail::InjectFileFault("short", 1, ENOSPC);
  EXPECT_FALSE(pc::WriteRecordAt("TEST.432", 0, std::string(58, 'C').data(), 58));
  pc::detail::ClearFileFaults();
  EXPECT_EQ(Get("TEST.432"), "");
}

// Both kinds of write go through a link: the link stays, its target changes,
// in the target's own directory.
TEST_F(FilesTest, LinksAreFollowedByRecordAndWholeFileWrites) {
  ASSERT_EQ(mkdir((dir_ + "/store").c_str(), 0755), 0);
  Put("store/REAL.144", "AAAA");
  // A relative target counts from the directory holding the link, whatever the current directory
  // of the process is.
  ASSERT_EQ(symlink("store/REAL.144", (dir_ + "/TEST.144").c_str()), 0);
  ASSERT_EQ(symlink((dir_ + "/store/NEW.PAR").c_str(), (dir_ + "/TEST.PAR").c_str()), 0);  // dangling, absolute

  ASSERT_TRUE(pc::WriteRecordAt("test.144", 4, "BBBB", 4));
  EXPECT_EQ(Get("store/REAL.144"), "AAAABBBB");
  ASSERT_TRUE(pc::ReplaceFile("TEST.144", "CCCCDDDD"));
  ASSERT_TRUE(pc::ReplaceFile("TEST.PAR", "contest"));
  for (const char* link : {"TEST.144", "TEST.PAR"}) {
    struct stat st;
    // stat would follow the link and describe the target; lstat shows whether the link itself
    // survived.
    ASSERT_EQ(lstat((dir_ + "/" + link).c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode)) << link;
  }
  EXPECT_EQ(Get("store/REAL.144"), "CCCCDDDD");
  EXPECT_EQ(Get("store/NEW.PAR"), "contest");
  EXPECT_EQ(Names(), (std::vector<std::string>{"TEST.144", "TEST.PAR", "store"}));
  std::vector<std::string> stored;
  for (const pc::DirEntry& e : pc::FindFiles("*")) stored.push_back(e.name);
  EXPECT_EQ(std::count_if(stored.begin(), stored.end(), [](const std::string& n) { return n[0] == '.'; }), 0);
}

// Gives the number of a process that has just ended. The kernel may hand it out again later, so it
// is good for immediate use only.
pid_t DeadPid() {
  const pid_t child = fork();
  // _exit skips the exit handlers and stream flushing that the child inherited from the test
  // program.
  if (child == 0) _exit(0);
  // Reaping matters: until then the child is a zombie and its number still counts as an existing
  // process.
  waitpid(child, nullptr, 0);
  return child;
}

TEST_F(FilesTest, StaleTemporariesOfDeadProgramsAreRemoved) {
  const std::string dead = std::to_string(DeadPid());
  // The parent started this test program and is normally still running, which makes it a live
  // process other than our own.
  const std::string alive = std::to_string(getppid());
  const std::string mine = std::to_string(getpid());
  const std::vector<std::string> kept = {
      ".TEST.PAR.tmp" + alive + "-0",  // its program is still writing it
      ".TEST.PAR.tmp" + mine + "-2",   // ours
      "TEST.PAR.tmp" + dead + "-0",    // not of our naming: not hidden
      ".TEST.PAR.tmp" + dead,          // nor without a serial
      ".TEST.PAR.tmpX" + dead + "-1",
      ".TEST.lock",
      "TEST.PAR",
  };
  for (const std::string& name : kept) Put(name, "x");
  Put(".TEST.PAR.tmp" + dead + "-0", "half");
  // The serial may have more than one digit.
  Put(".TEST.144.tmp" + dead + "-17", "half");
  // Fits the naming and has a dead owner, but it is a directory, so it must stay and is not
  // counted.
  ASSERT_EQ(mkdir((dir_ + "/.DIR.tmp" + dead + "-3").c_str(), 0755), 0);

  EXPECT_EQ(pc::RemoveStaleTemporaryFiles(), 2);
  std::vector<std::string> want = kept;
  want.push_back(".DIR.tmp" + dead + "-3");
  std::sort(want.begin(), want.end());
  EXPECT_EQ(Names(), want);
}

// What another program sees of the lock: run in a child process.
int LockInChild(const std::string& contest, int& holder) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    int pid = 0;
    const int result = static_cast<int>(pc::LockContest(contest, pid));
    [[maybe_unused]] ssize_t n = write(fds[1], &pid, sizeof pid);
    _exit(result);
  }
  // With the parent's write end closed, a child that dies before writing gives end of file instead
  // of a read that waits for ever; holder then stays -1.
  close(fds[1]);
  holder = -1;
  [[maybe_unused]] ssize_t n = read(fds[0], &holder, sizeof holder);
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(FilesTest, OneProgramHoldsAContestUntilItEnds) {
  int holder = -1;
  ASSERT_EQ(pc::LockContest("TEST", holder), pc::ContestLock::kTaken);
  // The lock file holds the owner's process number in decimal and a line feed.
  EXPECT_EQ(Get(".TEST.lock"), std::to_string(getpid()) + "\n");

  EXPECT_EQ(LockInChild("TEST", holder), static_cast<int>(pc::ContestLock::kHeldElsewhere));
  EXPECT_EQ(holder, getpid());
  EXPECT_EQ(LockInChild("OTHER", holder), static_cast<int>(pc::ContestLock::kTaken));
  // The child that held OTHER is gone: so is its lock.
  EXPECT_EQ(LockInChild("OTHER", holder), static_cast<int>(pc::ContestLock::kTaken));

  pc::detail::ReleaseContestLock();
  // The child can take the lock only because the parent released it, and by ending it frees the
  // lock again.
  EXPECT_EQ(LockInChild("TEST", holder), static_cast<int>(pc::ContestLock::kTaken));

  pc::detail::InjectFileFault("open", 1, EROFS);
  // A lock file that cannot be opened is kFailed, kept apart from kHeldElsewhere, and LastIoError
  // says why.
  EXPECT_EQ(pc::LockContest("TEST", holder), pc::ContestLock::kFailed);
  EXPECT_EQ(pc::LastIoError(), 5);
  pc::detail::ClearFileFaults();
  pc::detail::ReleaseContestLock();
}

TEST_F(FilesTest, AWritableFolderIsToldBeforeAnythingIsWritten) {
  EXPECT_TRUE(pc::DirectoryWritable());
  EXPECT_TRUE(Names().empty());  // the probe is gone
  for (int err : {EROFS, EACCES}) {
    // The probe has to open a file, so a failing open stands in for a read-only disk or a folder
    // without write permission.
    pc::detail::InjectFileFault("open", 1, err);
    EXPECT_FALSE(pc::DirectoryWritable());
    EXPECT_EQ(pc::LastIoError(), 5);
    pc::detail::ClearFileFaults();
  }
}

}  // namespace
