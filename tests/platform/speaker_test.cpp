// The wav: speaker sink: audio in PC time, the tone's frequency, silence, a
// header that stays readable, and a path that cannot be written.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/devices/devices.h"
#include "platform/pc.h"

namespace {

constexpr uint32_t kReload = 5957;  // the keyer's fast tick, 4.99 ms
// The rate the sink is expected to write; the sample counts and frequencies below are computed
// from it.
constexpr uint32_t kRate = 48000;

struct Wav {
  uint32_t riff_size = 0, rate = 0, data_size = 0;
  uint16_t format = 0, channels = 0, bits = 0;
  std::vector<int16_t> samples;  // whatever follows the header in the file
};

// Reads a little-endian number from its highest byte down: 80 BB 00 00 gives 0x0000BB80, 48000.
// The cast to unsigned char keeps bytes above 7F from being sign-extended. The caller makes sure
// that at + bytes lies within b.
uint32_t Le(const std::string& b, size_t at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

// Expects the plain 44-byte header, with "data" at offset 36. A file that does not fit records a
// failure but does not stop the test; the caller goes on with an all-zero Wav.
Wav ReadWav(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string b((std::istreambuf_iterator<char>(in)), {});
  Wav w;
  if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 8, "WAVEfmt ") != 0 ||
      b.compare(36, 4, "data") != 0) {
    ADD_FAILURE() << "not a WAV file: " << path;
    return w;
  }
  w.riff_size = Le(b, 4, 4);
  w.format = static_cast<uint16_t>(Le(b, 20, 2));
  w.channels = static_cast<uint16_t>(Le(b, 22, 2));
  w.rate = Le(b, 24, 4);
  w.bits = static_cast<uint16_t>(Le(b, 34, 2));
  w.data_size = Le(b, 40, 4);
  // Reads to the end of the file and not to data_size, so a test can compare the header's claim
  // with what is there. An odd last byte is dropped.
  for (size_t i = 44; i + 1 < b.size(); i += 2) w.samples.push_back(static_cast<int16_t>(Le(b, i, 2)));
  return w;
}

// Samples of n ticks starting after `before` ticks, with the fraction carried.
size_t SamplesOfTicks(uint64_t before, uint64_t n) {
  // Multiplies before dividing, in 64 bits, and rounds down. One tick is about 239.64 samples, so
  // at(1) is 239 and at(2) is 479: the first tick yields 239 samples and the second 240.
  auto at = [](uint64_t ticks) { return ticks * kReload * kRate / pc::kTimerInputHz; };
  return static_cast<size_t>(at(before + n) - at(before));
}

// Frequency from upward zero crossings over a stretch of samples.
double Frequency(const std::vector<int16_t>& s, size_t from, size_t to) {
  int crossings = 0;
  size_t first = 0, last = 0;
  for (size_t i = from + 1; i < to; ++i) {
    if (s[i - 1] < 0 && s[i] >= 0) {
      if (crossings++ == 0) first = i;
      last = i;
    }
  }
  // N crossings enclose N - 1 periods. Crossings at 100, 180 and 260 give 2 * 48000 / 160 = 600
  // Hz; with fewer than two there is no period to measure.
  return crossings < 2 ? 0 : (crossings - 1) * double(kRate) / double(last - first);
}

class SpeakerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // An array and not a pointer to a literal, because mkdtemp writes the final name over the X's.
    char templ[] = "/tmp/qk_speaker_XXXXXX";
    ASSERT_NE(mkdtemp(templ), nullptr);
    dir_ = templ;
  }
  void TearDown() override {
    // Closes the sink before its directory is removed. A test may have closed it already, so a
    // second close must do no harm.
    pc::detail::CloseAudio();
    unsetenv("QUOKALOG_AUDIO");
    std::string cmd = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
  }
  // OpenAudio picks the sink from the environment, so the variable is set first. A failed
  // assertion here leaves this helper, not the calling test.
  void OpenWav(const std::string& path) {
    setenv("QUOKALOG_AUDIO", ("wav:" + path).c_str(), 1);
    std::string error;
    ASSERT_TRUE(pc::detail::OpenAudio(error)) << error;
  }
  // Moves PC time on by hand, without waiting, so the number of samples is exact and independent
  // of the machine's speed.
  static void Ticks(int n) {
    for (int i = 0; i < n; ++i) pc::detail::AudioFastTick(kReload);
  }

  std::string dir_;
};

