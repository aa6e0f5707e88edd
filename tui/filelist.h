// The list of existing files shown before a program asks for a file name.
#pragma once

#include <cstdint>
#include <string>

// Returns the screen row just below the window, which stays open.
int ListFiles(int left, int top, int right, const std::string& mask, const std::string& title,
              uint8_t title_attr, uint8_t frame_attr, bool show_extension);
