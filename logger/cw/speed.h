// CW speed, weighting and their keys.
#pragma once

#include <cstdint>

#include "logger/core/hot_keys.h"

// One of the eight speed and weighting keys (scan code): Ctrl-Left/Right
// +-2, Ctrl-PgUp/PgDn +-10 (speed 10..44), Ctrl-F1/F2 the dash factor +-25
// (400..1200), Ctrl-F3/F4 the dot/space ratio +-0.1 (0.5..1.5). show: update
// the status panel's speed or the ratio read-outs. Every call recomputes the
// element lengths (an accelerated part drops to the new speed at once) and
// flushes the keys, so a held key does not run on.
void AdjustKeying(uint8_t scan, bool show);
// The hot key form: the read-outs shown.
bool AdjustKeyingKey(const KeyPress& press);