TEST_F(SpeakerTest, WavHoldsToneAndSilenceInPcTime) {
  const std::string path = dir_ + "/side.wav";
  OpenWav(path);
  Ticks(10);  // silence before
  pc::detail::AudioTone(600);
  Ticks(50);
  pc::detail::AudioTone(1000);
  Ticks(50);
  pc::detail::AudioTone(0);
  Ticks(20);
  // Closed before reading, so that the samples and the final sizes in the header are in the file.
  pc::detail::CloseAudio();

  Wav w = ReadWav(path);
  EXPECT_EQ(w.format, 1);
  EXPECT_EQ(w.channels, 1);
  EXPECT_EQ(w.bits, 16);
  EXPECT_EQ(w.rate, kRate);
  // The first argument is the number of ticks already played: 0, 10, 60, 110. The carried
  // fractions make the four stretches add up to the samples of 130 ticks in one go, 31153.
  const size_t silent1 = SamplesOfTicks(0, 10), tone1 = SamplesOfTicks(10, 50), tone2 = SamplesOfTicks(60, 50),
               silent2 = SamplesOfTicks(110, 20);
  const size_t total = silent1 + tone1 + tone2 + silent2;
  ASSERT_EQ(w.samples.size(), total);
  EXPECT_EQ(total, size_t{130} * kReload * kRate / pc::kTimerInputHz);
  EXPECT_EQ(w.data_size, total * 2);
  // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36 header bytes plus the data.
  EXPECT_EQ(w.riff_size, 36 + total * 2);

  auto all_zero = [&](size_t from, size_t to) {
    for (size_t i = from; i < to; ++i)
      if (w.samples[i] != 0) return false;
    return true;
  };
  EXPECT_TRUE(all_zero(0, silent1));
  EXPECT_TRUE(all_zero(silent1 + tone1 + tone2, total));
  EXPECT_NEAR(Frequency(w.samples, silent1, silent1 + tone1), 600, 3);
  EXPECT_NEAR(Frequency(w.samples, silent1 + tone1, silent1 + tone1 + tone2), 1000, 5);
  int peak = 0;
  for (size_t i = silent1; i < silent1 + tone1; ++i) peak = std::max(peak, std::abs(int{w.samples[i]}));
  EXPECT_GT(peak, 5000);  // audible, not a rounding artefact
}

TEST_F(SpeakerTest, HeaderIsKeptUpToDateWhileWriting) {
  const std::string path = dir_ + "/crash.wav";
  OpenWav(path);
  pc::detail::AudioTone(700);
  // About 2.25 seconds of sound, enough that the sink must have updated the header at least once.
  Ticks(450);
  // Not closed, as after a crash: the header covers what reached the file.
  Wav w = ReadWav(path);
  EXPECT_GT(w.data_size, 0u);
  // The header may lag behind the samples in the file but must not promise more than the file
  // holds.
  EXPECT_LE(w.data_size, w.samples.size() * 2);
  EXPECT_EQ(w.riff_size, 36 + w.data_size);
}

TEST_F(SpeakerTest, ChoiceOfSink) {
  std::string error;
  setenv("QUOKALOG_AUDIO", ("wav:" + dir_ + "/no/such/dir/x.wav").c_str(), 1);
  EXPECT_FALSE(pc::detail::OpenAudio(error));
  EXPECT_EQ(error, "QUOKALOG_AUDIO: cannot write " + dir_ + "/no/such/dir/x.wav: No such file or directory");

  setenv("QUOKALOG_AUDIO", "none", 1);
  EXPECT_TRUE(pc::detail::OpenAudio(error));
  // The same string still held the previous failure, so success must clear it.
  EXPECT_EQ(error, "");
  pc::detail::AudioTone(600);  // nothing to play on, nothing breaks
  pc::detail::AudioFastTick(kReload);

  setenv("QUOKALOG_AUDIO", "wave", 1);
  // True does not mean an empty error: an unknown value opens without sound and leaves a message,
  // which the caller has to look at.
  EXPECT_TRUE(pc::detail::OpenAudio(error));  // silent, but said
  EXPECT_NE(error.find("unknown value \"wave\""), std::string::npos);
}

}  // namespace
