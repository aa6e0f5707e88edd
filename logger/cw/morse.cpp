// The Morse table and the element generator.
//
// Each sendable character has an element program built at compile time from
// its code: a table of step routines indexed by the step number, so nothing
// is decoded at send time. A step routine runs once per keyer tick and moves
// the step number on itself when its time is up; a character therefore takes
// as many ticks as its steps need plus one for character done. In keyer tick
// periods: a dot is down for dot length, the gap inside a character is
// element space + 2, between characters letter space + 3, around a word
// space letter space + element space + 5.
//
// Everything here runs on the timer thread with the interrupt lock held.
#include "logger/cw/morse.h"

#include "logger/cw/cw_state.h"
#include "logger/cw/keying.h"
#include "logger/cw/macros.h"

namespace {

constexpr uint8_t kEndOfCallMark = 0xFF;

struct MorseEntry {
  char ch;
  const char* code;
};

// International Morse code for the letters and digits, and the three signs
// a contest message needs; no other punctuation is sent.
constexpr MorseEntry kMorse[] = {
    {'A', ".-"},     {'B', "-..."},   {'C', "-.-."},   {'D', "-.."},    {'E', "."},      {'F', "..-."},
    {'G', "--."},    {'H', "...."},   {'I', ".."},     {'J', ".---"},   {'K', "-.-"},    {'L', ".-.."},
    {'M', "--"},     {'N', "-."},     {'O', "---"},    {'P', ".--."},   {'Q', "--.-"},   {'R', ".-."},
    {'S', "..."},    {'T', "-"},      {'U', "..-"},    {'V', "...-"},   {'W', ".--"},    {'X', "-..-"},
    {'Y', "-.--"},   {'Z', "--.."},   {'0', "-----"},  {'1', ".----"},  {'2', "..---"},  {'3', "...--"},
    {'4', "....-"},  {'5', "....."},  {'6', "-...."},  {'7', "--..."},  {'8', "---.."},  {'9', "----."},
    {'?', "..--.."}, {'/', "-..-."},  {'=', "-...-"},
};

constexpr ElementProgram ProgramOf(const char* code) {
  ElementProgram program{};
  int n = 0;
  while (code[n] != '\0') ++n;
  int k = 0;
  for (int i = 0; i < n; ++i) {
    program.steps[k++] = code[i] == '.' ? ElementStep::kDot : ElementStep::kDash;
    program.steps[k++] = i + 1 < n ? ElementStep::kElementSpace : ElementStep::kLetterSpace;
  }
  program.length = static_cast<uint8_t>(k);
  return program;
}

struct MorseTable {
  std::array<ElementProgram, 128> programs{};
  std::array<bool, 128> sendable{};
};

constexpr MorseTable BuildTable() {
  MorseTable table{};
  for (const MorseEntry& entry : kMorse) {
    table.programs[static_cast<uint8_t>(entry.ch)] = ProgramOf(entry.code);
    table.sendable[static_cast<uint8_t>(entry.ch)] = true;
  }
  // The blank: one element space, then character done.
  table.programs[' '].length = 1;
  table.programs[' '].steps[0] = ElementStep::kElementSpace;
  table.sendable[' '] = true;
  return table;
}

constexpr MorseTable kTable = BuildTable();

static_assert(kTable.programs['A'].length == 4);
static_assert(kTable.programs['?'].length == 12);
static_assert(kTable.programs['E'].steps[1] == ElementStep::kLetterSpace);

// Dot and dash: the key is down from the first tick of the step to its last.
void KeyElement(uint16_t length) {
  KeyDown();
  if (cw.sidetone_on.load(std::memory_order_relaxed) != 0)
    pc::SpeakerTone(cw.sidetone_hz.load(std::memory_order_relaxed));
  if (cw.step_ticks < length) {
    ++cw.step_ticks;
  } else {
    cw.step_ticks = 0;
    ++cw.step;
    KeyUp();
    pc::SpeakerOff();
  }
}

void Space(uint16_t length) {
  if (cw.step_ticks < length) {
    ++cw.step_ticks;
  } else {
    cw.step_ticks = 0;
    ++cw.step;
  }
}

void RunProgram(const ElementProgram& program) {
  ElementStep step = cw.step < program.length ? program.steps[cw.step] : ElementStep::kCharacterDone;
  switch (step) {
    case ElementStep::kDot: KeyElement(cw.dot_length); break;
    case ElementStep::kDash: KeyElement(cw.dash_length); break;
    case ElementStep::kElementSpace: Space(cw.element_space); break;
    case ElementStep::kLetterSpace: Space(cw.letter_space); break;
    case ElementStep::kCharacterDone: CharacterDone(); break;
  }
}

}  // namespace

void CharacterDone() {
  if (!cw.send_queue.empty()) cw.send_queue.erase(0, 1);
  if (cw.literal_front > 0) --cw.literal_front;
  cw.step = 0;
  cw.step_ticks = 0;
}

const ElementProgram* MorseProgram(uint8_t ch) {
  if (ch >= kTable.sendable.size() || !kTable.sendable[ch]) return nullptr;
  return &kTable.programs[ch];
}

std::string MorseCode(uint8_t ch) {
  for (const MorseEntry& entry : kMorse)
    if (static_cast<uint8_t>(entry.ch) == ch) return entry.code;
  return "";
}

void KeyQueueFront() {
  uint8_t ch = static_cast<uint8_t>(cw.send_queue.front());
  if (ch >= 'a' && ch <= 'z') ch = static_cast<uint8_t>(ch - 'a' + 'A');
  if (const ElementProgram* program = MorseProgram(ch)) {
    RunProgram(*program);
    return;
  }
  // Text put in for a macro or a "#" is keyed as it stands: a "%" in an own
  // call must not expand again, nor a "+" in it change the speed.
  if (cw.literal_front > 0) {
    CharacterDone();
    return;
  }
  switch (ch) {
    case '+':
      cw.accelerated = true;
      SetElementLengths(static_cast<uint8_t>(cw.speed_wpm + cw.acceleration_wpm));
      CharacterDone();
      break;
    case '-':
      cw.accelerated = false;
      SetElementLengths(cw.speed_wpm);
      CharacterDone();
      break;
    case '%': ExpandMacro(); break;
    case '#': InsertCorrection(); break;
    case kEndOfCallMark:
      cw.cq_pause_counter.store(0, std::memory_order_relaxed);
      CharacterDone();
      break;
    default: CharacterDone(); break;  // no Morse code: skipped without a sound
  }
}
