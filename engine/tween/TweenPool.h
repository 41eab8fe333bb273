#pragma once

// The tween runner's own memory, shared by TweenCore.h and TweenRunner.cpp; not for other code.

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace engine::tween_detail {

// Blocks of one size for the tweens' shared state: allocate_shared puts the reference counts,
// the allocator and the tween in one block. A freed block goes on a free list and is handed out
// again; when the list is empty the pool grows by a chunk as large as all its blocks so far and
// keeps every chunk until it is destroyed. Every block's allocator holds the pool, so the pool
// lives as long as its last block: a Tween handle keeps its block (through its weak count) past
// the runner and the engine. Tweens are made and dropped on the main thread only.
class TweenPool {
 public:
  // Large enough for every tween kind the runner makes (checked by PoolAllocator).
  static constexpr std::size_t kBlockBytes = 768;
  static constexpr std::size_t kBlockAlignment = alignof(std::max_align_t);
  static_assert(kBlockBytes % kBlockAlignment == 0);
  static_assert(kBlockAlignment <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);

  explicit TweenPool(std::size_t reserveBlocks);
  ~TweenPool();
  TweenPool(const TweenPool&) = delete;
  TweenPool& operator=(const TweenPool&) = delete;

  void* Allocate();
  void Deallocate(void* block) noexcept;

  std::size_t BlockCount() const { return blockCount_; }
  std::size_t BlocksInUse() const { return inUse_; }

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  struct Chunk {
    std::unique_ptr<std::byte[]> bytes;
    std::size_t blocks;
  };
  void Grow(std::size_t blocks);

  std::vector<Chunk> chunks_;
  FreeBlock* free_ = nullptr;
  std::size_t blockCount_ = 0;
  std::size_t inUse_ = 0;
};

// For std::allocate_shared: one block of the pool per control block.
template <class T>
class PoolAllocator {
 public:
  using value_type = T;

  explicit PoolAllocator(std::shared_ptr<TweenPool> pool) noexcept : pool_(std::move(pool)) {}
  template <class U>
  PoolAllocator(const PoolAllocator<U>& other) noexcept : pool_(other.pool_) {}

  T* allocate(std::size_t n) {
    static_assert(sizeof(T) <= TweenPool::kBlockBytes, "this tween kind needs a larger TweenPool::kBlockBytes");
    static_assert(alignof(T) <= TweenPool::kBlockAlignment, "this tween kind needs a stricter block alignment");
    if (n != 1) throw std::bad_array_new_length();
    return static_cast<T*>(pool_->Allocate());
  }
  void deallocate(T* p, std::size_t) noexcept { pool_->Deallocate(p); }

  template <class U>
  bool operator==(const PoolAllocator<U>& other) const noexcept {
    return pool_ == other.pool_;
  }

 private:
  template <class U>
  friend class PoolAllocator;
  std::shared_ptr<TweenPool> pool_;
};

}  // namespace engine::tween_detail
