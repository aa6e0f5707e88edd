// Inside platform/: the real keying devices, the speaker sinks and the port
// report. The terminal front end opens them at start and closes them on
// every exit; the harness replaces them with recorders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace pc::detail {

// Opens COM1..4 and LPT1..3 from QUOKALOG_COMn / QUOKALOG_LPTn, or from
// discovery; every line is released at once. A device that cannot be opened
// is not present.
void OpenDevices();
void CloseDevices();                        // releases the lines, closes (HUPCL drops DTR/RTS)
PortDevice* FoundDevice(char kind, int n);  // 'C' 1..4, 'L' 1..3; null when absent
// Classic base addresses of the present ports, in BIOS order (3F8h, 2F8h, 3E8h, 2E8h;
// 378h, 278h, 3BCh), for the BIOS data area.
std::vector<uint16_t> PresentSerialBases();
std::vector<uint16_t> PresentParallelBases();
// Async-signal-safe enough for a fatal signal: only ioctls on open descriptors.
void ReleaseDevicesNow();
// A keying register with its lines released and its other bits kept: serial
// ('C') DTR, RTS and OUT2 cleared; parallel ('L') strobe, auto feed and
// select-in set (those three are inverted at the connector).
uint8_t ReleasedLines(char kind, uint8_t value);

// One sim: log line, formatted without allocating (signal handlers, the
// watchdog).
void WriteSimLine(int fd, uint64_t ticks, char kind, int n, uint8_t value);

// The descriptors behind the open keying devices, for the watchdog, which
// keeps copies of them and releases the lines through them alone once this
// process is gone (async-signal-safe: ioctls, a write, a shared page).
struct KeyingDescriptor {
  int fd;
  char kind;  // 'C' or 'L'
  int n;      // port number
  int slot;   // 0..6: COM1..4, LPT1..3
  enum Type { kSerial, kParallel, kSim } type;
};
std::vector<KeyingDescriptor> KeyingDescriptors();
void ReleaseThroughDescriptor(const KeyingDescriptor& port);

// Foreground, at wait points: tries, at most once a second each, to reopen
// the lost serial devices; a device that is back has its lines released.
void ServiceDevices(int64_t now_ns);
// The system calls behind a serial device, replaced by tests (null = real).
struct SerialCalls {
  int (*open)(const char* path, int flags);
  int (*modem_ioctl)(int fd, unsigned long request, int* bits);  // TIOCMGET/TIOCMSET/TIOCMBIC/TIOCEXCL
};
void SetSerialCallsForTest(const SerialCalls* calls);

// The watchdog: a child process forked after OpenDevices (and before any
// other thread starts) that waits until this process is gone and then
// releases every keying device through its own copies of the descriptors.
// StopWatchdog, on an orderly end, lets it go without touching anything.
void StartWatchdog();
void StopWatchdog();

// The speaker, chosen by QUOKALOG_AUDIO (alsa | none | wav:PATH). False, with a
// message, only when a wav: path cannot be written; an audio device that does
// not open leaves the program silent.
bool OpenAudio(std::string& error);
void AudioTone(uint16_t frequency_hz);      // 0 = off; the tick only sets the tone
void AudioFastTick(uint32_t reload);        // one fast tick of PC time (the wav sink counts it)
void CloseAudio();

// Fast ticks seen, for sim: device logs.
void CountFastTick();
uint64_t FastTicksSeen();

}  // namespace pc::detail
