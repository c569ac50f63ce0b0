#include "ar/large_pages.h"

#include <cstdlib>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace ar {
namespace {

constexpr std::size_t kLargePage = std::size_t(2) << 20;

bool large(std::size_t bytes) { return bytes >= kLargePage; }

}  // namespace

void* allocateLarge(std::size_t bytes) {
  if (!large(bytes)) return ::operator new(bytes);
  const std::size_t rounded = (bytes + kLargePage - 1) / kLargePage * kLargePage;
  void* p = std::aligned_alloc(kLargePage, rounded);
  if (!p) throw std::bad_alloc();
#if defined(MADV_HUGEPAGE)
  // Only a request: where large pages are not to be had, small ones serve.
  madvise(p, rounded, MADV_HUGEPAGE);
#endif
  return p;
}

void releaseLarge(void* p, std::size_t bytes) {
  if (!large(bytes)) return ::operator delete(p);
  std::free(p);
}

}  // namespace ar
