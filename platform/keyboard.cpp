// The keyboard: the queue of decoded PC keys and DOS ReadKey on top of it.
//
// The front end (terminal decoder or test script) pushes whole key codes; an
// extended key leaves its scan code pending so that the next ReadChar returns
// it after the 0, exactly as DOS does. Every place where the program waits or
// polls for a key is a wait point: it lets a pending SIGTERM/SIGHUP run the
// termination handler in the foreground.
#include <deque>
#include <mutex>

#include "platform/backend.h"
#include "platform/machine_internal.h"
#include "platform/pc.h"

namespace pc {
namespace {

// A paste or a runaway script must not grow the queue without end.
constexpr size_t kMaxQueuedKeys = 4096;

struct KeyboardState {
  // Front ends may push from the foreground's waits only, but the lock keeps
  // the queue sound should one ever push from elsewhere.
  std::mutex lock;
  std::deque<KeyCode> queue;
  // Scan code of an extended key whose 0 was returned; 0 when none.
  uint8_t pending_scan = 0;
};

KeyboardState keyboard;

bool QueueEmpty() {
  std::lock_guard<std::mutex> guard(keyboard.lock);
  return keyboard.queue.empty();
}

}  // namespace

void PushKey(KeyCode key) {
  if (key == 0) return;
  // A tick source running late must catch up before the program can see the key.
  detail::NoteForegroundEvent();
  std::lock_guard<std::mutex> guard(keyboard.lock);
  if (keyboard.queue.size() < kMaxQueuedKeys) keyboard.queue.push_back(key);
}

bool KeyPressed() {
  detail::RunTerminationIfRequested();
  if (keyboard.pending_scan != 0) return true;
  if (!QueueEmpty()) return true;
  detail::CurrentBackend().PollKeys();
  return !QueueEmpty();
}

uint8_t ReadChar() {
  if (keyboard.pending_scan != 0) {
    const uint8_t scan = keyboard.pending_scan;
    keyboard.pending_scan = 0;
    return scan;
  }
  for (;;) {
    detail::RunTerminationIfRequested();
    {
      std::lock_guard<std::mutex> guard(keyboard.lock);
      if (!keyboard.queue.empty()) {
        const KeyCode key = keyboard.queue.front();
        keyboard.queue.pop_front();
        const uint8_t ch = static_cast<uint8_t>(key & 0xFF);
        if (ch != 0) return ch;
        keyboard.pending_scan = static_cast<uint8_t>(key >> 8);
        return 0;
      }
    }
    detail::CurrentBackend().WaitForKey();
  }
}

namespace detail {
bool KeyQueued() { return keyboard.pending_scan != 0 || !QueueEmpty(); }

void ResetKeyboard() {
  std::lock_guard<std::mutex> guard(keyboard.lock);
  keyboard.queue.clear();
  keyboard.pending_scan = 0;
}
}  // namespace detail

}  // namespace pc
