// CALL_LOC.DAT read by position.
//
// A record line is 15 bytes and a line end. The 15th byte is the raw band
// byte, so CR, LF and 26 can stand there; a line reader would cut such a
// record in two. A line is therefore taken as a record when its first 14
// bytes hold no line-end character; its 15th byte is the band byte when it is
// no line end, or when it is one and a line end follows it (a band byte of 13
// is "...\r\r\n" on disk, of 10 "...\n\r\n"). Whatever follows the 15th byte
// up to the next line end belongs to the same, too long, line and is dropped.
#include "formats/call_loc_record.h"

#include <cstring>

namespace {

constexpr char kCr = '\r', kLf = '\n';

bool LineEnd(char c) { return c == kCr || c == kLf; }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The position after the line end at or after `pos` (CR LF, LF alone or CR
// alone), or the end of the bytes.
size_t AfterLineEnd(const std::string& bytes, size_t pos) {
  while (pos < bytes.size() && !LineEnd(bytes[pos])) ++pos;
  if (pos < bytes.size() && bytes[pos] == kCr) ++pos;
  if (pos < bytes.size() && bytes[pos] == kLf) ++pos;
  return pos;
}

// True when a 15-character record starts at `pos`.
bool RecordAt(const std::string& bytes, size_t pos) {
  if (bytes.size() - pos < kCallLocRecordSize) return false;
  for (size_t i = 0; i < kCallLocRecordSize - 1; ++i) {
    if (LineEnd(bytes[pos + i])) return false;
  }
  const char band = bytes[pos + kCallLocRecordSize - 1];
  if (!LineEnd(band)) return true;
  // A line-end character in the band byte's place is the band byte only when
  // the line end proper follows it; otherwise the line had 14 characters.
  const size_t next = pos + kCallLocRecordSize;
  if (next >= bytes.size()) return false;
  return band == kCr ? bytes[next] == kCr : LineEnd(bytes[next]);
}

}  // namespace

std::string PaddedCall(const std::string& call) {
  std::string key = call.substr(0, kCallLocCallWidth);
  key.resize(kCallLocCallWidth, ' ');
  return key;
}

CallLocRecord MakeCallLocRecord(const std::string& call, const std::string& locator, uint8_t bands) {
  CallLocRecord record;
  const std::string key = PaddedCall(call);
  std::memcpy(record.call, key.data(), kCallLocCallWidth);
  std::string loc = locator.substr(0, kCallLocatorWidth);
  loc.resize(kCallLocatorWidth, ' ');
  std::memcpy(record.locator, loc.data(), kCallLocatorWidth);
  record.bands = bands;
  return record;
}

CallLocRecord CallLocFromBytes(const char* bytes) {
  CallLocRecord record;
  std::memcpy(&record, bytes, kCallLocRecordSize);
  return record;
}

CallLocFile ParseCallLocFile(const std::string& bytes, size_t capacity) {
  CallLocFile file;
  size_t pos = 0;
  while (pos < bytes.size()) {
    if (file.records.size() >= capacity) {
      file.unloaded_tail = bytes.substr(pos);
      break;
    }
    if (!RecordAt(bytes, pos)) {
      pos = AfterLineEnd(bytes, pos);  // a comment or a line too short to be a record
      continue;
    }
    CallLocRecord record = CallLocFromBytes(bytes.data() + pos);
    pos = AfterLineEnd(bytes, pos + kCallLocRecordSize);
    if (record.call[0] == ';') continue;  // a comment, or a record deleted by Ctrl-X
    for (size_t i = 0; i < kCallLocCallWidth; ++i) record.call[i] = Upper(record.call[i]);
    for (size_t i = 0; i < kCallLocatorWidth; ++i) record.locator[i] = Upper(record.locator[i]);
    file.records.push_back(record);
  }
  return file;
}

std::string CallLocFileBytes(const std::vector<CallLocRecord>& records, size_t count,
                             const std::string& unloaded_tail) {
  std::string bytes;
  if (count > records.size()) count = records.size();
  bytes.reserve(count * (kCallLocRecordSize + 2) + unloaded_tail.size());
  for (size_t i = 0; i < count; ++i) {
    const CallLocRecord& record = records[i];
    if (record.call[0] == ';') continue;
    bytes.append(reinterpret_cast<const char*>(&record), kCallLocRecordSize);
    bytes += "\r\n";
  }
  bytes += unloaded_tail;
  return bytes;
}
