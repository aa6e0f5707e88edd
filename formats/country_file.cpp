#include "formats/country_file.h"

#include <cstring>

#include "platform/pc.h"

namespace {

// A line is read into a text of 255 characters; the rest of a longer line is lost.
constexpr size_t kLineMax = 255;
constexpr size_t kPendingMax = 5;
constexpr size_t kPrefixMax = 4;
constexpr size_t kCodeMax = 3;
// Reading stops before a line once this many entries stand.
constexpr size_t kStopReadingAt = kCountryTableCapacity - 1;
constexpr size_t kCallMax = 14;

void ScanLine(const std::string& line, CountryTable& table, std::string& pending) {
  if (!line.empty() && line[0] == '#') return;
  const size_t comma = line.find(',');
  if (comma != std::string::npos && comma + 1 == line.size()) return;
  const size_t from = comma == std::string::npos ? 0 : comma + 1;
  const std::string code = line.substr(0, kCodeMax);
  for (size_t i = from; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ' ') continue;
    if (c != ',') {
      if (pending.size() < kPendingMax) pending.push_back(c);
      continue;
    }
    if (table.entries.size() < kCountryTableCapacity)
      table.entries.push_back({code, pending.substr(0, kPrefixMax)});
    pending.clear();
  }
}

}  // namespace

CountryTable ParseCountryTable(const std::string& bytes) {
  CountryTable table;
  std::string pending;
  size_t start = 0;
  while (start < bytes.size() && table.entries.size() < kStopReadingAt) {
    size_t lf = bytes.find('\n', start);
    if (lf == std::string::npos) lf = bytes.size();
    size_t stop = lf;
    if (stop > start && bytes[stop - 1] == '\r') --stop;
    const size_t length = stop - start < kLineMax ? stop - start : kLineMax;
    ScanLine(bytes.substr(start, length), table, pending);
    start = lf + 1;
  }
  return table;
}

bool LoadCountryTable(CountryTable& table) {
  table.entries.clear();
  std::string bytes;
  if (!pc::ReadWholeFile(kCountryFileName, bytes)) return false;
  table = ParseCountryTable(bytes);
  return true;
}

std::string CountryOf(const CountryTable& table, const std::string& call) {
  // One pass: the longest listed prefix that starts the call, the first of
  // equal length in file order. The same answer as cutting the call from the
  // right and looking each part up from the top, at a fraction of the cost.
  const size_t length = call.size() < kCallMax ? call.size() : kCallMax;
  const CountryEntry* best = nullptr;
  for (const CountryEntry& entry : table.entries) {
    const size_t n = entry.prefix.size();
    if (n == 0 || n > length) continue;
    if (best != nullptr && n <= best->prefix.size()) continue;
    if (entry.prefix[0] != call[0]) continue;
    if (std::memcmp(entry.prefix.data(), call.data(), n) == 0) best = &entry;
  }
  return best == nullptr ? std::string() : best->code;
}

CountryIndex IndexCountryTable(const CountryTable& table) {
  CountryIndex index;
  for (const CountryEntry& entry : table.entries) {
    if (entry.prefix.empty()) continue;
    index.code_of_prefix.emplace(entry.prefix, entry.code);   // the first line keeps it
    if (entry.prefix.size() > index.longest) index.longest = entry.prefix.size();
  }
  return index;
}

std::string CountryOf(const CountryIndex& index, const std::string& call) {
  size_t length = call.size() < kCallMax ? call.size() : kCallMax;
  if (length > index.longest) length = index.longest;
  for (; length > 0; --length) {
    auto found = index.code_of_prefix.find(call.substr(0, length));
    if (found != index.code_of_prefix.end()) return found->second;
  }
  return std::string();
}
