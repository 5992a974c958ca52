#pragma once
// Counts every heap allocation of the binary by replacing the global operator new and delete
// (all their plain, array and nothrow forms, so that sanitizers see matching pairs). Include it
// in exactly one source file of a test or benchmark binary; read `AllocationCount()`.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace count_allocations {
inline std::atomic<uint64_t> gCount{0};
}  // namespace count_allocations

inline uint64_t AllocationCount() {
  return count_allocations::gCount.load(std::memory_order_relaxed);
}

void* operator new(std::size_t size) {
  count_allocations::gCount.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  count_allocations::gCount.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
