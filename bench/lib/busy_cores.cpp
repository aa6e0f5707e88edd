#include "bench/lib/busy_cores.h"

namespace bench {

BusyCores::BusyCores(unsigned threads) {
  if (threads == 0) threads = std::thread::hardware_concurrency();
  if (threads == 0) threads = 1;
  for (unsigned i = 0; i < threads; ++i) {
    threads_.emplace_back([this] {
      // Plain arithmetic the compiler cannot drop, checking the flag now and then.
      volatile unsigned sink = 0;
      while (!stop_.load(std::memory_order_relaxed)) {
        for (unsigned n = 0; n < 100000; ++n) sink = sink * 1664525u + 1013904223u;
      }
    });
  }
}

BusyCores::~BusyCores() {
  stop_.store(true, std::memory_order_relaxed);
  for (std::thread& t : threads_) t.join();
}

}  // namespace bench
