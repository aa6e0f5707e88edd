// Duplicate, partial and other-band checks, drawn in the info panel.
#pragma once

#include <string>

std::string NormaliseCall(const std::string& call);
bool CheckDuplicate(const std::string& call);
void InstantCheck(const std::string& text, bool by_locator);
void CheckOtherBands(const std::string& call);
