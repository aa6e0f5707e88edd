// The hot keys of the entry line: the row a key map is made of, the FieldExit
// codes the rows lead to, and the look-up the field editors make for every
// key that is not an editing key.
//
// HOW TO ADD A HOT KEY: one row in the key map (logger/key_map.cpp), e.g.
//     {key::kAltD, kCallField, SearchDatabase, kFieldRedraw},
// and its handler in your own subsystem's folder. A handler is a plain
// procedure in one of three forms:
//     void Handler()                       always acts;
//     bool Handler()                       acts when it answers true;
//     bool Handler(const KeyPress& press)  is told the key, the field and its text.
// Once the handler has acted, the editor ends the field with the row's exit;
// kFieldEditing keeps the field open (the editor puts the log window, the
// cursor shape and the cursor back after the handler). A handler that does
// not act leaves the key to the next row for the same key and field; a key
// with no row that acts does nothing.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/keys.h"

// FieldExit codes: how a field visit ended, and so where the entry loop goes.
constexpr uint8_t kFieldEnter = 0, kFieldTab = 1, kFieldSpace = 2, kFieldRedraw = 3, kFieldHelpOrCw = 4,
                  kFieldKeyboardCw = 5, kFieldBandOrPartial = 6, kFieldPageOrMode = 8, kFieldWiped = 9,
                  kFieldNextHit = 10, kFieldQuit = 254, kFieldEditing = 255;

enum class EntryField : uint8_t { kCall, kReport, kNumber, kLocator };

// A set of entry-line fields, one bit per field.
using FieldSet = uint8_t;
constexpr FieldSet FieldBit(EntryField field) { return static_cast<FieldSet>(1u << static_cast<unsigned>(field)); }
constexpr FieldSet kCallField = FieldBit(EntryField::kCall);
constexpr FieldSet kReportField = FieldBit(EntryField::kReport);
constexpr FieldSet kNumberField = FieldBit(EntryField::kNumber);
constexpr FieldSet kLocatorField = FieldBit(EntryField::kLocator);
constexpr FieldSet kAllFields = kCallField | kReportField | kNumberField | kLocatorField;
constexpr FieldSet kOtherFields = kAllFields & ~kCallField;  // the report, serial and locator fields

// A hot key as its handler sees it.
struct KeyPress {
  pc::KeyCode key;
  EntryField field;
  const std::string& text;  // the field's text as it stands
};

class HotKeyHandler {
 public:
  constexpr HotKeyHandler() = default;  // no procedure: the key only ends the field
  constexpr HotKeyHandler(void (*always)()) : always_(always) {}
  constexpr HotKeyHandler(bool (*when)()) : when_(when) {}
  constexpr HotKeyHandler(bool (*press)(const KeyPress&)) : press_(press) {}
  // Runs the procedure; true when it acted.
  bool Run(const KeyPress& press) const;

 private:
  void (*always_)() = nullptr;
  bool (*when_)() = nullptr;
  bool (*press_)(const KeyPress&) = nullptr;
};

struct HotKey {
  pc::KeyCode key;
  FieldSet fields;        // the fields the key works in
  HotKeyHandler handler;
  uint8_t exit;           // FieldExit once the handler has acted
};

// The key map the editors consult; the logger's main block gives it at start.
void UseKeyMap(std::span<const HotKey> rows);

struct HotKeyResult {
  bool acted = false;
  uint8_t exit = kFieldEditing;
};
// Runs the first row for the key and field whose handler acts.
HotKeyResult RunHotKey(const KeyPress& press);
