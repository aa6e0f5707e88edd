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
#include "logger/core/band_log.h"
#include "logger/core/browse.h"
#include "logger/core/checks.h"
#include "logger/core/core_state.h"
#include "logger/core/entry_line.h"
#include "logger/cw/correction.h"
#include "logger/cw/keying.h"
#include "logger/cw/ptt.h"
#include "logger/reports/countries.h"

namespace {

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

    // --- The locator field --------------------------------------------------------
    {'+', kLocatorField, MarkSendAfterLog, kFieldEnter},

    // --- The CALL field -----------------------------------------------------------
    {key::kCtrlB, kCallField, CheckOtherBandsOfCall, kFieldEditing},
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
};

}  // namespace

std::span<const HotKey> KeyMap() { return kKeyMap; }
