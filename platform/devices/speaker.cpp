// The PC speaker, played by one of three sinks chosen by QUOKALOG_AUDIO.
//
//   alsa      A thread of its own (the one extra thread besides the timer)
//             keeps a small ALSA buffer (48 kHz, 192-frame periods, three of
//             them: 12 ms) filled with a sine of the wanted frequency, or with
//             silence. The tick only stores the wanted frequency; the thread
//             reads it once a period. Tones start and stop with a 4 ms raised-
//             cosine envelope and frequency changes keep the phase, so nothing
//             clicks. A device that does not open leaves the program silent.
//   none      Silent.
//   wav:PATH  A 16-bit mono WAV file written in PC time: every fast tick adds
//             reload / 1193182 s of audio (the fraction carried over), so the
//             file shows exactly what the key line did; tones have hard edges
//             and start at phase 0. The header is fixed up about once a second
//             of audio and at close, so a crash leaves a readable file.
#include <alsa/asoundlib.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <numbers>
#include <thread>
#include <vector>

#include "platform/devices/devices.h"

namespace pc::detail {
namespace {

constexpr unsigned kSampleRate = 48000;
constexpr double kAmplitude = 0.3 * 32767;  // a sidetone, not an alarm
constexpr unsigned kAlsaPeriodFrames = 192;  // 4 ms
constexpr unsigned kAlsaPeriods = 3;
constexpr int64_t kAlsaBufferFrames = kAlsaPeriodFrames * kAlsaPeriods;
constexpr uint64_t kWavHeaderBytes = 44;
constexpr uint64_t kWavFixupTicks = 200;  // about a second at the keyer's rate

enum class Sink { kNone, kAlsa, kWav };

struct SpeakerState {
  // Which sink is open.
  std::atomic<Sink> sink{Sink::kNone};
  // The wanted tone, set by the tick or the foreground (0 = off).
  std::atomic<uint16_t> wanted_hz{0};

  // ALSA: the device and its thread.
  snd_pcm_t* pcm = nullptr;
  std::thread audio_thread;
  std::atomic<bool> audio_running{false};

