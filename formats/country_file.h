// EU_CTY.DAT: the country prefix list that both programs read to tell the
// country of a call from its beginning.
//
// A text file of lines (CR LF or LF). A line starting with "#" is a comment.
// The first three characters of a line are its country code. From after the
// line's first "," to its end, blanks are ignored, every other character but
// "," joins the pending prefix (first 5 kept), and each "," stores one entry
// (code, pending prefix cut to 4) and empties the pending prefix. The pending
// prefix survives the end of a line, so what follows a line's last "," (or a
// whole line without ",") joins the first prefix closed later. A line whose
// first "," is its last character stores nothing.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

constexpr const char* kCountryFileName = "EU_CTY.DAT";
constexpr size_t kCountryTableCapacity = 600;            // entries beyond are dropped, checked at every entry
struct CountryEntry { std::string code; std::string prefix; };   // code <= 3 chars, prefix <= 4 chars
struct CountryTable { std::vector<CountryEntry> entries; };      // in file order
// Pure: parses the file's bytes (CR LF or LF lines; bytes 0, 26, 255 are ordinary bytes; no final line end is fine).
CountryTable ParseCountryTable(const std::string& bytes);
// Reads EU_CTY.DAT from the current directory through platform/pc.h; false on a read error.
bool LoadCountryTable(CountryTable& table);
// The longest leading part of the call that is a listed prefix decides; "" when none fits.
std::string CountryOf(const CountryTable& table, const std::string& call);

// For many lookups (a whole log): the listed prefixes by their text, each
// with the code of its first line. CountryOf over the index gives the same
// answer as over the table.
struct CountryIndex {
  std::unordered_map<std::string, std::string> code_of_prefix;
  size_t longest = 0;   // the longest listed prefix
};
CountryIndex IndexCountryTable(const CountryTable& table);
std::string CountryOf(const CountryIndex& index, const std::string& call);
