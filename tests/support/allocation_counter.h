#pragma once
// Counts heap allocations made through operator new, for tests and benchmarks that check a
// frame allocates nothing. The replacement operators are defined here: include this header in
// exactly one source file of a binary.
//
//   AllocationCounter::Count()  allocations since the program started
//   AllocationCounter::Scope s; ... s.Allocations()   allocations inside a scope

#include <atomic>
#include <cstdlib>
#include <new>

namespace AllocationCounter {

inline std::atomic<long long> gAllocations{0};

inline long long Count() {
  return gAllocations.load(std::memory_order_relaxed);
}

class Scope {
 public:
  Scope() : start_(Count()) {}
  long long Allocations() const { return Count() - start_; }

 private:
  long long start_;
};

[[gnu::noinline]] inline void* Allocate(std::size_t size) noexcept {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
[[gnu::noinline]] inline void Release(void* p) noexcept {
  std::free(p);
}

}  // namespace AllocationCounter

void* operator new(std::size_t size) {
  if (void* p = AllocationCounter::Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return AllocationCounter::Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return AllocationCounter::Allocate(size);
}
void operator delete(void* p) noexcept {
  AllocationCounter::Release(p);
}
void operator delete[](void* p) noexcept {
  AllocationCounter::Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
  AllocationCounter::Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  AllocationCounter::Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  AllocationCounter::Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  AllocationCounter::Release(p);
}
