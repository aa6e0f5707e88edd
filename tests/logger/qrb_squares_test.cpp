// The QRB calculator and the worked-locator list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "logger/core/core_state.h"
#include "logger/locator/geometry.h"
#include "logger/locator/locator_state.h"
#include "logger/locator/qrb_calculator.h"
#include "logger/locator/worked_squares.h"
#include "logger_fixture.h"

namespace {

// Runs each of two windows as the whole program in the harness and reads the results off the
// screen. The calculator is driven by typed keys: a good locator fills the value rows and waits
// for a key, which also begins the next entry, while a bad one goes back to the field for
// correction. The list of squares comes from core.worked_squares, which has to be filled before
// the start, and it waits for a key when it runs past one page. Its sort key and order are also
// checked directly, with no screen.
class QrbCalculatorTest : public LoggerTest {
 protected:
  void Open() {
    SetOwnLocator("JO59JJ");
    h.Start(
        [](int, char**) {
          QrbCalculator();
          return 0;
        },
        {"quokalog"});
  }
  // Window rows: row 1 is screen row 3; the values stand at window column 17.
  std::string Value(int row) const { return h.Text(65, row + 2, 12); }
};

TEST_F(QrbCalculatorTest, ShowsDistanceAzimuthAndPosition) {
  Open();
  EXPECT_NE(h.Row(2).find(" from JO59JJ "), std::string::npos);
  EXPECT_EQ(h.Text(52, 7, 11), "Longitude -");
  EXPECT_EQ(h.Attr(52, 3) >> 4, 5);
  h.Type("io91wm");
  h.Key(key::kEnter);
  EXPECT_EQ(Value(2), "1111        ");
  EXPECT_EQ(Value(3), "223\xF8        ");
  EXPECT_EQ(Value(4), "51.5\xF8 N     ");
  // The position is the middle of the small square: the south-west corner of IO91WM lies at 0.167
  // W and would show as 0.2, while the middle at 0.125 W shows as 0.1.
  EXPECT_EQ(Value(5), "0.1\xF8 W      ");
  // The key that ends the wait starts the next locator.
  h.Type("jo60aa");
  EXPECT_EQ(Value(1).substr(0, 7), "JO60AA ");
  h.Key(key::kEnter);
  EXPECT_EQ(Value(4), "50.0\xF8 N     ");
  EXPECT_EQ(Value(5), "12.0\xF8 E     ");
  h.Key(key::kEsc);  // ends the wait and is the next entry's first key
  EXPECT_FALSE(h.Running());
  EXPECT_EQ(OpenWindowCount(), 0);
}

TEST_F(QrbCalculatorTest, RefusesALocatorInErrorAndOffersItAgain) {
  Open();
  struct Case {
    const char* typed;
  } cases[] = {{"JO59JJX"}, {"JO5"}, {"J059JJ"}, {"SS00AA"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    h.Type(c.typed);
    h.Key(key::kEnter);
    EXPECT_EQ(Value(1).substr(0, 7), (c.typed + std::string(7, ' ')).substr(0, 7));  // kept for correction
    EXPECT_EQ(Value(2), std::string(12, ' '));
    // Seven backspaces empty the field even after the longest case, so the next one starts blank.
    h.Keys(std::vector<pc::KeyCode>(7, key::kBackspace));
  }
  h.Type("JO59JJX");
  h.Keys({key::kBackspace, key::kEnter});
  EXPECT_EQ(Value(2), "0           ");
  h.Key(key::kEsc);
  h.Key(key::kEsc);
  EXPECT_FALSE(h.Running());
}

TEST(WorkedSquares, SortKeyOrderKeepsTheOrderWorkedForEqualKeys) {
  EXPECT_EQ(SquareSortKey("JO59"), 1000 * 'J' + 100 * 'O' + 10 * '5' + '9');
  EXPECT_EQ(OrderedSquares({"JO59", "JO60", "IO91"}), (std::vector<std::string>{"IO91", "JO59", "JO60"}));
  // JA00 and IK00 both give 81028, so they stay as given; KA00 with 82028 comes before JR00 with
  // 82728, against the alphabet.
  EXPECT_EQ(OrderedSquares({"JA00", "IK00", "KA00", "JR00"}),
            (std::vector<std::string>{"JA00", "IK00", "KA00", "JR00"}));
}

class WorkedSquaresTest : public LoggerTest {
 protected:
  void Show(const std::vector<std::string>& squares) {
    core.worked_squares = squares;
    h.Start(
        [](int, char**) {
          ShowWorkedSquares();
          return 0;
        },
        {"quokalog"});
  }
};

TEST_F(WorkedSquaresTest, ListsTheSquaresInOrderAndTheirCount) {
  Show({"JO59", "JO60", "IO91"});
  EXPECT_FALSE(h.Running());
  EXPECT_EQ(h.RowText(19), "IO91  JO59  JO60  <3>");
  EXPECT_EQ(h.Attr(1, 19) >> 4, 1);
}

TEST_F(WorkedSquaresTest, FiftySevenSquaresFillAPage) {
  std::vector<std::string> squares;
  // Five rows of ten squares and a last row of seven make 57, so JO67, the 58th, needs a second
  // page.
  for (int i = 0; i < 58; ++i) squares.push_back("JO" + std::to_string(10 + i));
  Show(squares);
  ASSERT_TRUE(h.Running());
  EXPECT_EQ(h.RowText(19), "JO10  JO11  JO12  JO13  JO14  JO15  JO16  JO17  JO18  JO19");
  EXPECT_EQ(h.RowText(24), "JO60  JO61  JO62  JO63  JO64  JO65  JO66   >>>");
  h.Key('x');
  EXPECT_FALSE(h.Running());
  EXPECT_EQ(h.RowText(19), "JO67  <58>");
}

}  // namespace
