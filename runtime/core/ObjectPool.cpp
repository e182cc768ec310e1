/*
 * Serves memory for scene objects and behaviours from per-size free lists, through the class
 * operators at the end. allocate() takes the head of a list, carving a new slab when it is empty,
 * and release() pushes the block back. Both derive the list from the size, so a block must be
 * released with the size it was allocated with. With QS_POOL_BYPASS defined, the general heap does
 * the work.
 */
#include "runtime/core/ObjectPool.h"

#include <new>
#include <vector>

#include "platform/objects.h"

#if defined(__SANITIZE_ADDRESS__)
#define QS_POOL_BYPASS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QS_POOL_BYPASS 1
#endif
#endif

namespace qs::pool {

#ifndef QS_POOL_BYPASS
namespace {

constexpr std::size_t kAlign = __STDCPP_DEFAULT_NEW_ALIGNMENT__ > 16 ? __STDCPP_DEFAULT_NEW_ALIGNMENT__ : 16;
constexpr std::size_t kClasses = kLargest / kAlign;
constexpr std::size_t kSlabBytes = 32 * 1024;

// Overlays the first bytes of a free block, so the lists need no memory of their own; the link is
// lost once the block's owner writes there.
struct FreeBlock {
    FreeBlock* next;
};

struct Pool {
    FreeBlock* free[kClasses] = {};
    std::vector<void*> slabs;  // kept, so blocks stay reachable and are never given back
    std::size_t inUse = 0;
};

// Never destroyed: objects freed during static destruction still find it.
Pool& thePool() {
    static Pool* pool = new Pool;
    return *pool;
}

std::size_t classOf(std::size_t size) { return size == 0 ? 0 : (size - 1) / kAlign; }

// With kAlign 16, a 40-byte request is class 2 with 48-byte blocks, and a slab yields 682 of them,
// leaving 32 bytes unused. Walking from the end puts the lowest address at the head.
FreeBlock* carve(Pool& pool, std::size_t cls) {
    const std::size_t block = (cls + 1) * kAlign;
    void* slab = ::operator new(kSlabBytes, std::align_val_t{kAlign});
    pool.slabs.push_back(slab);
    auto* bytes = static_cast<unsigned char*>(slab);
    FreeBlock* head = nullptr;
    for (std::size_t at = kSlabBytes / block * block; at >= block; at -= block) {
        auto* b = reinterpret_cast<FreeBlock*>(bytes + at - block);
        b->next = head;
        head = b;
    }
    return head;
}

}  // namespace
#endif

void* allocate(std::size_t size) {
#ifdef QS_POOL_BYPASS
    return ::operator new(size);
#else
    if (size > kLargest) return ::operator new(size);
    Pool& pool = thePool();
    const std::size_t cls = classOf(size);
    FreeBlock* b = pool.free[cls];
    if (!b) b = carve(pool, cls);
    pool.free[cls] = b->next;
    ++pool.inUse;
    return b;
#endif
}

void release(void* p, std::size_t size) noexcept {
    if (!p) return;
#ifdef QS_POOL_BYPASS
    (void)size;
    ::operator delete(p);
#else
    if (size > kLargest) {
        ::operator delete(p);
        return;
    }
    Pool& pool = thePool();
    const std::size_t cls = classOf(size);
    auto* b = static_cast<FreeBlock*>(p);
    b->next = pool.free[cls];
    pool.free[cls] = b;
    --pool.inUse;
#endif
}

std::size_t blocksInUse() {
#ifdef QS_POOL_BYPASS
    return 0;
#else
    // Requests above kLargest bypass the counter.
    return thePool().inUse;
#endif
}

}  // namespace qs::pool

namespace qs {

void* Behaviour::operator new(std::size_t size) { return pool::allocate(size); }
void Behaviour::operator delete(void* p, std::size_t size) noexcept { pool::release(p, size); }
void* SceneObject::operator new(std::size_t size) { return pool::allocate(size); }
void SceneObject::operator delete(void* p, std::size_t size) noexcept { pool::release(p, size); }

}  // namespace qs
