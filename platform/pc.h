// The PC of our own: the one interface between the programs and Linux.
//
// Everything above platform/ is written against an IBM PC under DOS: an 80x25
// colour text buffer, the BIOS keyboard with scan codes, a reprogrammable
// interval timer whose interrupt drives the keyer, serial and parallel port
// registers, the PC speaker, the BIOS data area and DOS file services. This
// header is the whole of that machine. Two backends stand behind it: the
// terminal front end (a real terminal, a timer thread, real devices) and the
// test harness (scripted keys, virtual time, recorded lines; see harness.h).
//
// Threads: the foreground (the program) and, while the timer runs, the timer
// thread, which calls vector 08h with the interrupt lock held. Video memory
// and the BIOS data area are atomic bytes, so the timer side may store the
// clock and the TX/RX letters without further locking. Everything else the
// tick shares with the foreground is guarded by InterruptsOff.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/keys.h"

namespace pc {

// ---------------------------------------------------------------------------
// Text video memory (the colour buffer at B800:0000): 80x25 cells of
// (character byte in code page 437, attribute byte), 4000 bytes.
constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;
constexpr int kVideoBytes = kScreenColumns * kScreenRows * 2;

uint8_t VideoPeek(int offset);               // 0 .. kVideoBytes-1; outside reads 0
void VideoPoke(int offset, uint8_t value);   // outside is ignored
// Convenience over the two above; column and row are 1-based screen positions.
uint8_t CharAt(int column, int row);
uint8_t AttrAt(int column, int row);
void PutCell(int column, int row, uint8_t ch, uint8_t attr);

// ---------------------------------------------------------------------------
// BIOS data area (segment 0040h), 256 bytes.
constexpr int kBdaSerialBases = 0x00;     // 4 words: COM1..COM4 base addresses
constexpr int kBdaParallelBases = 0x08;   // 3 words: LPT1..LPT3 base addresses
constexpr int kBdaEquipment = 0x10;       // word; byte 11h: bits 1-3 serial count, 6-7 parallel
constexpr int kBdaKeyboardFlags = 0x17;   // bit 6: CapsLock toggle
constexpr uint8_t kCapsLockBit = 0x40;
constexpr int kBdaVideoMode = 0x49;       // 3 = 80x25 colour (never 7 here)
constexpr int kBdaColumns = 0x4A;         // word: 80
constexpr int kBdaTimerCount = 0x6C;      // dword: slow ticks since midnight

uint8_t BdaPeek(int offset);
void BdaPoke(int offset, uint8_t value);
uint16_t BdaPeekWord(int offset);
uint32_t BdaPeekDword(int offset);

// ---------------------------------------------------------------------------
// Console: the text window, cursor and attribute that every drawing routine
// uses (DOS CRT semantics). Coordinates are 1-based; column/row arguments are
// relative to the current window unless a function says otherwise.
struct ConsoleState {
  int left = 1, top = 1, right = 80, bottom = 25;  // current window, absolute
  int cursor_x = 1, cursor_y = 1;                  // relative to the window
  uint8_t text_attr = 7;
};

void Window(int left, int top, int right, int bottom);  // absolute; ignored if invalid
int WindowLeft();
int WindowTop();
int WindowRight();
int WindowBottom();
void GotoXY(int column, int row);  // relative; ignored outside the window
int WhereX();
int WhereY();
void TextColor(int colour);        // 0..15 (+16 = blink) into bits 0-3 and 7
void TextBackground(int colour);   // 0..7 into bits 4-6
void SetTextAttr(uint8_t attr);
uint8_t TextAttr();
void NormVideo();                  // attribute 7
void ClrScr();                     // clears the window with the attribute, cursor to 1,1
void ClrEol();
void InsLine();
void DelLine();
// Writes at the cursor with the text attribute, wrapping at the window's right
// edge and scrolling the window up at its bottom. CR, LF, BS and BEL (a short
// beep) act as control characters.
void Write(const std::string& text);
void WriteChar(uint8_t ch);
void WriteLn(const std::string& text = "");
// Line input with a maximum length at the cursor: printable keys are echoed,
// Backspace deletes, Enter ends; Esc empties the line. Returns the text.
std::string ReadLine(int max_length);

// Cursor shape by BIOS scan lines (INT 10h function 01h): start 32 (bit 5) hides
// it; a start line of 0..3 is a block, otherwise an underline.
void SetCursorShape(uint8_t start_line, uint8_t end_line);
uint8_t CursorStartLine();
uint8_t CursorEndLine();

ConsoleState GetConsoleState();
void SetConsoleState(const ConsoleState& state);

// ---------------------------------------------------------------------------
// Keyboard. A PC key is a KeyCode of platform/keys.h: an ordinary key is its
// character (1..255, code page 437), an extended key is scan code * 256.

// DOS ReadKey: waits for a key; returns its character, or 0 and on the next
// call the scan code for an extended key. While it waits the screen is
// rendered and the timer keeps running.
uint8_t ReadChar();
bool KeyPressed();
void PushKey(KeyCode key);  // the front end's decoded keys enter here

// ---------------------------------------------------------------------------
// Interrupts, the interval timer and the I/O port space.
using InterruptHandler = void (*)();
InterruptHandler GetVector(uint8_t number);  // nullptr is a free vector (0000:0000)
void SetVector(uint8_t number, InterruptHandler handler);
void CallInterrupt(uint8_t number);          // a software interrupt; nothing if free

// "Interrupts off": the same lock that the timer holds while vector 08h runs.
// Reentrant, so a handler may call code that takes it again.
class InterruptsOff {
 public:
  InterruptsOff();
  ~InterruptsOff();
  InterruptsOff(const InterruptsOff&) = delete;
  InterruptsOff& operator=(const InterruptsOff&) = delete;
};

// Ports: 40h (timer channel 0 reload, low byte then high byte), 20h (end of
// interrupt), 3DAh (CRT status), serial modem control registers (base + 4:
// bit 0 DTR, bit 1 RTS) and parallel control registers (base + 2).
uint8_t PortIn(uint16_t port);
void PortOut(uint16_t port, uint8_t value);
// True while the device behind a keying register (a serial port's modem
// control register, a parallel port's control register) has stopped
// answering, as a USB adapter does when it is unplugged: writes reach no line.
// The platform opens it again when it is back, its lines released.
bool PortLost(uint16_t port);

constexpr uint32_t kTimerInputHz = 1193182;
uint32_t TimerReload();        // 65536 until the program reprograms channel 0
uint64_t FastTickCount();      // timer interrupts since start

// Quiet ticks. While no port register changes, the speaker is silent and the
// foreground does nothing, the timer may sleep and run the ticks due meanwhile
// later, together and in order. Every foreground event (InterruptsOff, a port
// write, a tone, a key) runs the due ticks first, and Now() inside a tick is
// the time the tick was due, so whatever the program reads is what it would
// have read without the sleep. Only what ticks do where the foreground does
// not look (video memory, the first port write after a quiet time) would come
// late, by up to two seconds: a tick that knows when its successors will show
// or start something asks for that tick.
// The tick whose FastTickCount() will be fast_tick runs at its own time. The
// latest request counts; asking again each slow tick keeps it current.
void WakeTimerAt(uint64_t fast_tick);
// Whether the ticks read the CapsLock bit of the keyboard flags now (SSB
// push-to-talk). A front end that can only poll for it (the Linux console's
// LEDs) does so before every slow tick while it is watched.
void WatchCapsLock(bool watched);

// ---------------------------------------------------------------------------
// Speaker.
void SpeakerTone(uint16_t frequency_hz);
void SpeakerOff();

// ---------------------------------------------------------------------------
// Clock: UTC plus an offset that the program may set. The system clock is
// never changed.
struct DateTime {
  int year = 2000, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};
DateTime Now();
void SetTime(int hour, int minute, int second, int hundredths);  // moves the offset
void SetDate(int year, int month, int day);                      // moves the offset
void DelayMs(uint32_t ms);  // the screen keeps rendering and the timer running

// ---------------------------------------------------------------------------
// DOS-style files in the working directory. Names are matched without regard
// to case; a new file is created under the name as given. Only regular files
// are read or written (anything else is "access denied", and opening never
// waits on a FIFO); a read takes at most 16 MiB ("read error" beyond). A
// symbolic link is followed by every write. Every function
// returns false on failure and leaves the DOS error number in LastIoError()
// (2 not found, 3 path not found, 4 too many open files, 5 access denied,
// 100 read error, 101 write error / disk full, 103 not open).
int LastIoError();
bool FileExists(const std::string& name);
uint64_t FileSize(const std::string& name);           // 0 when missing
bool ReadWholeFile(const std::string& name, std::string& bytes);
// Text lines, CR LF or LF alone; a missing final line end is tolerated.
bool ReadTextLines(const std::string& name, std::vector<std::string>& lines);
// Whole-file replacement: a temporary file in the same directory, flushed to
// disk, then renamed over the old one. On failure the old file is untouched.
bool ReplaceFile(const std::string& name, const std::string& bytes);
bool WriteTextLines(const std::string& name, const std::vector<std::string>& lines);  // CR LF
// One record written in place (the file is created when missing) and flushed
// to disk before returning.
bool WriteRecordAt(const std::string& name, uint64_t offset, const void* data, size_t size);
bool CreateEmptyFile(const std::string& name);   // leaves an existing file alone
struct DirEntry {
  std::string name;   // as on disk
  bool directory = false;
};
// Find first/next: entries of the working directory whose names match a DOS
// mask ("*.PAR", "*.*", "TEST.?44"), case-insensitively, in directory order.
std::vector<DirEntry> FindFiles(const std::string& mask);
uint64_t FreeDiskSpace();
// One program per contest: an exclusive lock on the hidden file ".NAME.lock",
// held for the rest of the run and let go by the kernel however the program
// ends. kHeldElsewhere gives the holder's process number (0 when unknown);
// kFailed leaves the DOS error (a folder that cannot be written).
enum class ContestLock { kTaken, kHeldElsewhere, kFailed };
ContestLock LockContest(const std::string& contest, int& holder_pid);
// True when a file can be created in the working directory (a probe file is
// made and removed); false leaves the DOS error.
bool DirectoryWritable();
// Removes the temporary files of whole-file writes left by programs that
// died before the rename; returns how many.
int RemoveStaleTemporaryFiles();
uint32_t LargestFreeBlock();   // large enough that every capacity reaches its bound
std::string WorkingDirectory();

// ---------------------------------------------------------------------------
// Ending the program.
//
// Cleanup hooks run, newest first, on every end (ExitProgram, RunError, a
// fatal signal): the programs register what must be released (the keyer's
// lines, the timer vectors) so that no end leaves the transmitter keyed.
using CleanupHook = void (*)();
void AddCleanupHook(CleanupHook hook);
// SIGTERM and SIGHUP (and the harness's Terminate()) call this from the
// foreground at the next wait for a key or delay; it should end the program in
// an orderly way. Without one, the program ends with 128 + signal number.
void SetTerminationHandler(void (*handler)());

[[noreturn]] void ExitProgram(int code);
// The run-time error report: restores the machine (hooks, timer, keying lines,
// terminal), then prints the number, its meaning, the place and the file, and
// ends with the error number as exit code.
[[noreturn]] void RunError(int code, const std::string& place, const std::string& file = "");
// Ends the program with a message of its own instead of the report (a second
// copy refused): the same restoring first, the message printed once the
// terminal is back.
[[noreturn]] void ExitWithMessage(int code, const std::string& message);
// The report for the file operation that just failed: its DOS error number
// (LastIoError), or fallback_code when the operation left none.
[[noreturn]] void RunIoError(int fallback_code, const std::string& place, const std::string& file);
const char* RunErrorText(int code);

// A command-line argument as code page 437 text, the way the terminal front
// end decodes what is typed (UTF-8 in); a character without a code page 437
// form, or a byte that is no UTF-8, becomes "?".
std::string CommandLineText(const std::string& argument);

// ---------------------------------------------------------------------------
// Ports and devices found on this machine, for --help and for the BIOS data
// area. Each line tells a port, the device behind it and how it was found
// (or why it is missing).
std::vector<std::string> DescribePorts();
std::string EnvironmentHelp();  // the variables that map ports and audio
std::string TimingHelp();       // what the keyer's timer asks of the system, and how to grant it

// ---------------------------------------------------------------------------
// Running a program on the terminal front end: sets up the terminal, the BIOS
// data area, the devices and the speaker, runs body, restores everything and
// returns body's exit code (or exits through ExitProgram/RunError).
int RunOnTerminal(int (*body)(int argc, char** argv), int argc, char** argv);

}  // namespace pc
