// The worked-locator list. The order is the system's own sort key, not the
// alphabet: 1000 c1 + 100 c2 gives IK00 and JA00 the same key and puts KA00
// before JR00, and the list shows it that way. 57 squares fill a page.
#include "logger/locator/worked_squares.h"

#include <algorithm>
#include <string>
#include <vector>

#include "logger/core/core_state.h"
#include "logger/core/main_screen.h"
#include "platform/pc.h"
#include "tui/input.h"

namespace {

constexpr size_t kMaxSquares = 150;
constexpr int kSquaresPerPage = 57;

}  // namespace

int SquareSortKey(const std::string& square) {
  const int weights[] = {1000, 100, 10, 1};
  int key = 0;
  for (size_t i = 0; i < 4 && i < square.size(); ++i) key += weights[i] * static_cast<unsigned char>(square[i]);
  return key;
}

std::vector<std::string> OrderedSquares(const std::vector<std::string>& squares) {
  std::vector<std::string> ordered(squares.begin(), squares.begin() + static_cast<std::ptrdiff_t>(
                                                                          std::min(squares.size(), kMaxSquares)));
  std::stable_sort(ordered.begin(), ordered.end(), [](const std::string& a, const std::string& b) {
    return SquareSortKey(a) < SquareSortKey(b);
  });
  return ordered;
}

void ShowWorkedSquares() {
  pc::TextBackground(1);
  pc::Window(1, 19, 60, 25);
  pc::ClrScr();
  pc::TextColor(15);
  const std::vector<std::string> ordered = OrderedSquares(core.worked_squares);
  for (size_t i = 0; i < ordered.size(); ++i) {
    if (i > 0 && i % kSquaresPerPage == 0) {
      pc::Write(" >>>");
      ReadKey();
      pc::ClrScr();
    }
    pc::Write(ordered[i] + "  ");
  }
  pc::Write("<" + std::to_string(core.worked_squares.size()) + ">");
  pc::TextBackground(2);
  LogWindowCurrent();
}
