// The locator line shown at the bottom of the screen while a locator is typed.
#pragma once

#include <string>

void ShowLocatorLine(const std::string& locator);
