// The logger's key map: every hot key of the entry line, one row each.
//
// HOW TO ADD A HOT KEY: one row below, in the group of the fields it works
// in, and its handler in your own subsystem's folder (the handler forms and
// the exits: logger/core/hot_keys.h). Rows for the same key are tried in
// order; the first whose handler acts decides the exit. Typed characters,
// Backspace, Del, the cursor keys and Alt-I never get here: the field editor
// takes them.
#include "logger/key_map.h"

#include "logger/commands/help_quit.h"
#include "logger/commands/setup.h"
#include "logger/core/band_log.h"
#include "logger/core/browse.h"
#include "logger/core/checks.h"
#include "logger/core/core_state.h"
#include "logger/core/entry_line.h"
#include "logger/cw/correction.h"
#include "logger/cw/keying.h"
#include "logger/cw/keyboard_cw.h"
#include "logger/cw/ptt.h"
#include "logger/cw/send_message.h"
#include "logger/cw/speed.h"
#include "logger/database/call_database.h"
#include "logger/database/log_search.h"
#include "logger/database/notebook.h"
#include "logger/reports/countries.h"

namespace {

// Row order matters for Down: in the locator field the IsNewQso row must stay ahead of the
// kAllFields row. On a new contact it acts and the exit is kFieldNextHit, the next hit-list
// locator; on an older contact it doesn't act, so LineDown is tried and the entry line moves
// instead. With the two rows swapped, LineDown would get the key first. A {} handler leaves a row
// with nothing but its exit, as for Enter and Tab. A key that must end differently by field has
// separate rows: F1 gives kFieldRedraw in CALL but kFieldHelpOrCw in the other fields.
constexpr HotKey kKeyMap[] = {
    // --- Every field --------------------------------------------------------------
    {key::kEnter, kAllFields, {}, kFieldEnter},
    {key::kTab, kAllFields, {}, kFieldTab},
    {key::kSpace, kAllFields, {}, kFieldSpace},
    {key::kEsc, kCallField, StopSendingAndCorrection, kFieldEditing},
    {key::kEsc, kOtherFields, AbortSending, kFieldEditing},
    {'#', kAllFields, TogglePtt, kFieldEditing},
    {'<', kAllFields, TogglePtt, kFieldEditing},
    {key::kAltX, kAllFields, {}, kFieldQuit},
    {key::kUp, kAllFields, LineUp, kFieldRedraw},
    {key::kAltK, kAllFields, KeyboardCw, kFieldKeyboardCw},
    {key::kDown, kLocatorField, IsNewQso, kFieldNextHit},  // the next locator suggestion
    {key::kDown, kAllFields, LineDown, kFieldRedraw},
    {key::kPgUp, kCallField | kLocatorField, PageUp, kFieldPageOrMode},
    {key::kPgUp, kReportField | kNumberField, PageUp, kFieldRedraw},
    {key::kPgDn, kCallField | kLocatorField, PageDown, kFieldPageOrMode},
    {key::kPgDn, kReportField | kNumberField, PageDown, kFieldRedraw},
    {key::kCtrlHome, kAllFields, ScrollToStart, kFieldRedraw},
    {key::kCtrlEnd, kAllFields, ScrollToEnd, kFieldRedraw},
    {key::kAltW, kCallField, WipeOrCancel, kFieldWiped},
    {key::kAltW, kOtherFields, WipeNewQso, kFieldWiped},
    {key::kAltF8, kCallField, WipeOrCancel, kFieldWiped},
    {key::kAltF8, kOtherFields, WipeNewQso, kFieldWiped},
    {key::kF11, kCallField, WipeOrCancel, kFieldWiped},
    {key::kF11, kOtherFields, WipeNewQso, kFieldWiped},
    {key::kAltN, kAllFields, OpenNotebookFromLog, kFieldRedraw},
    // CW speed and weighting: the CALL field stays open, the others end.
    {key::kCtrlLeft, kCallField, AdjustKeyingKey, kFieldEditing},
    {key::kCtrlRight, kCallField, AdjustKeyingKey, kFieldEditing},
    {key::kCtrlPgDn, kCallField, AdjustKeyingKey, kFieldEditing},
    {key::kCtrlPgUp, kCallField, AdjustKeyingKey, kFieldEditing},
    {key::CtrlF(1), kCallField, AdjustKeyingKey, kFieldEditing},
    {key::CtrlF(2), kCallField, AdjustKeyingKey, kFieldEditing},
    {key::CtrlF(3), kCallField, AdjustKeyingKey, kFieldEditing},
    {key::CtrlF(4), kCallField, AdjustKeyingKey, kFieldEditing},
    {key::kCtrlLeft, kOtherFields, AdjustKeyingKey, kFieldKeyboardCw},
    {key::kCtrlRight, kOtherFields, AdjustKeyingKey, kFieldKeyboardCw},
    {key::kCtrlPgDn, kOtherFields, AdjustKeyingKey, kFieldKeyboardCw},
    {key::kCtrlPgUp, kOtherFields, AdjustKeyingKey, kFieldKeyboardCw},
    {key::CtrlF(1), kOtherFields, AdjustKeyingKey, kFieldKeyboardCw},
    {key::CtrlF(2), kOtherFields, AdjustKeyingKey, kFieldKeyboardCw},
    {key::CtrlF(3), kOtherFields, AdjustKeyingKey, kFieldKeyboardCw},
    {key::CtrlF(4), kOtherFields, AdjustKeyingKey, kFieldKeyboardCw},

    // --- The report, serial and locator fields --------------------------------------
    {key::kF1, kOtherFields, SendCwMessageKey, kFieldHelpOrCw},
    {key::kF2, kOtherFields, SendCwMessageKey, kFieldHelpOrCw},
    {key::kF3, kOtherFields, SendCwMessageKey, kFieldHelpOrCw},
    {key::kF4, kOtherFields, SendCwMessageKey, kFieldHelpOrCw},
    {key::kF5, kOtherFields, SendCwMessageKey, kFieldHelpOrCw},
    {key::kF6, kOtherFields, SendCwMessageKey, kFieldHelpOrCw},
    {key::kF7, kOtherFields, SendCwMessageKey, kFieldHelpOrCw},
    {key::kF8, kOtherFields, SendCwMessageKey, kFieldHelpOrCw},
    {key::kF9, kOtherFields, SendCwMessageKey, kFieldHelpOrCw},
    {key::kF10, kOtherFields, SendCwMessageKey, kFieldHelpOrCw},
    {key::kIns, kOtherFields, SendCwMessageKey, kFieldHelpOrCw},

    // --- The locator field --------------------------------------------------------
    {'+', kLocatorField, MarkSendAfterLog, kFieldEnter},

    // --- The CALL field -----------------------------------------------------------
    {key::kCtrlB, kCallField, CheckOtherBandsOfCall, kFieldEditing},
    {key::kCtrlN, kCallField, SaveNotebook, kFieldEditing},
    {key::kCtrlX, kCallField, DeleteLastRecord, kFieldRedraw},
    {key::kAltS, kCallField, SearchLog, kFieldRedraw},
    {key::kAltD, kCallField, SearchDatabase, kFieldEditing},
    {key::kAltE, kCallField, JumpToEnd, kFieldRedraw},
    {key::kAltB, kCallField, JumpToStart, kFieldRedraw},
    {key::kAlt0, kCallField, JumpToQso, kFieldRedraw},
    {key::kAltT, kCallField, ClockDialog, kFieldRedraw},
    {key::kAltF, kCallField, EditQsoTime, kFieldRedraw},
    {key::kAltH, kCallField, ShowHelp, kFieldHelpOrCw},
    {key::kAltM, kCallField, ShowScreenSaver, kFieldEditing},
    {key::kAltC, kCallField, ShowCountriesWorked, kFieldEditing},
    {key::kAltP, kCallField, {}, kFieldBandOrPartial},
    {key::Alt('1'), kCallField, ChangeBandByKey, kFieldBandOrPartial},
    {key::Alt('2'), kCallField, ChangeBandByKey, kFieldBandOrPartial},
    {key::Alt('3'), kCallField, ChangeBandByKey, kFieldBandOrPartial},
    {key::Alt('4'), kCallField, ChangeBandByKey, kFieldBandOrPartial},
    {key::Alt('5'), kCallField, ChangeBandByKey, kFieldBandOrPartial},
    {key::Alt('6'), kCallField, ChangeBandByKey, kFieldBandOrPartial},
    {key::Alt('7'), kCallField, ChangeBandByKey, kFieldBandOrPartial},
    {key::Alt('8'), kCallField, ChangeBandByKey, kFieldBandOrPartial},
    {key::kAltF3, kCallField, ChangeModeByKey, kFieldPageOrMode},
    {key::kAltF4, kCallField, ChangeModeByKey, kFieldPageOrMode},
    {key::kF1, kCallField, SendCwMessageKey, kFieldRedraw},
    {key::kF2, kCallField, SendCwMessageKey, kFieldRedraw},
    {key::kF3, kCallField, SendCwMessageKey, kFieldRedraw},
    {key::kF4, kCallField, SendCwMessageKey, kFieldRedraw},
    {key::kF5, kCallField, SendCwMessageKey, kFieldRedraw},
    {key::kF6, kCallField, SendCwMessageKey, kFieldRedraw},
    {key::kF7, kCallField, SendCwMessageKey, kFieldRedraw},
    {key::kF8, kCallField, SendCwMessageKey, kFieldRedraw},
    {key::kF9, kCallField, SendCwMessageKey, kFieldRedraw},
    {key::kF10, kCallField, SendCwMessageKey, kFieldRedraw},
    {key::kIns, kCallField, SendCwMessageKey, kFieldRedraw},
    {key::ShiftF(1), kCallField, EditCwBufferKey, kFieldRedraw},
    {key::ShiftF(2), kCallField, EditCwBufferKey, kFieldRedraw},
    {key::ShiftF(3), kCallField, EditCwBufferKey, kFieldRedraw},
    {key::ShiftF(4), kCallField, EditCwBufferKey, kFieldRedraw},
    {key::ShiftF(5), kCallField, EditCwBufferKey, kFieldRedraw},
    {key::ShiftF(6), kCallField, EditCwBufferKey, kFieldRedraw},
    {key::ShiftF(7), kCallField, EditCwBufferKey, kFieldRedraw},
    {key::ShiftF(8), kCallField, EditCwBufferKey, kFieldRedraw},
    {key::ShiftF(9), kCallField, EditCwBufferKey, kFieldRedraw},
    {key::ShiftF(10), kCallField, EditCwBufferKey, kFieldRedraw},
    {key::kCtrlD, kCallField, SaveDefaultSetupKey, kFieldEditing},
    {key::kCtrlL, kCallField, LoadOperatorSetup, kFieldEditing},
    {key::kCtrlS, kCallField, SaveOperatorSetup, kFieldEditing},
};

}  // namespace

// The span is a view of the constant table, not a copy. The table has static storage, so the view
// stays valid for the whole run and a caller may keep it. Its length comes from the array type, so
// an added row is counted without a separate size to update. Rows come out in the order written
// above, and a caller has to try them from the front, because the Down rows depend on it.
std::span<const HotKey> KeyMap() { return kKeyMap; }
