#pragma once
// Work spread over threads for the tools' long enumerations.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <thread>
#include <vector>

namespace tools {

// `threads`, or one per processor when it is 0 or less.
inline int ThreadCount(int threads) {
  return threads > 0 ? threads
                     : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// fn(worker, i) for i in [0, n) on `threads` threads, each taking the next index when it is
// free; `worker` (0 to threads - 1) names the thread, for results kept per thread.
inline void ParallelFor(size_t n, int threads,
                        const std::function<void(int worker, size_t i)>& fn) {
  std::atomic<size_t> next{0};
  auto work = [&](int worker) {
    for (size_t i = next++; i < n; i = next++) fn(worker, i);
  };
  std::vector<std::thread> pool;
  for (int t = 1; t < std::min<int>(threads, static_cast<int>(n)); ++t) pool.emplace_back(work, t);
  work(0);
  for (std::thread& th : pool) th.join();
}

}  // namespace tools
