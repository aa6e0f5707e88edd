// Duplicate, partial and other-band checks, drawn in the info panel.
#pragma once

#include <string>

#include "logger/core/hot_keys.h"

std::string NormaliseCall(const std::string& call);
bool CheckDuplicate(const std::string& call);
// The duplicate test alone, without the list, the marks or the tones: true
// when the call stands in a contact before CurrentQso.
bool IsLoggedBefore(const std::string& call);
void InstantCheck(const std::string& text, bool by_locator);
void CheckOtherBands(const std::string& call);
// Ctrl-B: the other-band check of the call being typed.
bool CheckOtherBandsOfCall(const KeyPress& press);
