#include "engine/tween/TweenPool.h"

#include <algorithm>

// Under AddressSanitizer a block on the free list is poisoned, so that a tween touched after its
// block went back to the pool is reported as it would be after a real free.
#if defined(__SANITIZE_ADDRESS__)
#define KORVANE_TWEEN_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVANE_TWEEN_POOL_ASAN 1
#endif
#endif

#if defined(KORVANE_TWEEN_POOL_ASAN)
#include <sanitizer/asan_interface.h>
#define KORVANE_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define KORVANE_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define KORVANE_POISON(p, n) ((void)(p), (void)(n))
#define KORVANE_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine::tween_detail {

namespace {
constexpr std::size_t kMinimumChunk = 16;
}

TweenPool::TweenPool(std::size_t reserveBlocks) {
  chunks_.reserve(16);
  if (reserveBlocks > 0) Grow(reserveBlocks);
}

TweenPool::~TweenPool() {
  for (const Chunk& chunk : chunks_) KORVANE_UNPOISON(chunk.bytes.get(), chunk.blocks * kBlockBytes);
}

void TweenPool::Grow(std::size_t blocks) {
  blocks = std::max(blocks, kMinimumChunk);
  Chunk chunk{std::make_unique_for_overwrite<std::byte[]>(blocks * kBlockBytes), blocks};
  // Linked back to front, so that the first block of the chunk is handed out first.
  for (std::size_t i = blocks; i-- > 0;) {
    auto* block = reinterpret_cast<FreeBlock*>(chunk.bytes.get() + i * kBlockBytes);
    block->next = free_;
    free_ = block;
    KORVANE_POISON(block, kBlockBytes);
  }
  chunks_.push_back(std::move(chunk));
  blockCount_ += blocks;
}

void* TweenPool::Allocate() {
  if (!free_) Grow(blockCount_);
  FreeBlock* block = free_;
  KORVANE_UNPOISON(block, kBlockBytes);
  free_ = block->next;
  ++inUse_;
  return block;
}

void TweenPool::Deallocate(void* p) noexcept {
  auto* block = static_cast<FreeBlock*>(p);
  block->next = free_;
  free_ = block;
  --inUse_;
  KORVANE_POISON(block, kBlockBytes);
}

}  // namespace engine::tween_detail
