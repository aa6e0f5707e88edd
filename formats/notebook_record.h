// One record of the notebook file (contest name + ".NOT"), identical in
// memory and on disk; the file is these records one after another, no
// header. Offsets (bytes):
//
//    0 15  call     text of 14: length byte + 14 characters
//   15  7  locator  text of 6
//   22  2  QRB      int16 little-endian: km from the own position, 0 when unknown
//   24 20  remarks  text of 19
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "formats/text_field.h"

#pragma pack(push, 1)
struct NotebookRecord {
  TextField<14> call;
  TextField<6> locator;
  uint8_t qrb_le[2];
  TextField<19> remarks;

  int16_t Qrb() const { return static_cast<int16_t>(qrb_le[0] | (qrb_le[1] << 8)); }
  void SetQrb(int16_t km) {
    auto u = static_cast<uint16_t>(km);
    qrb_le[0] = static_cast<uint8_t>(u & 0xFF);
    qrb_le[1] = static_cast<uint8_t>(u >> 8);
  }
};
#pragma pack(pop)

constexpr size_t kNotebookRecordSize = 44;
static_assert(sizeof(NotebookRecord) == kNotebookRecordSize, "a note is 44 bytes on disk");
static_assert(offsetof(NotebookRecord, call) == 0);
static_assert(offsetof(NotebookRecord, locator) == 15);
static_assert(offsetof(NotebookRecord, qrb_le) == 22);
static_assert(offsetof(NotebookRecord, remarks) == 24);

// An empty note: empty texts, QRB 0, every byte zero.
NotebookRecord EmptyNotebookRecord();
// A note from 44 bytes of a file: each length byte is clamped to its field,
// so an editor never works past a text's characters.
NotebookRecord NotebookFromBytes(const char* bytes);
// The 44 bytes as written: zeros after each text's length.
void NotebookToBytes(const NotebookRecord& note, char* bytes);