  // WAV: the file and the PC-time bookkeeping, guarded by wav_mutex (the
  // timer thread writes, the foreground closes).
  std::mutex wav_mutex;
  std::FILE* wav = nullptr;
  uint64_t pc_ticks = 0;          // timer input clocks (1193182 Hz) seen
  uint64_t samples_written = 0;
  uint64_t ticks_since_fixup = 0;
  double wav_phase = 0;           // radians
  bool wav_failed = false;        // a write failed: stop writing, keep what is there
};

SpeakerState speaker;

// --- ALSA ---------------------------------------------------------------------

// ALSA reports its errors on stderr, which is the screen here; a missing
// device is an ordinary case and says nothing.
void QuietAlsaError(const char*, int, const char*, int, const char*, ...) {}

snd_pcm_t* OpenAlsa(unsigned& rate) {
  snd_lib_error_set_handler(QuietAlsaError);
  snd_pcm_t* pcm = nullptr;
  // Non-blocking open: a busy device must not hang the start.
  if (snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return nullptr;
  snd_pcm_nonblock(pcm, 0);
  snd_pcm_hw_params_t* hw = nullptr;
  snd_pcm_hw_params_alloca(&hw);
  rate = kSampleRate;
  snd_pcm_uframes_t period = kAlsaPeriodFrames;
  snd_pcm_uframes_t buffer = kAlsaPeriodFrames * kAlsaPeriods;
  bool ok = snd_pcm_hw_params_any(pcm, hw) >= 0 &&
            snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED) >= 0 &&
            snd_pcm_hw_params_set_format(pcm, hw, SND_PCM_FORMAT_S16) >= 0 &&
            snd_pcm_hw_params_set_channels(pcm, hw, 1) >= 0 &&
            snd_pcm_hw_params_set_rate_near(pcm, hw, &rate, nullptr) >= 0 &&
            snd_pcm_hw_params_set_period_size_near(pcm, hw, &period, nullptr) >= 0 &&
            snd_pcm_hw_params_set_buffer_size_near(pcm, hw, &buffer) >= 0 && snd_pcm_hw_params(pcm, hw) >= 0;
  if (!ok || rate < 8000) {
    snd_pcm_close(pcm);
    return nullptr;
  }
  return pcm;
}

void AlsaThread(snd_pcm_t* pcm, unsigned rate) {
  const int envelope_frames = static_cast<int>(rate * 4 / 1000);
  std::vector<int16_t> frames(kAlsaPeriodFrames);
  double phase = 0;
  double frequency = 0;  // kept through the release so the tail stays a sine
  int envelope = 0;      // 0 .. kEnvelopeFrames
  auto anchor = std::chrono::steady_clock::now();
  int64_t written = 0;   // frames since anchor
  while (speaker.audio_running.load(std::memory_order_relaxed)) {
    uint16_t wanted = speaker.wanted_hz.load(std::memory_order_relaxed);
    if (wanted != 0) frequency = wanted;
    const double step = 2 * std::numbers::pi * frequency / rate;
    for (int16_t& sample : frames) {
      if (wanted != 0 && envelope < envelope_frames) ++envelope;
      if (wanted == 0 && envelope > 0) --envelope;
      if (envelope == 0) {
        sample = 0;
        phase = 0;
        continue;
      }
      double gain = 0.5 - 0.5 * std::cos(std::numbers::pi * envelope / envelope_frames);
      sample = static_cast<int16_t>(std::lround(kAmplitude * gain * std::sin(phase)));
      phase = std::fmod(phase + step, 2 * std::numbers::pi);
    }
    snd_pcm_sframes_t n = snd_pcm_writei(pcm, frames.data(), frames.size());
    if (n < 0) {
      if (snd_pcm_recover(pcm, static_cast<int>(n), 1) < 0) break;  // device gone: silent
      continue;
    }
    // A real device blocks the write when its buffer is full; a sink that
    // takes everything at once (a null or network plugin) would make this
    // loop spin, so the thread paces itself when it runs ahead of the clock.
    written += n;
    const auto now = std::chrono::steady_clock::now();
    const int64_t elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now - anchor).count() *
                            int64_t{rate} / 1000000;
    const int64_t ahead = written - elapsed;
    if (ahead > 2 * kAlsaBufferFrames) {
      std::this_thread::sleep_for(std::chrono::microseconds((ahead - kAlsaBufferFrames) * 1000000 / rate));
    } else if (written >= rate) {
      anchor = now;  // the device keeps time: forget the drift between its clock and ours
      written = 0;
    }
  }
}

// --- WAV ------------------------------------------------------------------------

void PutLe(unsigned char* p, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) p[i] = static_cast<unsigned char>(value >> (8 * i));
}

// The 44-byte header for data_bytes of 16-bit mono samples.
void WavHeader(unsigned char* h, uint32_t data_bytes) {
  std::memcpy(h, "RIFF", 4);
  PutLe(h + 4, 36 + data_bytes, 4);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  PutLe(h + 16, 16, 4);                   // fmt chunk size
  PutLe(h + 20, 1, 2);                    // PCM
  PutLe(h + 22, 1, 2);                    // mono
  PutLe(h + 24, kSampleRate, 4);
  PutLe(h + 28, kSampleRate * 2, 4);      // bytes a second
  PutLe(h + 32, 2, 2);                    // block align
  PutLe(h + 34, 16, 2);                   // bits a sample
  std::memcpy(h + 36, "data", 4);
  PutLe(h + 40, data_bytes, 4);
}

// Rewrites the header for what is written so far; caller holds wav_mutex.
void FixWavHeader() {
  if (speaker.wav == nullptr || speaker.wav_failed) return;
  unsigned char header[kWavHeaderBytes];
  uint64_t data = speaker.samples_written * 2;
  WavHeader(header, data > 0xFFFFFFD0u ? 0xFFFFFFD0u : static_cast<uint32_t>(data));
  bool ok = std::fseek(speaker.wav, 0, SEEK_SET) == 0 && std::fwrite(header, sizeof header, 1, speaker.wav) == 1 &&
            std::fseek(speaker.wav, 0, SEEK_END) == 0 && std::fflush(speaker.wav) == 0;
  if (!ok) speaker.wav_failed = true;
}

