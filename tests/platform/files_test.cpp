// DOS-style files: case-insensitive names, text lines, whole-file replacement
// that survives failures, record writes, masks and DOS error numbers.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/files_internal.h"
#include "platform/pc.h"

namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char templ[] = "/tmp/qk_files_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
    pc::detail::SetWorkingDirectory(dir_);
    pc::detail::ClearFileFaults();
  }
  void TearDown() override {
    pc::detail::ClearFileFaults();
    pc::detail::SetWorkingDirectory("");
    std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }

  void Put(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << bytes;
  }
  std::string Get(const std::string& name) {
    std::ifstream in(dir_ + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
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
  ASSERT_TRUE(pc::WriteRecordAt("tEsT.144", 3, "!", 1));
  ASSERT_TRUE(pc::CreateEmptyFile("test.144"));
  EXPECT_EQ(Names(), std::vector<std::string>{"TEST.144"});
  EXPECT_EQ(Get("TEST.144"), "new!");

  // A new file takes the name as given.
  ASSERT_TRUE(pc::ReplaceFile("Mixed.Par", "x"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"Mixed.Par", "TEST.144"}));
}

TEST_F(FilesTest, NamesThatLeaveTheDirectoryArePathNotFound) {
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    Put("T.TXT", c.bytes);
    std::vector<std::string> lines{"stale"};
    ASSERT_TRUE(pc::ReadTextLines("t.txt", lines));
    EXPECT_EQ(lines, c.lines);
  }

  ASSERT_TRUE(pc::WriteTextLines("OUT.TXT", {"one", "", "three"}));
  EXPECT_EQ(Get("OUT.TXT"), "one\r\n\r\nthree\r\n");
}

TEST_F(FilesTest, FailedReplaceLeavesOldFileAndNoTemporary) {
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
    Put("TEST.PAR", "old contents");
    pc::detail::InjectFileFault(c.kind, c.nth, c.err);
    EXPECT_FALSE(pc::ReplaceFile("test.par", "new contents"));
    pc::detail::ClearFileFaults();
    EXPECT_EQ(pc::LastIoError(), c.dos_error);
    if (c.nth == 2) {
      EXPECT_EQ(Get("TEST.PAR"), "new contents");
      EXPECT_EQ(Names(), std::vector<std::string>{"TEST.PAR"});
      continue;
    }
    EXPECT_EQ(Get("TEST.PAR"), "old contents");
    EXPECT_EQ(Names(), std::vector<std::string>{"TEST.PAR"});
  }
}

TEST_F(FilesTest, FaultCountsFromNowAndHitsOnlyTheNthCall) {
  Put("A.DAT", "x");
  pc::detail::InjectFileFault("rename", 2, EIO);
  EXPECT_TRUE(pc::ReplaceFile("A.DAT", "first"));
  EXPECT_FALSE(pc::ReplaceFile("A.DAT", "second"));
  EXPECT_EQ(pc::LastIoError(), 101);
  EXPECT_TRUE(pc::ReplaceFile("A.DAT", "third"));
  EXPECT_EQ(Get("A.DAT"), "third");
  EXPECT_EQ(pc::LastIoError(), 0);
}

TEST_F(FilesTest, WriteRecordAtWritesInPlaceAndReportsFailures) {
  ASSERT_TRUE(pc::WriteRecordAt("NEW.144", 0, "AAAA", 4));  // created when missing
  ASSERT_TRUE(pc::WriteRecordAt("NEW.144", 8, "CCCC", 4));  // beyond the end: a gap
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
  EXPECT_FALSE(pc::WriteRecordAt("FRESH.144", 0, "EEEE", 4));
  EXPECT_EQ(pc::LastIoError(), 101);
  pc::detail::ClearFileFaults();
  pc::detail::InjectFileFault("open", 1, EACCES);
  EXPECT_FALSE(pc::WriteRecordAt("NEW.144", 0, "ZZZZ", 4));
  EXPECT_EQ(pc::LastIoError(), 5);
  EXPECT_EQ(Get("NEW.144").substr(0, 12), "AAAABBBBCCCC");
}

TEST_F(FilesTest, ReadErrorsAndMissingFiles) {
  std::string bytes;
  EXPECT_FALSE(pc::ReadWholeFile("NONE.DAT", bytes));
  EXPECT_EQ(pc::LastIoError(), 2);
  EXPECT_FALSE(pc::FileExists("NONE.DAT"));
  EXPECT_EQ(pc::FileSize("NONE.DAT"), 0u);

  Put("R.DAT", "data");
  pc::detail::InjectFileFault("read", 1, EIO);
  EXPECT_FALSE(pc::ReadWholeFile("R.DAT", bytes));
  EXPECT_EQ(pc::LastIoError(), 100);
  std::vector<std::string> lines;
  pc::detail::InjectFileFault("read", 1, EIO);
  EXPECT_FALSE(pc::ReadTextLines("R.DAT", lines));
  EXPECT_EQ(pc::LastIoError(), 100);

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
  for (const char* name : {"TEST.144", "test.432", "TEST.PAR", "OTHER.PAR", "README", ".hidden"}) Put(name, "");
  ASSERT_EQ(mkdir((dir_ + "/LOGS.PAR").c_str(), 0755), 0);
  struct Case {
    const char* mask;
    std::vector<std::string> names;
  };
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
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.names);
  }
}

TEST_F(FilesTest, ReplaceKeepsPermissionsAndDiskFiguresAreSane) {
  Put("P.DAT", "x");
  ASSERT_EQ(chmod((dir_ + "/P.DAT").c_str(), 0600), 0);
  ASSERT_TRUE(pc::ReplaceFile("P.DAT", "y"));
  struct stat st;
  ASSERT_EQ(stat((dir_ + "/P.DAT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  EXPECT_EQ(pc::WorkingDirectory(), dir_);
  EXPECT_GT(pc::FreeDiskSpace(), 0u);
  // Every capacity reaches its bound: 2000 contacts, 9000 database records.
  EXPECT_GE((static_cast<int32_t>(pc::LargestFreeBlock()) - 50000) / 58, 2000);
  EXPECT_GE(pc::LargestFreeBlock() / 16, 9000u);
}

}  // namespace
