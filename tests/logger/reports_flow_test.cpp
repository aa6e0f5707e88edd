// The reports from the entry line of a running logger: Alt-C, and the typed
// commands ADIF and PRINTLOG, which are consumed and leave the CALL field empty.
#include <gtest/gtest.h>

#include <string>

#include "reports_helpers.h"

namespace {

using spine_test::SpineTest;

// Drives a running logger by keys and checks the screen, the log window and the written files.
// Each test first logs one OK and one DL contact, so the entry line is log window row 3 and the
// reports count two contacts in two countries. The country file is written before the logger
// starts.
class ReportsFlowTest : public SpineTest {
 protected:
  void StartWithTwoContacts() {
    h.WriteFile("EU_CTY.DAT", "OK ,OK,OL,\r\nDL ,DL,\r\n");
    StartAtMainScreen();
    TypeContact("OK1ABC", "1", "JO69JJ");
    TypeContact("DL2XYZ", "12", "JN58TD");
  }
  bool Shows(const std::string& text) const { return h.ScreenText().find(text) != std::string::npos; }
};

TEST_F(ReportsFlowTest, AltCListsTheCountriesAndEditingGoesOn) {
  StartWithTwoContacts();
  // The list is called up in the middle of a call: OK must stay in the field, so that 2X typed
  // afterwards completes it to OK2X.
  h.Type("OK");
  h.Key(key::kAltC);
  EXPECT_EQ(h.Text(1, 19, 20), "(OK   1)  (DL   1)  ");
  h.Type("2X");
  EXPECT_EQ(LogText(8, 3, 4), "OK2X");
  EXPECT_EQ(CursorWindowRow(), 3);
}

TEST_F(ReportsFlowTest, AdifAndPrintlogAreCommands) {
  StartWithTwoContacts();
  h.Type("ADIF");
  Enter();
  EXPECT_TRUE(Shows("CONVERSION READY -> TEST.ADI !"));
  EXPECT_NE(h.ReadFile("TEST.ADI").find("<call:6>DL2XYZ "), std::string::npos);
  EXPECT_EQ(LogText(8, 3, 4), "    ");

  h.Type("PRINTLOG");
  Enter();
  ASSERT_TRUE(Shows(" CONTEST  LOG  PRINTING 144MHZ "));
  // Six answers for the print dialog, then 30 as the lines per page; each is ended by its own
  // Enter.
  for (const char* field : {"TEST", "TX", "10", "RX", "ANT", "100", "30"}) {
    h.Type(field);
    Enter();
  }
  EXPECT_TRUE(Shows("CONTEST LOG OK    -> TEST.2M"));
  EXPECT_TRUE(Shows("2M REPORT CREATED -> TEST.RE2"));
  EXPECT_NE(h.ReadFile("TEST.RE2").find("    COUNTRIES  -    2\r\n"), std::string::npos);
  EXPECT_NE(h.ReadFile("TEST.2M").find("   Numbers of Contacts:    2         Countries:  2"), std::string::npos);
  EXPECT_TRUE(h.Running());
  EXPECT_EQ(LogText(8, 3, 8), "        ");
}

}  // namespace
