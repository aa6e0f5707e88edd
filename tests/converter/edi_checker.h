// A strict check of an EDI contest log (REG1TEST, version 1), written from
// the format's description and independent of the converter's code: line
// ends, the header keys and their spelling, every value's shape, the remarks
// section, the QSO section's count and field count, dates, times, locators,
// flags, and the claimed totals against the QSO lines. Every EDI file the
// tests produce goes through it.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace edi_check {

// Collects what is wrong with an EDI file as readable messages, so a test can print them all at
// once. Check cuts the bytes into lines, puts the header into a map, then walks the QSO lines,
// summing points and flags to compare with the header's claims. Small predicates judge the shape
// of a text first, and numbers are converted only after one has passed, so the conversions cannot
// throw. Check returns early wherever later steps would index or convert something already found
// bad. Split returns at least one part, even for an empty text.
inline std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    size_t at = text.find(separator, start);
    if (at == std::string::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// With min 0 an empty text passes, which is how the optional report and serial fields are allowed
// to stay blank.
inline bool Digits(const std::string& text, size_t min, size_t max) {
  if (text.size() < min || text.size() > max) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// Ten digits at most, so std::stoll cannot overflow on a text that passed. "0" and "-5" pass; "",
// "-" and "007" do not.
inline bool Integer(const std::string& text) {
  const std::string digits = !text.empty() && text[0] == '-' ? text.substr(1) : text;
  if (!Digits(digits, 1, 10)) return false;
  return digits.size() == 1 || digits[0] != '0';   // no leading zeros
}

// The 29th of February is settled by the leap year rule before the table is read: 2000 and 2024
// have one, 1900 has not. The month is tested first because it indexes the table.
inline bool ValidDay(int year, int month, int day) {
  static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return false;
  if (month == 2 && day == 29) return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return day <= kDays[month - 1];
}

// YYYYMMDD in the header.
inline bool LongDate(const std::string& text) {
  // The length and digit test makes the fixed cuts and std::stoi valid: "20240229" becomes 2024,
  // 2, 29 and passes.
  if (!Digits(text, 8, 8)) return false;
  return ValidDay(std::stoi(text.substr(0, 4)), std::stoi(text.substr(4, 2)), std::stoi(text.substr(6, 2)));
}

// YYMMDD in a QSO line.
inline bool ShortDate(const std::string& text) {
  // Two-digit years are taken as 2000 to 2099, so "240229" is checked as a day of 2024.
  if (!Digits(text, 6, 6)) return false;
  return ValidDay(2000 + std::stoi(text.substr(0, 2)), std::stoi(text.substr(2, 2)), std::stoi(text.substr(4, 2)));
}

inline bool Time(const std::string& text) {
  return Digits(text, 4, 4) && std::stoi(text.substr(0, 2)) <= 23 && std::stoi(text.substr(2, 2)) <= 59;
}

// A six-character Maidenhead locator: field letters A-R, square digits,
// sub-square letters A-X.
inline bool Locator(const std::string& text) {
  // The size must be tested before the six positions are read. Lower-case letters are refused.
  if (text.size() != 6) return false;
  auto in = [](char c, char from, char to) { return c >= from && c <= to; };
  return in(text[0], 'A', 'R') && in(text[1], 'A', 'R') && in(text[2], '0', '9') && in(text[3], '0', '9') &&
         in(text[4], 'A', 'X') && in(text[5], 'A', 'X');
}

// An empty call passes, both in PCall and in a QSO line. Lower case does not.
inline bool CallSign(const std::string& text) {
  if (text.size() > 14) return false;
  for (char c : text)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/')) return false;
  return true;
}

// The header keys of the format, each exactly once.
inline const std::vector<std::string>& HeaderKeys() {
  // Check looks only for presence and repetition, so the order here is not enforced on the file.
  static const std::vector<std::string> keys = {
      "TName", "TDate", "PCall", "PWWLo", "PExch", "PAdr1", "PAdr2", "PSect", "PBand", "PClub", "RName", "RCall",
      "RAdr1", "RAdr2", "RPoCo", "RCity", "RCoun", "RPhon", "RHBBS", "MOpe1", "MOpe2", "STXEq", "SPowe", "SRXEq",
      "SAnte", "SAntH", "CQSOs", "CQSOP", "CWWLs", "CWWLB", "CExcs", "CExcB", "CDXCs", "CDXCB", "CToSc", "CODXC"};
  return keys;
}

// The problems found; empty when the file passes.
inline std::vector<std::string> Check(const std::string& bytes) {
  std::vector<std::string> problems;
  auto fail = [&](const std::string& what) { problems.push_back(what); };

  // Lines: CR LF everywhere, the last one too, and no other control character.
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t crlf = bytes.find("\r\n", start);
    if (crlf == std::string::npos) {
      fail("the last line has no CR LF");
      // The unfinished line is kept, so the later checks still see its content.
      lines.push_back(bytes.substr(start));
      break;
    }
    lines.push_back(bytes.substr(start, crlf - start));
    // A closing CR LF adds no empty line: "A\r\nB\r\n" gives two lines.
    start = crlf + 2;
  }
  // Only the pair CR LF splits lines, so a lone CR or LF is still inside a line and is caught
  // here. The cast keeps bytes above 127 from turning negative and counting as control characters
  // where char is signed.
  for (size_t i = 0; i < lines.size(); ++i)
    for (char c : lines[i])
      if (static_cast<unsigned char>(c) < 32 || c == 127) fail("control character in line " + std::to_string(i + 1));
  if (lines.empty() || lines[0] != "[REG1TEST;1]") {
    fail("the first line is not [REG1TEST;1]");
    return problems;
  }

  // Header section.
  std::map<std::string, std::string> values;
  // Declared outside the loop because it goes on marking the place in the file: first [Remarks],
  // later the QSO section line.
  size_t i = 1;
  for (; i < lines.size() && lines[i] != "[Remarks]"; ++i) {
    // The first '=' divides key from value, so a value may itself contain one.
    const size_t eq = lines[i].find('=');
    if (eq == std::string::npos) {
      fail("header line without '=': " + lines[i]);
      continue;
    }
    const std::string key = lines[i].substr(0, eq);
    bool known = false;
    for (const std::string& k : HeaderKeys()) known = known || k == key;
    if (!known) fail("unknown header key: " + key);
    if (values.count(key) != 0) fail("header key twice: " + key);
    values[key] = lines[i].substr(eq + 1);
  }
  for (const std::string& k : HeaderKeys())
    if (values.count(k) == 0) fail("header key missing: " + k);
  if (i == lines.size()) {
    fail("no [Remarks] line");
    return problems;
  }
  // From here on each header key is known to be present, so values[key] reads the file's own value
  // instead of inserting an empty one.
  if (!problems.empty()) return problems;

  auto parts_of = [&](const std::string& key, size_t count) {
    std::vector<std::string> parts = Split(values[key], ';');
    if (parts.size() != count) {
      fail(key + " has " + std::to_string(parts.size()) + " parts, not " + std::to_string(count));
      // Brings the list to the expected length, so the fixed indexes below stay valid after a
      // wrong count.
      parts.resize(count);
    }
    return parts;
  };
  const auto tdate = parts_of("TDate", 2);
  for (const std::string& d : tdate)
    if (!d.empty() && !LongDate(d)) fail("TDate holds no date: " + values["TDate"]);
  // Text order is date order for YYYYMMDD. Equal dates pass, as for a one-day contest.
  if (LongDate(tdate[0]) && LongDate(tdate[1]) && tdate[1] < tdate[0]) fail("TDate ends before it starts");
  if (!values["PWWLo"].empty() && !Locator(values["PWWLo"])) fail("PWWLo is no locator: " + values["PWWLo"]);
  if (!CallSign(values["PCall"])) fail("PCall is no call: " + values["PCall"]);
  if (!values["PExch"].empty()) fail("PExch is not empty");
  static const std::set<std::string> kSections = {"", "Single operator", "Multi operator"};
  static const std::set<std::string> kBands = {"",        "50 MHz",  "144 MHz", "432 MHz", "1,3 GHz",
                                               "2,3 GHz", "3,4 GHz", "5,7 GHz", "10 GHz"};
  if (kSections.count(values["PSect"]) == 0) fail("PSect unknown: " + values["PSect"]);
  if (kBands.count(values["PBand"]) == 0) fail("PBand unknown: " + values["PBand"]);
  // Only the number of parts matters here; the result is dropped.
  parts_of("SAntH", 2);
  const auto cqsos = parts_of("CQSOs", 2);
  const auto cwwls = parts_of("CWWLs", 3);
  const auto cexcs = parts_of("CExcs", 3);
  const auto cdxcs = parts_of("CDXCs", 3);
  const auto codxc = parts_of("CODXC", 3);
  for (const std::string& n : {cqsos[0], cqsos[1], values["CQSOP"], cwwls[0], cwwls[1], cwwls[2], values["CWWLB"],
                               cexcs[0], cexcs[1], cexcs[2], values["CExcB"], cdxcs[0], cdxcs[1], cdxcs[2],
                               values["CDXCB"], values["CToSc"], codxc[2]})
    if (!Integer(n)) fail("a claimed figure is no number: '" + n + "'");
  // The totals at the end convert these figures with std::stoll, so a malformed one must stop the
  // check here.
  if (!problems.empty()) return problems;

  // Remarks, then the QSO section.
  for (++i; i < lines.size() && (lines[i].empty() || lines[i][0] != '['); ++i) {
  }
  // The remarks end at the first line that begins with '[', so a remark cannot start with that
  // character.
  if (i == lines.size()) {
    fail("no [QSORecords;N] line");
    return problems;
  }
  const std::string& section = lines[i];
  // The prefix is 12 characters long and ends in ';', so a closing ']' means at least 13, and
  // size() - 13 cannot wrap below zero. "[QSORecords;25]" has 15 characters and yields the two
  // digits "25".
  if (section.rfind("[QSORecords;", 0) != 0 || section.back() != ']' ||
      !Digits(section.substr(12, section.size() - 13), 1, 5)) {
    fail("bad QSO section line: " + section);
    return problems;
  }
  const size_t declared = std::stoul(section.substr(12, section.size() - 13));
  // Everything after the section line counts as a QSO line, even an empty one.
  const size_t present = lines.size() - i - 1;
  if (declared != present) fail("[QSORecords] says " + std::to_string(declared) + ", lines: " + std::to_string(present));

  int64_t points_sum = 0;
  int squares_flagged = 0, countries_flagged = 0;
  // Starting from 0 means that a log without points has no best contact, and CODXC must then be
  // ";;0".
  int64_t best = 0;
  std::string best_call, best_locator;
  std::set<std::string> squares_seen;
  for (size_t q = i + 1; q < lines.size(); ++q) {
    const std::string where = "QSO line " + std::to_string(q - i) + " (" + lines[q] + "): ";
    const auto f = Split(lines[q], ';');
    // The fields are read by fixed index up to 14, so a line of another length is skipped. It
    // still counts in `present` but adds nothing to the sums.
    if (f.size() != 15) {
      fail(where + std::to_string(f.size()) + " fields");
      continue;
    }
    const bool cancelled = f[2] == "ERROR";
    if (!ShortDate(f[0])) fail(where + "bad date");
    if (!Time(f[1])) fail(where + "bad time");
    if (!cancelled && !CallSign(f[2])) fail(where + "bad call");
    if (cancelled ? !f[3].empty() : (f[3] != "1" && f[3] != "2")) fail(where + "bad mode code");
    if (!Digits(f[4], 0, 3) || !Digits(f[6], 0, 3)) fail(where + "bad report");
    if (!Digits(f[5], 0, 4) || !Digits(f[7], 0, 4)) fail(where + "bad serial number");
    if (!f[8].empty()) fail(where + "received exchange not empty");
    if (!f[9].empty() && !Locator(f[9])) fail(where + "bad locator");
    if (!Integer(f[10])) {
      fail(where + "points are no number");
      continue;
    }
    const int64_t points = std::stoll(f[10]);
    if (!f[11].empty()) fail(where + "new-exchange flag set");
    if (f[12] != "" && f[12] != "N") fail(where + "bad new-square flag");
    if (f[13] != "" && f[13] != "N") fail(where + "bad new-country flag");
    if (f[14] != "" && f[14] != "D") fail(where + "bad duplicate flag");
    // The sent serial number, f[5], is absent from this list: a cancelled contact may keep it.
    if (cancelled && (!f[4].empty() || !f[6].empty() || !f[7].empty() || !f[9].empty() || points != 0 ||
                      !f[12].empty() || !f[13].empty() || !f[14].empty()))
      fail(where + "a cancelled contact carries data");
    // Holds in both directions: a duplicate must have 0 points, and a contact with 0 points must
    // be marked D.
    if (!cancelled && (f[14] == "D") != (points == 0)) fail(where + "duplicate flag does not match the points");
    // A square is new exactly on its first line.
    if (!f[9].empty()) {
      // The square is the first four characters, so JO50AB and JO50CD share JO50 and only the
      // earlier line may carry N. The insert reports whether the square was new.
      const bool first = squares_seen.insert(f[9].substr(0, 4)).second;
      if (first != (f[12] == "N")) fail(where + "new-square flag does not match the first line of its square");
    } else if (f[12] == "N") {
      fail(where + "new square without locator");
    }
    points_sum += points;
    squares_flagged += f[12] == "N";
    // Country flags are only counted; which call belongs to which country is not checked.
    countries_flagged += f[13] == "N";
    // Strictly greater, so among equal scores the earliest contact stays the best.
    if (points > best) {
      best = points;
      best_call = f[2];
      best_locator = f[9];
    }
  }

  // Cancelled contacts are included in this count, since they have QSO lines too.
  if (std::stoll(cqsos[0]) != static_cast<int64_t>(present) || cqsos[1] != "1") fail("CQSOs does not match the QSO lines");
  if (std::stoll(values["CQSOP"]) != points_sum) fail("CQSOP does not match the QSO points");
  // Compared as text; the total equals the QSO points because the bonuses must be 0.
  if (values["CToSc"] != values["CQSOP"]) fail("CToSc is not the QSO points");
  if (std::stoll(cwwls[0]) != squares_flagged || cwwls[1] != "0" || cwwls[2] != "1") fail("CWWLs does not match the new squares");
  if (values["CWWLB"] != "0" || values["CExcB"] != "0" || values["CDXCB"] != "0") fail("a bonus is not 0");
  if (values["CExcs"] != "0;0;1") fail("CExcs is not 0;0;1");
  if (std::stoll(cdxcs[0]) != countries_flagged || cdxcs[1] != "0" || cdxcs[2] != "1") fail("CDXCs does not match the new countries");
  if (codxc[0] != best_call || codxc[1] != best_locator || std::stoll(codxc[2]) != best)
    fail("CODXC is not the first contact with the most points: " + values["CODXC"]);
  return problems;
}

}  // namespace edi_check
