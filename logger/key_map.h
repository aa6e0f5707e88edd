// The logger's key map: which hot key does what in which entry-line field.
#pragma once

#include <span>

#include "logger/core/hot_keys.h"

std::span<const HotKey> KeyMap();
