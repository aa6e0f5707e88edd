// The Morse table and the element generator: one step of the character at
// the front of the send queue per keyer tick.
#pragma once

#include <array>
#include <cstdint>
#include <string>

enum class ElementStep : uint8_t { kDot, kDash, kElementSpace, kLetterSpace, kCharacterDone };

// A character's steps: its elements at the even steps, the spaces between
// them at the odd ones, the letter space after the last element; every step
// from `length` on is character done.
struct ElementProgram {
  uint8_t length = 0;
  std::array<ElementStep, 12> steps{};
};

// The program of a sendable character (A-Z, 0-9, "?", "=", "/", blank; upper
// case only); null for any other.
const ElementProgram* MorseProgram(uint8_t ch);
// Dots and dashes of a sendable character (".-" for A), empty for any other.
std::string MorseCode(uint8_t ch);

// Character done: the first character leaves the queue, the next starts at
// step 0. Lock held.
void CharacterDone();

// The keyer tick's work once PTT has led: one step for the first character
// of the queue, or the mark it holds. Runs with the interrupt lock held and
// the queue non-empty.
void KeyQueueFront();
