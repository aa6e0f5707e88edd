// One record of CALL_LOC.DAT, the call/locator database: 15 characters on a
// line of their own, each line ended by CR LF. Offsets (bytes):
//
//    0  8  call     cut to 8 characters, padded on the right with blanks
//    8  6  locator  six characters
//   14  1  bands    raw byte: bit b-1 set when the station was worked on band b
//
// The band byte is raw, so a record may hold 10 (LF), 13 (CR) or 26 (the DOS
// end-of-file mark) in its last character: the file is read by position, not
// with a line reader (CallLocFileReader), and byte 26 is only ever a byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#pragma pack(push, 1)
struct CallLocRecord {
  char call[8];
  char locator[6];
  uint8_t bands;

  std::string Call() const { return std::string(call, sizeof call); }      // padded, 8 characters
  std::string Locator() const { return std::string(locator, sizeof locator); }
  std::string Text() const { return std::string(call, sizeof call) + Locator() + static_cast<char>(bands); }
};
#pragma pack(pop)

constexpr size_t kCallLocRecordSize = 15;
static_assert(sizeof(CallLocRecord) == kCallLocRecordSize, "a database record is 15 characters");
static_assert(offsetof(CallLocRecord, call) == 0);
static_assert(offsetof(CallLocRecord, locator) == 8);
static_assert(offsetof(CallLocRecord, bands) == 14);

constexpr size_t kCallLocCallWidth = 8;
constexpr size_t kCallLocatorWidth = 6;

// The call cut to 8 characters and padded with blanks to 8.
std::string PaddedCall(const std::string& call);
// A record from a call, a six-character locator and a band byte; the locator is
// padded or cut to six characters so the record keeps its layout.
CallLocRecord MakeCallLocRecord(const std::string& call, const std::string& locator, uint8_t bands);
CallLocRecord CallLocFromBytes(const char* bytes);  // 15 bytes

// The records of a CALL_LOC.DAT image, and what lies beyond the capacity.
struct CallLocFile {
  std::vector<CallLocRecord> records;
  // The bytes from the first line that did not fit to the end of the file,
  // kept as read so a later write loses none of them.
  std::string unloaded_tail;
};

// Reads a CALL_LOC.DAT image: a line whose first character is ";" is skipped,
// only the first 15 characters of a line are taken, characters 1-14 are
// upper-cased and the band byte is taken unchanged. A line that is no record
// (shorter than 15 characters) is skipped like a comment. Reading stops when
// `capacity` records are held; the rest becomes the unloaded tail.
CallLocFile ParseCallLocFile(const std::string& bytes, size_t capacity);
// The file image: each record exactly as held, CR LF after each, then the
// unloaded tail as it was read. Records whose first character is ";" are not
// written.
std::string CallLocFileBytes(const std::vector<CallLocRecord>& records, size_t count, const std::string& unloaded_tail);
