// The fast timer and the three interrupt handlers.
#pragma once

#include <cstdint>

uint8_t FindFreeVector();
// The keyer's vector: the highest free one (start-up, before the timer).
void ChooseKeyerVector();
// What SIGTERM and SIGHUP run once the timer is in: the quit registers its
// writes here, so the timer never reaches up for them.
void SetQuitWrites(void (*writes)());
void InstallTimer();
void RemoveTimer();
void FastTickHandler();
void SlowTickHandler();
void KeyerTickHandler();

// The operating time counter, kept in the parameter file.
void SetOperatingTime(int32_t ticks);
// The counter stands still (the screen saver); answers whether it was counting.
bool PauseOperatingTime();
void ResumeOperatingTime(bool counting);
