// The command interpreter: texts typed into the CALL field.
#pragma once

#include <string>

bool RunCommand(const std::string& text);
