#pragma once
// An allocator for the large arrays a lookup reads at random: an index of
// a thousand cards spans hundreds of megabytes, and at one small page per
// step of the address translation cache nearly every bucket visit also
// walked the page tables. Blocks of 2 MB or more ask the system for large
// pages (where it grants them on request); smaller ones are allocated as
// usual.

#include <cstddef>
#include <new>

namespace ar {

void* allocateLarge(std::size_t bytes);
void releaseLarge(void* p, std::size_t bytes);

template <class T>
struct LargePageAllocator {
  using value_type = T;
  LargePageAllocator() = default;
  template <class U>
  LargePageAllocator(const LargePageAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(allocateLarge(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) { releaseLarge(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const LargePageAllocator<U>&) const {
    return true;
  }
};

}  // namespace ar
