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
