// Helpers for the reports' tests: a logger state with a log in memory and
// station data, a run of one report procedure in the harness, the lines of a
// written file, and an ADIF reader that checks every declared length.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "formats/band_table.h"
#include "logger/core/statistics.h"
#include "logger/locator/locator_state.h"
#include "logger/reports/reports_state.h"
#include "spine_helpers.h"

namespace reports_test {

// A contact of the reports' tests, built by the one test-contact builder:
// stored at 12:00 on 23 December 2026, with the normal reports of its mode.
inline QsoRecord MakeQso(int number, const std::string& call, const std::string& locator, const std::string& mode,
                         int points) {
  return TestContact(number, {.call = call, .locator = locator, .points = points, .mode = mode, .time = "1200"});
}

// A text file's lines, split at CR LF; every line must end with CR LF.
inline std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "last line without CR LF: " << bytes.substr(start);
      lines.push_back(bytes.substr(start));
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

using AdifRecordFields = std::map<std::string, std::string>;
struct AdifFile {
  std::string header;
  std::vector<AdifRecordFields> records;
};

// Reads an ADIF text strictly: every tag's length must be followed by
// exactly that many bytes of data and then a blank, a line end or a tag.
inline AdifFile ReadAdif(const std::string& text) {
  AdifFile file;
  size_t eoh = text.find("<eoh>");
  if (eoh == std::string::npos) {
    ADD_FAILURE() << "no <eoh>";
    return file;
  }
  file.header = text.substr(0, eoh + 5);
  size_t at = eoh + 5;
  AdifRecordFields fields;
  for (;;) {
    size_t open = text.find('<', at);
    if (open == std::string::npos) break;
    for (size_t i = at; i < open; ++i)
      EXPECT_TRUE(text[i] == ' ' || text[i] == '\r' || text[i] == '\n') << "stray byte at " << i;
    size_t close = text.find('>', open);
    if (close == std::string::npos) {
      ADD_FAILURE() << "unclosed tag at " << open;
      break;
    }
    std::string tag = text.substr(open + 1, close - open - 1);
    at = close + 1;
    if (tag == "eor") {
      file.records.push_back(fields);
      fields.clear();
      continue;
    }
    size_t colon = tag.find(':');
    if (colon == std::string::npos) {
      ADD_FAILURE() << "tag without length: " << tag;
      break;
    }
    std::string name = tag.substr(0, colon);
    std::string rest = tag.substr(colon + 1);
    size_t type = rest.find(':');
    std::string length_text = rest.substr(0, type);
    size_t length = std::stoul(length_text);
    EXPECT_EQ(std::to_string(length), length_text) << "length written with leading zeros: " << tag;
    if (at + length > text.size()) {
      ADD_FAILURE() << "data of " << name << " runs past the end";
      break;
    }
    std::string data = text.substr(at, length);
    for (char c : data) EXPECT_TRUE(c >= 32 && c <= 126) << name << " holds byte " << int(c);
    at += length;
    EXPECT_TRUE(at < text.size() && text[at] == ' ') << name << " data not followed by a blank";
    fields[name] = data;
  }
  EXPECT_TRUE(fields.empty()) << "fields after the last <eor>";
  return file;
}

// A logger state: contest TEST on a band, station data, the given log in
// memory. Called inside a harness body (it runs on the program's thread).
inline void UseContest(const std::vector<QsoRecord>& log, int band = 2, int capacity = 2000) {
  core.contest_name = "TEST";
  core.current_band = band;
  core.band_log_file = BandLogFileName("TEST", band);
  contest.own_call = "OK1QK";
  SetOwnLocator("JO59JJ");
  contest.operator_name = "OPERATOR";
  contest.home_address = "HOME";
  contest.portable_address = "PORTABLE";
  contest.contest_class = "SINGLE-OP";
  UseLog(log, capacity);
  ZeroStatistics();
  for (const QsoRecord& q : log) CountLoadedQso(q);  // as loading the band counts them
}

class ReportsTest : public LoggerTest {
 protected:
  ReportsTest() { ResetReportsState(); }

  // Runs body on the program's thread after the state is set up.
  void Run(std::function<void()> body) {
    h.Start(
        [body](int, char**) {
          body();
          return 0;
        },
        {"quokalog"});
  }

  // The print dialog's fields, each ended with Enter, then the lines per page.
  void FillPrintDialog(const std::string& lines_per_page = "30",
                       const std::vector<std::string>& fields = {"VHF CONTEST", "TX-1", "100", "RX-1", "4X17",
                                                                 "250"}) {
    for (const std::string& field : fields) {
      h.Type(field);
      h.Key(key::kEnter);
    }
    h.Type(lines_per_page);
    h.Key(key::kEnter);
  }

  bool Shows(const std::string& text) const { return h.ScreenText().find(text) != std::string::npos; }
};

}  // namespace reports_test
