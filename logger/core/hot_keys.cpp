// The look-up of a hot key in the key map. The map is small (a few dozen
// rows) and read once per key the operator presses: a straight scan in row
// order is what keeps "the first row that acts" obvious.
#include "logger/core/hot_keys.h"

namespace {

std::span<const HotKey> key_map;

bool Covers(FieldSet fields, EntryField field) { return (fields & FieldBit(field)) != 0; }

}  // namespace

bool HotKeyHandler::Run(const KeyPress& press) const {
  if (always_ != nullptr) {
    always_();
    return true;
  }
  if (when_ != nullptr) return when_();
  if (press_ != nullptr) return press_(press);
  return true;
}

void UseKeyMap(std::span<const HotKey> rows) { key_map = rows; }

HotKeyResult RunHotKey(const KeyPress& press) {
  for (const HotKey& row : key_map) {
    if (row.key != press.key || !Covers(row.fields, press.field)) continue;
    if (row.handler.Run(press)) return {true, row.exit};
  }
  return {};
}
