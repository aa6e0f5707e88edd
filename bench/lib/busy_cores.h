// A loaded machine for benchmarks: one busy thread per core, for as long as
// the object lives. Figures "loaded" are taken inside one.
#pragma once

#include <atomic>
#include <thread>
#include <vector>

namespace bench {

class BusyCores {
 public:
  // threads 0: as many as the machine has cores.
  explicit BusyCores(unsigned threads = 0);
  ~BusyCores();  // stops and joins them
  BusyCores(const BusyCores&) = delete;
  BusyCores& operator=(const BusyCores&) = delete;

  unsigned Threads() const { return static_cast<unsigned>(threads_.size()); }

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

}  // namespace bench
