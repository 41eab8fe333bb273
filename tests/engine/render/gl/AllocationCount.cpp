#include "render/gl/AllocationCount.h"

#include <dlfcn.h>

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

thread_local bool counting = false;
std::atomic<std::uint64_t> allocations{0};

using NewFunction = void* (*)(std::size_t);

// The operator new the program would have had without this one (the C++ library's, or the
// sanitizer's): the memory is its own, so its operator delete frees it and its checks hold.
NewFunction Next(const char* symbol) {
  void* next = dlsym(RTLD_NEXT, symbol);
  if (!next) std::abort();
  return reinterpret_cast<NewFunction>(next);
}

void* Counted(NewFunction next, std::size_t size) {
  if (counting) allocations.fetch_add(1, std::memory_order_relaxed);
  return next(size);
}

}  // namespace

#if defined(__clang__)
#if __has_feature(address_sanitizer)
// Clang links its AddressSanitizer into the program, so the operator new after this one is the
// C++ library's, whose memory the sanitizer saw come from malloc; its operator delete, the
// sanitizer's, would take that for a mismatch. Every other check stays on.
extern "C" const char* __asan_default_options() { return "alloc_dealloc_mismatch=0"; }
#endif
#endif

void* operator new(std::size_t size) {
  static const NewFunction next = Next("_Znwm");
  return Counted(next, size);
}

void* operator new[](std::size_t size) {
  static const NewFunction next = Next("_Znam");
  return Counted(next, size);
}

namespace allocation_count {

void Start() {
  allocations.store(0);
  counting = true;
}

std::uint64_t Stop() {
  counting = false;
  return allocations.load();
}

}  // namespace allocation_count
