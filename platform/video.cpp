// Text video memory and the BIOS data area.
//
// Both are arrays of relaxed atomic bytes: the timer side stores the clock and
// the TX/RX letters straight into video memory and reads the keyboard flags,
// while the foreground draws and the renderer reads. A byte is the unit of
// every access on the PC too, so no further locking is needed. Every video
// store raises the dirty flag that tells the renderer to look again.
#include <array>
#include <atomic>

#include "platform/backend.h"
#include "platform/machine_internal.h"
#include "platform/pc.h"

namespace pc {
namespace {

constexpr int kBdaBytes = 256;

struct VideoState {
  // The colour text buffer at B800:0000: character, attribute, character, ...
  std::array<std::atomic<uint8_t>, kVideoBytes> cells{};
  // Segment 0040h.
  std::array<std::atomic<uint8_t>, kBdaBytes> bda{};
  // Raised by every video store, cleared by the renderer.
  std::atomic<bool> dirty{true};
};

VideoState video;

int CellOffset(int column, int row) { return ((row - 1) * kScreenColumns + (column - 1)) * 2; }
bool OnScreen(int column, int row) {
  return column >= 1 && column <= kScreenColumns && row >= 1 && row <= kScreenRows;
}

}  // namespace

uint8_t VideoPeek(int offset) {
  if (offset < 0 || offset >= kVideoBytes) return 0;
  return video.cells[offset].load(std::memory_order_relaxed);
}

void VideoPoke(int offset, uint8_t value) {
  if (offset < 0 || offset >= kVideoBytes) return;
  // An unchanged byte (the clock rewritten three times a second) is no
  // reason to wake the renderer.
  if (video.cells[offset].exchange(value, std::memory_order_relaxed) != value) {
    video.dirty.store(true, std::memory_order_relaxed);
  }
}

uint8_t CharAt(int column, int row) { return OnScreen(column, row) ? VideoPeek(CellOffset(column, row)) : 0; }
uint8_t AttrAt(int column, int row) { return OnScreen(column, row) ? VideoPeek(CellOffset(column, row) + 1) : 0; }

void PutCell(int column, int row, uint8_t ch, uint8_t attr) {
  if (!OnScreen(column, row)) return;
  VideoPoke(CellOffset(column, row), ch);
  VideoPoke(CellOffset(column, row) + 1, attr);
}

uint8_t BdaPeek(int offset) {
  if (offset < 0 || offset >= kBdaBytes) return 0;
  return video.bda[offset].load(std::memory_order_relaxed);
}

void BdaPoke(int offset, uint8_t value) {
  if (offset < 0 || offset >= kBdaBytes) return;
  video.bda[offset].store(value, std::memory_order_relaxed);
}

uint16_t BdaPeekWord(int offset) {
  return static_cast<uint16_t>(BdaPeek(offset) | (BdaPeek(offset + 1) << 8));
}

uint32_t BdaPeekDword(int offset) {
  return static_cast<uint32_t>(BdaPeekWord(offset)) | (static_cast<uint32_t>(BdaPeekWord(offset + 2)) << 16);
}

namespace detail {

bool VideoDirty() { return video.dirty.load(std::memory_order_relaxed); }
void ClearVideoDirty() { video.dirty.store(false, std::memory_order_relaxed); }

void ResetVideo() {
  // A mode set clears the screen to blanks in light grey on black.
  for (int i = 0; i < kVideoBytes; i += 2) {
    video.cells[i].store(' ', std::memory_order_relaxed);
    video.cells[i + 1].store(7, std::memory_order_relaxed);
  }
  for (auto& b : video.bda) b.store(0, std::memory_order_relaxed);
  video.dirty.store(true, std::memory_order_relaxed);
}

}  // namespace detail
}  // namespace pc
