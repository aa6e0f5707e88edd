/*
 * Copies notes between file bytes and memory, bounding the length bytes on reading and clearing
 * unused characters on writing.
 */
#include "formats/notebook_record.h"

#include <cstring>

namespace {

template <size_t N>
void ClampText(TextField<N>& text) {
  // Length() stops at N: a byte of 200 in the call becomes 14.
  text.length = static_cast<uint8_t>(text.Length());
}

template <size_t N>
void ZeroAfterLength(TextField<N>& text) {
  // The clamped length keeps N - n below from wrapping round.
  const size_t n = text.Length();
  text.length = static_cast<uint8_t>(n);
  std::memset(text.chars + n, 0, N - n);
}

}  // namespace

NotebookRecord EmptyNotebookRecord() {
  NotebookRecord note;
  std::memset(&note, 0, sizeof note);
  return note;
}

NotebookRecord NotebookFromBytes(const char* bytes) {
  NotebookRecord note;
  std::memcpy(&note, bytes, kNotebookRecordSize);
  ClampText(note.call);
  ClampText(note.locator);
  ClampText(note.remarks);
  return note;
}

void NotebookToBytes(const NotebookRecord& note, char* bytes) {
  NotebookRecord copy = note;
  ZeroAfterLength(copy.call);
  ZeroAfterLength(copy.locator);
  ZeroAfterLength(copy.remarks);
  std::memcpy(bytes, &copy, kNotebookRecordSize);
}
