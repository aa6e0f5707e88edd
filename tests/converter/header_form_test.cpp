// The header form: its painting, the walk through the fields, the pick
// lists, the field editor, and HEADER.DAT loaded and saved.
#include "converter/header_form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converter/header_fields.h"
#include "converter/header_file.h"
#include "tests/converter/converter_fixture.h"

namespace {

class HeaderForm : public ConverterTest {
 protected:
  void OpenForm() {
    h.WriteFile("CUP.144", LogBytes(std::vector<Contact>{Contact{}}));
    StartInteractive();
    h.Type("CUP.144");
    h.Key(key::kEnter);
    h.Type("CUP.EDI");
    h.Key(key::kEnter);
  }
  // The cursor stands at the start of the field (1-based number).
  void ExpectAtField(int number) const {
    const HeaderField& f = HeaderFieldAt(number);
    EXPECT_EQ(h.CursorColumn(), f.column) << "field " << number;
    EXPECT_EQ(h.CursorRow(), f.row) << "field " << number;
  }
  // Enter through fields from the current one: the pick lists take their Enter too.
  void Enters(int count) {
    for (int i = 0; i < count; ++i) h.Key(key::kEnter);
  }
  std::string Value(int number, int length) const {
    const HeaderField& f = HeaderFieldAt(number);
    return h.Text(f.column, f.row, length);
  }
  std::vector<std::string> Edi() const { return CrLfLines(h.ReadFile("CUP.EDI")); }
};

TEST_F(HeaderForm, Painting) {
  OpenForm();
  EXPECT_EQ(h.Char(1, 1), 201);
  EXPECT_EQ(h.Char(80, 24), 188);
  EXPECT_EQ(h.Attr(1, 1) >> 4, 2);           // green
  EXPECT_EQ(h.Attr(1, 1) & 0x0F, 1);         // blue frame
  EXPECT_EQ(h.Text(47, 24, 30), std::string(" ESC INS F1 F2 <ENT> ") + "\x1B \x1A  \x19 \x18 ");
  EXPECT_EQ(h.Text(30, 25, 26), std::string(26, ' '));   // no HEADER.DAT: no hint
  for (const HeaderField& f : HeaderFields()) {
    if (f.label == nullptr) continue;
    SCOPED_TRACE(f.label);
    EXPECT_EQ(h.Text(f.label_column, f.label_row, static_cast<int>(std::string(f.label).size())), f.label);
    EXPECT_EQ(h.Attr(f.label_column, f.label_row) & 0x0F, 15);
  }
  ExpectAtField(1);
  EXPECT_EQ(pc::CursorStartLine(), 3);   // overwrite: lines 3 to 6
  EXPECT_EQ(pc::CursorEndLine(), 6);
}

TEST_F(HeaderForm, HintOnlyWithASavedHeader) {
  h.WriteFile("HEADER.DAT", "X\r\n");
  OpenForm();
  EXPECT_EQ(h.Text(30, 25, 26), "F1 to load saved header...");
  EXPECT_EQ(h.Attr(30, 25) & 0x0F, 11);
}

TEST_F(HeaderForm, Walk) {
  OpenForm();
  h.Key(key::kUp);   // contest name -> remark 3
  ExpectAtField(kFieldRemark3);
  h.Key(key::kDown);   // remark 3 -> contest name
  ExpectAtField(1);
  h.Key(key::kTab);
  ExpectAtField(2);
  h.Key(key::kDown);
  ExpectAtField(3);
  h.Key(key::kUp);
  ExpectAtField(2);
  h.Key(key::kF1);   // no HEADER.DAT: F1 is Enter, here as in the contest name
  ExpectAtField(3);
  h.Key(key::kUp);
  h.Key(key::kUp);
  h.Key(key::kF1);
  ExpectAtField(2);
  Enters(6);   // start date .. operating address 2, then the section list opens
  EXPECT_EQ(h.Text(52, 3, 25).find(" SECTION "), 8u);
  h.Key(key::kEnter);
  EXPECT_NE(h.Text(62, 3, 16).find(" BAND "), std::string::npos);
  h.Key(key::kEnter);
  ExpectAtField(kFieldClubCall);
  h.Key(key::kUp);   // club call -> operating address 2: the lists are entered only forwards
  ExpectAtField(kFieldAddress2);
  h.Key(key::kEnter);
  h.Key(key::kEnter);
  h.Key(key::kEnter);
  ExpectAtField(kFieldClubCall);
  Enters(20);   // club call .. remark 2
  ExpectAtField(30);
  h.Key(key::kDown);
  ExpectAtField(31);
  h.Key(key::kUp);
  ExpectAtField(30);
}

TEST_F(HeaderForm, EndDateStartsAsACopyOfTheStartDate) {
  OpenForm();
  h.Key(key::kEnter);
  h.Type("20260905");
  h.Key(key::kEnter);
  EXPECT_EQ(Value(3, 9), "20260905 ");
  h.Key(key::kRight);
  h.Key(key::kRight);
  h.Key(key::kRight);
  h.Key(key::kRight);
  h.Key(key::kRight);
  h.Key(key::kRight);
  h.Key(key::kRight);
  h.Type("6");   // overwrite the last digit
  h.Key(key::kEnter);
  ExpectAtField(4);
  h.Key(key::kUp);   // back into the end date: the start date is copied again
  EXPECT_EQ(Value(3, 9), "20260905 ");
  h.Key(key::kEnd);   // ignored
  h.Key(key::kUp);
  h.Key(key::kTab);
  h.Key(key::kTab);
  h.Key(key::kUp);
  h.Key(key::kUp);
  h.Key(key::kUp);
  h.Key(key::kUp);
  ExpectAtField(kFieldRemark3);
  h.Key(key::kTab);   // Tab on the last field finishes at once
  ASSERT_FALSE(h.Running());
  EXPECT_EQ(Edi()[2], "TDate=20260905;20260905");
}

TEST_F(HeaderForm, PickLists) {
  OpenForm();
  Enters(7);
  // The section list: two entries, the bar on the first.
  EXPECT_EQ(h.Text(55, 4, 18), "1. Single operator");
  EXPECT_EQ(h.Text(55, 5, 17), "2. Multi operator");
  h.Key(key::kEsc);   // shows the list again
  EXPECT_EQ(h.Text(55, 5, 17), "2. Multi operator");
  h.Key('2');
  h.Key(key::kEnter);
  EXPECT_EQ(h.Text(13, 7, 15), "Multi operator ");
  // The band list: eight entries, the bar on 144 MHz.
  EXPECT_EQ(h.Text(65, 4, 9), "1. 50 MHz");
  EXPECT_EQ(h.Text(65, 11, 9), "8. 10 GHz");
  const uint8_t plain = h.Attr(65, 4);
  EXPECT_NE(h.Attr(65, 5), plain);   // the bar
  h.Key(key::kEsc);
  h.Key(key::kDown);
  h.Key(key::kDown);
  h.Key(key::kEnter);
  EXPECT_EQ(h.Text(45, 7, 8), "1,3 GHz ");
  ExpectAtField(kFieldClubCall);
  EXPECT_EQ(pc::CursorStartLine(), 3);   // the insert mode's shape again
  EXPECT_EQ(h.Text(62, 3, 16).find(" BAND "), std::string::npos);   // the list is closed
  h.Key(key::kUp);
  h.Key(key::kUp);
  h.Key(key::kUp);
  h.Key(key::kUp);
  h.Key(key::kUp);
  h.Key(key::kUp);
  h.Key(key::kUp);
  h.Key(key::kUp);   // field 1 -> remark 3
  h.Key(key::kTab);
  ASSERT_FALSE(h.Running());
  EXPECT_EQ(Edi()[8], "PSect=Multi operator");
  EXPECT_EQ(Edi()[9], "PBand=1,3 GHz");
}

TEST_F(HeaderForm, FieldEditor) {
  OpenForm();
  // Station call: 14 wide. Typed as typed, no upper-casing.
  Enters(3);
  ExpectAtField(4);
  h.Type("ok1abc/p12345678");   // two too many
  EXPECT_EQ(Value(4, 15), "ok1abc/p123456 ");
  h.Key(key::kLeft);
  h.Type("X");   // full: ignored, overwrite or not
  h.Key(key::kIns);
  EXPECT_EQ(pc::CursorStartLine(), 0);   // block while inserting
  h.Type("X");
  EXPECT_EQ(Value(4, 14), "ok1abc/p123456");
  h.Key(key::kDel);   // the cursor column is 14: its character goes
  EXPECT_EQ(Value(4, 15), "ok1abc/p12345  ");
  h.Type("Z");   // room again: inserted at the cursor column, which is past the end
  EXPECT_EQ(Value(4, 14), "ok1abc/p12345Z");
  h.Key(key::kBackspace);
  h.Key(key::kBackspace);
  EXPECT_EQ(Value(4, 14), "ok1abc/p1234  ");
  EXPECT_EQ(h.CursorColumn(), 14 + 12);
  h.Key(key::kEnter);
  // Locator: 6 wide; "!" .. "%" and characters above "z" are not taken.
  h.Type("JO!\"#$%{|}~70AB");
  EXPECT_EQ(Value(5, 7), "JO70AB ");
  h.Key(key::kEnter);
  // Operating address 1 in insert mode (still on from above): typing in the middle.
  h.Type("Hill");
  h.Key(key::kLeft);
  h.Key(key::kLeft);
  h.Key(key::kLeft);
  h.Key(key::kLeft);
  h.Type("A ");
  EXPECT_EQ(Value(6, 7), "A Hill ");
  h.Key(key::kIns);   // overwrite again
  h.Type("Big");
  EXPECT_EQ(Value(6, 7), "A Bigl ");
  EXPECT_EQ(pc::CursorStartLine(), 3);
  h.Key(key::kEnter);
  Enters(5);   // address 2, both lists, club call, name
  ExpectAtField(12);
  // Main operator's call: 60 wide but at most 14 characters.
  h.Type("OK1ABCDEFGHIJKLMNOP");
  EXPECT_EQ(Value(12, 20), "OK1ABCDEFGHIJK      ");
  h.Key(key::kUp);
  h.Key(key::kUp);
  h.Key(key::kUp);
  h.Key(key::kUp);
  h.Key(key::kUp);
  h.Key(key::kUp);
  h.Key(key::kUp);
  h.Key(key::kUp);
  ExpectAtField(2);
  // Dates take no ";", which would add a field to the EDI line.
  h.Type("2026;0905");
  EXPECT_EQ(Value(2, 9), "20260905 ");
  h.Key(key::kUp);
  h.Key(key::kUp);
  h.Key(key::kTab);
  ASSERT_FALSE(h.Running());
  const std::vector<std::string> edi = Edi();
  EXPECT_EQ(edi[3], "PCall=ok1abc/p1234");
  EXPECT_EQ(edi[4], "PWWLo=JO70AB");
  EXPECT_EQ(edi[6], "PAdr1=A Bigl");
  EXPECT_EQ(edi[12], "RCall=OK1ABCDEFGHIJK");
  EXPECT_EQ(edi[2], "TDate=20260905;");   // the end date was not entered again
}

TEST_F(HeaderForm, OperatorNameGoesOnOnTheNextRow) {
  OpenForm();
  Enters(10);   // to the main operator's name at (55,8), 65 wide
  ExpectAtField(11);
  const std::string name = "Jan Novak, Hill Street Five";   // 27 characters: one beyond column 80
  h.Type(name + "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdef");
  EXPECT_EQ(h.Text(55, 8, 26), name.substr(0, 26));
  EXPECT_EQ(h.Text(1, 9, 39), "e" + std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ab"));
  EXPECT_EQ(h.CursorColumn(), 40);   // after the 65th character
  EXPECT_EQ(h.CursorRow(), 9);
  h.Key(key::kLeft);
  EXPECT_EQ(h.CursorColumn(), 39);
  h.Key(key::kUp);
  h.Key(key::kUp);   // club call -> operating address 2
  h.Key(key::kUp);
  h.Key(key::kUp);
  h.Key(key::kUp);
  h.Key(key::kUp);
  h.Key(key::kUp);
  h.Key(key::kUp);
  h.Key(key::kUp);   // contest name -> remark 3
  h.Key(key::kTab);
  ASSERT_FALSE(h.Running());
  EXPECT_EQ(Edi()[11], "RName=" + name + "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ab");
}

TEST_F(HeaderForm, FullTextInOverwriteIgnoresTypingUntilDelMakesRoom) {
  OpenForm();
  Enters(4);
  h.Type("JO70AB");
  h.Key(key::kLeft);
  h.Key(key::kLeft);
  h.Key(key::kLeft);
  h.Key(key::kLeft);   // on the "7"... the cursor column was 7, now 3
  h.Type("9");
  EXPECT_EQ(Value(5, 6), "JO70AB");
  h.Key(key::kDel);
  EXPECT_EQ(Value(5, 7), "JO0AB  ");
  h.Type("6");
  EXPECT_EQ(Value(5, 6), "JO6AB ");   // overwrite: the "0" under the cursor is replaced
}

TEST_F(HeaderForm, ConfirmationOnTheLastField) {
  OpenForm();
  h.Key(key::kUp);
  h.Type("Remark three");
  h.Key(key::kEnter);
  EXPECT_EQ(h.Text(3, 25, 22), "Enter to continue  Y/N");
  EXPECT_EQ(h.CursorColumn(), 22);
  EXPECT_EQ(h.CursorRow(), 25);
  h.Key('n');   // anything but Enter or Y: back to the top
  EXPECT_EQ(h.Text(3, 25, 25), std::string(25, ' '));
  ExpectAtField(1);
  h.Key(key::kUp);
  h.Key(key::kEnter);
  h.Key('y');
  ASSERT_FALSE(h.Running());
  const std::vector<std::string> edi = Edi();
  EXPECT_EQ(edi[37], "[Remarks]");
  EXPECT_EQ(edi[38], "Remark three");
  EXPECT_EQ(edi[39], "[QSORecords;1]");
}

TEST_F(HeaderForm, SaveWithF2WritesTheHeaderWithoutRemarksAndFinishes) {
  OpenForm();
  h.Type("Cup");
  h.Key(key::kEnter);
  h.Type("20261226");
  h.Key(key::kEnter);
  h.Key(key::kEnter);
  h.Type("OK1QK");
  h.Key(key::kUp);
  h.Key(key::kUp);
  h.Key(key::kUp);
  h.Key(key::kUp);   // remark 3
  h.Type("not saved");
  h.Key(key::kF2);
  EXPECT_EQ(h.Text(30, 25, 31), "Header saved in HEADER.DAT file");
  ASSERT_TRUE(h.Running());   // waits for a key
  h.Key(key::kSpace);
  ASSERT_FALSE(h.Running());
  std::vector<std::string> expected(29);
  expected[0] = "Cup";
  expected[1] = "20261226";
  expected[2] = "20261226";
  expected[3] = "OK1QK";
  EXPECT_EQ(CrLfLines(h.ReadFile("HEADER.DAT")), expected);
  EXPECT_EQ(h.ReadFile("HEADER.DAT").size(), 3u + 8 + 8 + 5 + 29 * 2);
  const std::vector<std::string> edi = Edi();
  EXPECT_EQ(edi[1], "TName=Cup");
  EXPECT_EQ(edi[38], "not saved");
  ExpectValidEdi(h.ReadFile("CUP.EDI"));
}

TEST_F(HeaderForm, LoadWithF1) {
  // A short HEADER.DAT: the lines present load, the fields of the missing ones are emptied.
  h.WriteFile("HEADER.DAT",
              "Saved contest\r\n20260905\r\n20260906\r\nOK1QK\r\nJO70AB\r\nIGNORED\r\nHill\r\nTown\r\n"
              "Single operator\r\n432 MHz");
  OpenForm();
  // Something typed before the load is replaced.
  h.Type("typed");
  h.Key(key::kEnter);
  h.Key(key::kEnter);
  h.Key(key::kEnter);
  h.Type("OLD");
  h.Key(key::kUp);
  h.Key(key::kUp);
  h.Key(key::kUp);
  ExpectAtField(1);
  h.Key(key::kF1);
  ExpectAtField(1);
  EXPECT_EQ(h.Text(30, 25, 27), std::string(27, ' '));
  EXPECT_EQ(Value(1, 14), "Saved contest ");
  EXPECT_EQ(Value(4, 6), "OK1QK ");
  EXPECT_EQ(Value(8, 16), "Single operator ");
  EXPECT_EQ(Value(9, 8), "432 MHz ");
  h.Key(key::kUp);
  h.Key(key::kTab);
  ASSERT_FALSE(h.Running());
  const std::vector<std::string> edi = Edi();
  EXPECT_EQ(edi[1], "TName=Saved contest");
  EXPECT_EQ(edi[2], "TDate=20260905;20260906");
  EXPECT_EQ(edi[5], "PExch=");
  EXPECT_EQ(edi[6], "PAdr1=Hill");
  EXPECT_EQ(edi[9], "PBand=432 MHz");
  EXPECT_EQ(edi[10], "PClub=");
  ExpectValidEdi(h.ReadFile("CUP.EDI"));
}

TEST_F(HeaderForm, DamagedHeaderFiles) {
  struct Case {
    const char* name;
    std::string bytes;
    EdiHeader expected;
  };
  EdiHeader long_lines;
  long_lines.contest_name = std::string(65, 'T');
  long_lines.start_date = "20260905";
  long_lines.station_call = std::string(14, 'C');
  long_lines.station_locator = "JO70AB";
  EdiHeader odd_bytes;
  odd_bytes.contest_name = "AB\xFF";
  odd_bytes.start_date = "2026";
  EdiHeader no_ends;
  no_ends.contest_name = "Only one line";
  const Case cases[] = {
      {"long lines are cut to their fields", std::string(300, 'T') + "\r\n20260905;;;\r\n\r\n" + std::string(40, 'C') +
                                                 "\r\nJO70AB99\r\n",
       long_lines},
      {"bytes 0 and 255 and a Ctrl-Z", std::string("A\0B\xFF\r\n20;26\r\n\x1A\r\nXX\r\n", 20), odd_bytes},
      {"no line end at all", "Only one line", no_ends},
      {"empty", "", EdiHeader{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines;
    // Through the platform's reading, as LoadHeader does it.
    pc::harness::Harness run;
    run.WriteFile("HEADER.DAT", c.bytes);
    EdiHeader loaded;
    loaded.club_call = "was here";
    loaded.remark1 = "kept";
    bool ok = false;
    run.Start([&](int, char**) { ok = LoadHeaderFile(loaded); return 0; }, {"t"});
    ASSERT_TRUE(ok);
    EdiHeader expected = c.expected;
    expected.remark1 = "kept";
    EXPECT_EQ(HeaderDatLines(loaded), HeaderDatLines(expected));
    EXPECT_EQ(loaded.remark1, "kept");
  }
}

}  // namespace
