// The converter's road from start to the saved EDI file, and every way off
// it: missing files, refused names, the overwrite question, the abort from
// the form, a log too long, I/O errors; and the batch road for scripts.
#include "converter/flow.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "converter/header_fields.h"
#include "tests/converter/converter_fixture.h"

namespace {

// Drives the converter by typed keys on a simulated screen, or through Batch without a screen, and
// judges each run by its last message, its exit code and the files left behind. An interactive run
// asks for the log name, then the EDI name, then perhaps whether to overwrite, and then shows the
// header form; the EDI file is written only once the form is finished. The loops over interactive
// cases call ResetConverterState and make a new harness each time, because the converter's state
// outlives a run.
class Flow : public ConverterTest {
 protected:
  void WriteLog(const std::string& name = "CUP.144") {
    Contact a;
    Contact b;
    b.serial = 2;
    b.call = "OE1XYZ";
    b.locator = "JN88AA";
    b.points = 250;
    h.WriteFile(name, LogBytes(std::vector<Contact>{a, b}));
  }
  void TypeLine(const std::string& text) {
    h.Type(text);
    h.Key(key::kEnter);
  }
  // From the contest name straight to the end: Up to remark 3, Enter, Y.
  void FinishForm() {
    // Up on the first field wraps round to the last one, which avoids walking through the pick
    // lists.
    h.Key(key::kUp);
    h.Key(key::kEnter);
    h.Key('Y');
  }
  bool ScreenShows(const std::string& text) const { return h.ScreenText().find(text) != std::string::npos; }
};

TEST_F(Flow, ConvertsAndSaysWhereTheFileIs) {
  WriteLog();
  StartInteractive();
  EXPECT_TRUE(ScreenShows(" ARCHIVED FILES "));
  EXPECT_TRUE(ScreenShows(" LOG-TO-EDI CONVERTOR v 1.0 "));
  EXPECT_TRUE(ScreenShows("CUP.144"));
  EXPECT_TRUE(ScreenShows("Enter file name (max. 8 char) : "));
  TypeLine("cup.144");
  EXPECT_TRUE(ScreenShows("Enter name of the new edi-file: "));
  TypeLine("cup");   // no extension is added
  EXPECT_TRUE(ScreenShows("CTest name :"));
  FinishForm();
  ASSERT_FALSE(h.Running());
  EXPECT_EQ(h.ExitCode(), 0);
  EXPECT_EQ(h.RowText(1), "EDI-log saved in CUP file...");
  EXPECT_EQ(converter.farewell, "EDI-log saved in CUP file...");
  // The file is stored under the name as typed, in small letters, although the farewell shows it
  // in capitals.
  ASSERT_TRUE(h.FileExists("cup"));
  const std::string edi = h.ReadFile("cup");
  ExpectValidEdi(edi);
  const std::vector<std::string> lines = CrLfLines(edi);
  EXPECT_EQ(lines.back(), "261226;1405;OE1XYZ;1;59;002;59;001;;JN88AA;250;;N;N;");
  // Two records follow the heading, so it is the third line from the end.
  EXPECT_EQ(lines[lines.size() - 3], "[QSORecords;2]");
}

TEST_F(Flow, PromptsStandBelowTheFileList) {
  WriteLog();
  StartInteractive();
  // Two files: one list row, so the list returns row 8 and the prompts stand
  // on rows 8 and 9 of the converter window's inside (screen rows 10, 11).
  EXPECT_EQ(h.Text(7, 10, 32), "Enter file name (max. 8 char) : ");
  EXPECT_EQ(h.CursorRow(), 10);
  // The prompt starts in column 7 and is 32 characters long, so typing begins in column 39.
  EXPECT_EQ(h.CursorColumn(), 39);
  EXPECT_EQ(h.Char(2, 2), 201);
  EXPECT_EQ(h.Char(79, 14), 188);
}

TEST_F(Flow, EndingsBeforeTheForm) {
  struct Case {
    const char* name;
    std::string log, edi;
    const char* line;
  };
  // Names are matched without regard to case: cup.144, EU_cty.dat and logs are refused although
  // the entries on disk are in capitals. header.dat is refused even though no such file exists in
  // these runs. The message repeats the name as typed, so an empty one leaves two spaces.
  const Case cases[] = {
      {"log missing", "NONE.144", "", "File NONE.144 missing - program terminated!"},
      {"log name empty", "", "", "Invalid file name  - program terminated!"},
      {"log name a path", "../CUP.144", "", "Invalid file name ../CUP.144 - program terminated!"},
      {"log name dot dot", "..", "", "Invalid file name .. - program terminated!"},
      {"log name a directory", "LOGS", "", "Invalid file name LOGS - program terminated!"},
      {"EDI name empty", "CUP.144", "", "Invalid file name  - program terminated!"},
      {"EDI name a path", "CUP.144", "/etc/passwd", "Invalid file name /etc/passwd - program terminated!"},
      {"EDI name the log itself", "CUP.144", "cup.144", "Invalid file name cup.144 - program terminated!"},
      {"EDI name the header file", "CUP.144", "header.dat", "Invalid file name header.dat - program terminated!"},
      {"EDI name the country file", "CUP.144", "EU_cty.dat", "Invalid file name EU_cty.dat - program terminated!"},
      {"EDI name a directory", "CUP.144", "logs", "Invalid file name logs - program terminated!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetConverterState();
    pc::harness::Harness run;
    run.WriteFile(kCountryFileName, kTestCountryFile);
    // Holds the country file's bytes, despite the name, to show after the run that they have not
    // changed.
    const std::string log = run.ReadFile(kCountryFileName);
    run.WriteFile("CUP.144", LogBytes(std::vector<Contact>{Contact{}}));
    ASSERT_EQ(::mkdir(run.Path("LOGS").c_str(), 0755), 0);
    run.Start(RunEdiconv, {"ediconv"});
    run.Type(c.log);
    run.Key(key::kEnter);
    // A refused log name ends the program before the second prompt, so the EDI name is typed only
    // if it is still running.
    if (run.Running()) {
      run.Type(c.edi);
      run.Key(key::kEnter);
    }
    ASSERT_FALSE(run.Running());
    // On screen a refusal ends with exit code 0; the batch road returns a nonzero code for the
    // same kind of refusal.
    EXPECT_EQ(run.ExitCode(), 0);
    EXPECT_EQ(run.RowText(1), c.line);
    EXPECT_EQ(converter.farewell, c.line);
    EXPECT_EQ(run.ReadFile("CUP.144"), LogBytes(std::vector<Contact>{Contact{}}));
    EXPECT_EQ(run.ReadFile(kCountryFileName), log);
  }
}

// Uses its own harness without a country file. The program must end before asking for a name, so
// no key is sent.
TEST_F(Flow, MissingCountryFileEndsAtOnce) {
  pc::harness::Harness run;
  run.WriteFile("CUP.144", "");
  run.Start(RunEdiconv, {"ediconv"});
  ASSERT_FALSE(run.Running());
  EXPECT_EQ(run.ExitCode(), 0);
  EXPECT_EQ(run.RowText(1), "File EU_CTY.DAT missing - program terminated!");
}

TEST_F(Flow, OverwriteQuestion) {
  struct Case {
    pc::KeyCode answer;
    bool overwrites;
  };
  // Of these keys only N, n and Enter refuse; x stands for a key that is neither yes nor no, and
  // it overwrites.
  const Case cases[] = {{'N', false}, {'n', false}, {key::kEnter, false}, {'Y', true}, {'y', true}, {'x', true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    ResetConverterState();
    pc::harness::Harness run;
    run.WriteFile(kCountryFileName, kTestCountryFile);
    run.WriteFile("CUP.144", LogBytes(std::vector<Contact>{Contact{}}));
    // Differs in case from the name typed below, so the question appears only if the existing file
    // is found regardless of case.
    run.WriteFile("Cup.Edi", "old file");
    run.Start(RunEdiconv, {"ediconv"});
    run.Type("CUP.144");
    run.Key(key::kEnter);
    run.Type("cup.edi");
    run.Key(key::kEnter);
    // The question stands on the row below the prompts; the cursor on its last character.
    EXPECT_EQ(run.Text(3, 12, 41), "    File cup.edi exists ! Overwrite ? Y/N");
    // The text starts in column 3 and has 7 characters of file name and 34 others, so its last
    // character is in column 43.
    EXPECT_EQ(run.CursorColumn(), 3 + 7 + 34 - 1);
    EXPECT_EQ(run.CursorRow(), 12);
    run.Key(c.answer);
    if (c.overwrites) {
      ASSERT_TRUE(run.Running());
      EXPECT_EQ(run.Text(3, 2, 12), "CTest name :");
      run.Key(key::kUp);
      run.Key(key::kEnter);
      // The first Enter on the last field asks for confirmation; this one confirms it, as Y would.
      run.Key(key::kEnter);
      ASSERT_FALSE(run.Running());
      EXPECT_EQ(run.RowText(1), "EDI-log saved in CUP.EDI file...");
      const std::string edi = run.ReadFile("Cup.Edi");
      ExpectValidEdi(edi);
      EXPECT_FALSE(run.FileExists("cup.edi"));   // replaced under its own name
    } else {
      ASSERT_FALSE(run.Running());
      EXPECT_EQ(run.ExitCode(), 0);
      EXPECT_EQ(run.RowText(1), "Program aborted by user...");
      EXPECT_EQ(run.ReadFile("Cup.Edi"), "old file");
    }
  }
}

TEST_F(Flow, EscInTheFormAbortsAndWritesNothing) {
  WriteLog();
  h.WriteFile("CUP.EDI", "old file");
  StartInteractive();
  TypeLine("CUP.144");
  TypeLine("CUP.EDI");
  // Answers the overwrite question. Saying yes does not touch the old file yet, which is why it
  // survives the Esc below.
  h.Key('Y');
  h.Type("Contest");
  h.Key(key::kEnter);
  h.Key(key::kEsc);
  ASSERT_FALSE(h.Running());
  EXPECT_EQ(h.ExitCode(), 0);
  EXPECT_EQ(h.RowText(1), "Program aborted by user...");
  EXPECT_EQ(h.Attr(1, 1), 0x07);
  EXPECT_EQ(h.ReadFile("CUP.EDI"), "old file");
  EXPECT_FALSE(h.FileExists("HEADER.DAT"));
}

TEST_F(Flow, TerminatedInTheFormLeavesTheOldFile) {
  WriteLog();
  h.WriteFile("CUP.EDI", "old file");
  StartInteractive();
  TypeLine("CUP.144");
  TypeLine("CUP.EDI");
  h.Key('Y');
  h.Type("Contest");
  h.Terminate();
  ASSERT_FALSE(h.Running());
  // Being terminated gives a nonzero exit code, unlike leaving with Esc, which gives 0.
  EXPECT_NE(h.ExitCode(), 0);
  EXPECT_EQ(h.ReadFile("CUP.EDI"), "old file");
  EXPECT_FALSE(h.FileExists("HEADER.DAT"));
}

TEST_F(Flow, ScanCodeTenEndsLikeEsc) {
  WriteLog();
  StartInteractive();
  TypeLine("CUP.144");
  // No file of this name exists, so the form opens without the overwrite question and the next key
  // goes to the form.
  TypeLine("NEW.EDI");
  h.Key(key::kScan10);
  ASSERT_FALSE(h.Running());
  EXPECT_EQ(h.RowText(1), "Program aborted by user...");
  EXPECT_FALSE(h.FileExists("NEW.EDI"));
}

TEST_F(Flow, LogOfMoreThan2500ContactsStopsBeforeAnythingIsWritten) {
  std::vector<Contact> log(2501);
  for (int i = 0; i < 2501; ++i) log[static_cast<size_t>(i)].serial = i + 1;
  h.WriteFile("BIG.144", LogBytes(log));
  StartInteractive();
  TypeLine("BIG.144");
  TypeLine("BIG.EDI");
  // The refusal comes after both names are given but before the form, so nobody fills in a header
  // for a log that cannot be converted.
  ASSERT_FALSE(h.Running());
  EXPECT_EQ(h.ExitCode(), 0);
  EXPECT_EQ(h.RowText(1), "File BIG.144 holds 2501 QSOs - more than 2500 - program terminated!");
  EXPECT_FALSE(h.FileExists("BIG.EDI"));

  // 2500 and a partial record are read: the partial one is not.
  pc::harness::Harness run;
  // The first run went through the same converter state, so it is reset before the second one
  // starts.
  ResetConverterState();
  run.WriteFile(kCountryFileName, kTestCountryFile);
  log.pop_back();
  // The 30 extra bytes are too few for a record. Were they counted, the log would hold 2501
  // contacts and be refused.
  run.WriteFile("BIG.144", LogBytes(log) + std::string(30, '\0'));
  run.Start(RunEdiconv, {"ediconv"});
  run.Type("BIG.144");
  run.Key(key::kEnter);
  run.Type("BIG.EDI");
  run.Key(key::kEnter);
  run.Key(key::kUp);
  // Tab on the last field finishes the form at once, without the Y/N confirmation.
  run.Key(key::kTab);
  ASSERT_FALSE(run.Running());
  const std::string edi = run.ReadFile("BIG.EDI");
  ExpectValidEdi(edi);
  EXPECT_NE(edi.find("[QSORecords;2500]\r\n"), std::string::npos);
  // The contacts differ only in their serial numbers, yet all 2500 are counted.
  EXPECT_NE(edi.find("CQSOs=2500;1\r\n"), std::string::npos);
}

TEST_F(Flow, IoErrorsEndWithTheirNumberAndKeepTheOldFile) {
  struct Case {
    const char* kind;
    int err;
    bool at_read;   // the band log read fails, else the EDI file's write
  };
  const Case cases[] = {{"read", EIO, true}, {"write", ENOSPC, false}, {"fsync", EIO, false}, {"rename", EACCES, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    ResetConverterState();
    pc::harness::Harness run;
    run.WriteFile(kCountryFileName, kTestCountryFile);
    run.WriteFile("CUP.144", LogBytes(std::vector<Contact>{Contact{}}));
    run.WriteFile("CUP.EDI", "old file");
    run.Start(RunEdiconv, {"ediconv"});
    run.Type("CUP.144");
    run.Key(key::kEnter);
    run.Type("CUP.EDI");
    // Armed only now, so that reads made earlier in the run go through and the failure falls on
    // the band log.
    if (c.at_read) run.FailFileOp(c.kind, 1, c.err);
    run.Key(key::kEnter);
    run.Key('Y');
    if (!c.at_read) {
      run.Key(key::kUp);
      // Armed just before the Tab that finishes the form and starts the writing of the EDI file.
      run.FailFileOp(c.kind, 1, c.err);
      run.Key(key::kTab);
    }
    ASSERT_FALSE(run.Running());
    // An I/O error ends as a run error with a nonzero code and a report naming the file, not with
    // a farewell line and code 0.
    EXPECT_TRUE(run.EndedByRunError());
    EXPECT_NE(run.ExitCode(), 0);
    EXPECT_NE(run.RunErrorReport().find(c.at_read ? "CUP.144" : "CUP.EDI"), std::string::npos) << run.RunErrorReport();
    // The old contents must survive a failure at any of the stages tried, including the final
    // rename.
    EXPECT_EQ(run.ReadFile("CUP.EDI"), "old file");
  }
}

TEST_F(Flow, BatchConverts) {
  WriteLog();
  h.WriteFile("HEADER.DAT", "My Contest\r\n20261226\r\n20261227\r\nOK1QK\r\nJO70AB\r\n\r\n");
  ASSERT_EQ(Batch("cup.144", "CUP.EDI"), 0) << message;
  // The default contact brings 100 points and the second one 250, which makes 350.
  EXPECT_EQ(message, "EDI-log saved in CUP.EDI file: 2 QSOs, 350 points, 2 squares, 2 countries");
  const std::string edi = h.ReadFile("CUP.EDI");
  ExpectValidEdi(edi);
  const std::vector<std::string> lines = CrLfLines(edi);
  EXPECT_EQ(lines[1], "TName=My Contest");
  EXPECT_EQ(lines[2], "TDate=20261226;20261227");
  EXPECT_EQ(lines[5], "PExch=");
  EXPECT_EQ(lines[6], "PAdr1=");   // lines the header file lacks are empty
  EXPECT_EQ(lines[37], "[Remarks]");
  // Without remarks the record heading follows [Remarks] directly.
  EXPECT_EQ(lines[38], "[QSORecords;2]");
}

TEST_F(Flow, BatchRefusals) {
  WriteLog();
  h.WriteFile("OLD.EDI", "old file");
  struct Case {
    const char *log, *edi;
    bool force;
    const char* message;
  };
  // The force flag permits replacing an existing EDI file and nothing more: the log itself and "."
  // are refused even with it.
  const Case cases[] = {
      {"NONE.144", "X.EDI", false, "File NONE.144 missing - program terminated!"},
      {"CUP.144", "OLD.EDI", false, "File OLD.EDI exists - give --force to replace it - program terminated!"},
      {"CUP.144", "../X.EDI", false, "Invalid file name ../X.EDI - program terminated!"},
      {"CUP.144", "Cup.144", true, "Invalid file name Cup.144 - program terminated!"},
      {"", "X.EDI", false, "Invalid file name  - program terminated!"},
      {"CUP.144", "X\x01.EDI", false, "Invalid file name X\x01.EDI - program terminated!"},
      {"CUP.144", ".", true, "Invalid file name . - program terminated!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_NE(Batch(c.log, c.edi, c.force), 0);
    EXPECT_EQ(message, c.message);
  }
  EXPECT_EQ(h.ReadFile("OLD.EDI"), "old file");
  EXPECT_FALSE(h.FileExists("X.EDI"));
  // The same call without force was refused above; with it the old file is replaced by a valid
  // one.
  ASSERT_EQ(Batch("CUP.144", "OLD.EDI", true), 0) << message;
  ExpectValidEdi(h.ReadFile("OLD.EDI"));
}

TEST_F(Flow, BatchFailures) {
  WriteLog();
  // The fixture has already put the country file in place, so it must be removed to test its
  // absence. It is written back below for the remaining steps.
  ASSERT_EQ(std::remove(h.Path(kCountryFileName).c_str()), 0);
  EXPECT_EQ(Batch("CUP.144", "CUP.EDI"), 1);
  EXPECT_EQ(message, "File EU_CTY.DAT missing - program terminated!");
  h.WriteFile(kCountryFileName, kTestCountryFile);

  h.FailFileOp("rename", 1, EACCES);
  // A failed write returns 5, while a missing country file or a log too long returns 1, so a
  // script can tell them apart.
  EXPECT_EQ(Batch("CUP.144", "CUP.EDI"), 5);
  EXPECT_EQ(message, "Cannot write CUP.EDI: file access denied - program terminated!");
  // The failed rename must not leave a file under the requested name.
  EXPECT_FALSE(h.FileExists("CUP.EDI"));

  std::vector<Contact> log(2600);
  h.WriteFile("BIG.144", LogBytes(log));
  EXPECT_EQ(Batch("BIG.144", "BIG.EDI"), 1);
  EXPECT_EQ(message, "File BIG.144 holds 2600 QSOs - more than 2500 - program terminated!");
  EXPECT_FALSE(h.FileExists("BIG.EDI"));
}

}  // namespace