void WavTick(uint32_t reload) {
  std::lock_guard<std::mutex> lock(speaker.wav_mutex);
  if (speaker.wav == nullptr || speaker.wav_failed) return;
  speaker.pc_ticks += reload;
  const uint64_t due = speaker.pc_ticks * kSampleRate / kTimerInputHz;
  const uint16_t hz = speaker.wanted_hz.load(std::memory_order_relaxed);
  const double step = 2 * std::numbers::pi * hz / kSampleRate;
  std::vector<unsigned char> bytes;
  bytes.reserve(static_cast<size_t>(due - speaker.samples_written) * 2);
  for (uint64_t i = speaker.samples_written; i < due; ++i) {
    int16_t sample = 0;
    if (hz != 0) {
      sample = static_cast<int16_t>(std::lround(kAmplitude * std::sin(speaker.wav_phase)));
      speaker.wav_phase = std::fmod(speaker.wav_phase + step, 2 * std::numbers::pi);
    }
    bytes.push_back(static_cast<unsigned char>(sample & 0xFF));
    bytes.push_back(static_cast<unsigned char>((sample >> 8) & 0xFF));
  }
  if (hz == 0) speaker.wav_phase = 0;
  if (!bytes.empty() && std::fwrite(bytes.data(), bytes.size(), 1, speaker.wav) != 1) {
    speaker.wav_failed = true;
    return;
  }
  speaker.samples_written = due;
  if (++speaker.ticks_since_fixup >= kWavFixupTicks) {
    speaker.ticks_since_fixup = 0;
    FixWavHeader();
  }
}

bool OpenWav(const std::string& path, std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  unsigned char header[kWavHeaderBytes];
  WavHeader(header, 0);
  if (file == nullptr || std::fwrite(header, sizeof header, 1, file) != 1 || std::fflush(file) != 0) {
    error = "QUOKALOG_AUDIO: cannot write " + path + ": " + std::strerror(errno);
    if (file != nullptr) std::fclose(file);
    return false;
  }
  std::lock_guard<std::mutex> lock(speaker.wav_mutex);
  speaker.wav = file;
  speaker.pc_ticks = 0;
  speaker.samples_written = 0;
  speaker.ticks_since_fixup = 0;
  speaker.wav_phase = 0;
  speaker.wav_failed = false;
  return true;
}

}  // namespace

bool OpenAudio(std::string& error) {
  CloseAudio();
  error.clear();
  const char* value = std::getenv("QUOKALOG_AUDIO");
  const std::string choice = value != nullptr ? value : "alsa";
  if (choice == "none") return true;
  if (choice.compare(0, 4, "wav:") == 0) {
    if (!OpenWav(choice.substr(4), error)) return false;
    speaker.sink.store(Sink::kWav, std::memory_order_relaxed);
    return true;
  }
  if (choice != "alsa") {
    // Not fatal: the program runs, silent, and the front end may show this.
    error = "QUOKALOG_AUDIO: unknown value \"" + choice + "\" (alsa, none or wav:PATH); the speaker is silent";
    return true;
  }
  unsigned rate = 0;
  snd_pcm_t* pcm = OpenAlsa(rate);
  if (pcm == nullptr) return true;
  speaker.pcm = pcm;
  speaker.sink.store(Sink::kAlsa, std::memory_order_relaxed);
  speaker.audio_running.store(true, std::memory_order_relaxed);
  speaker.audio_thread = std::thread(AlsaThread, pcm, rate);
  return true;
}

void AudioTone(uint16_t frequency_hz) { speaker.wanted_hz.store(frequency_hz, std::memory_order_relaxed); }

void AudioFastTick(uint32_t reload) {
  if (speaker.sink.load(std::memory_order_relaxed) == Sink::kWav) WavTick(reload);
}

void CloseAudio() {
  speaker.wanted_hz.store(0, std::memory_order_relaxed);
  const Sink sink = speaker.sink.exchange(Sink::kNone, std::memory_order_relaxed);
  if (sink == Sink::kAlsa) {
    speaker.audio_running.store(false, std::memory_order_relaxed);
    if (speaker.audio_thread.joinable()) speaker.audio_thread.join();
    snd_pcm_drop(speaker.pcm);
    snd_pcm_close(speaker.pcm);
    speaker.pcm = nullptr;
  }
  if (sink == Sink::kWav) {
    std::lock_guard<std::mutex> lock(speaker.wav_mutex);
    FixWavHeader();
    std::fclose(speaker.wav);
    speaker.wav = nullptr;
  }
}

}  // namespace pc::detail
