/*
 * Finds a key's count by hashing the key to a slot and stepping forward, wrapping at the end,
 * until the key or a free slot turns up. Entries are never removed, so a free slot proves the key
 * absent. Growth moves the entries, so a pointer from a lookup holds only until the next insert.
 */
#include "tools/author/StateTable.h"

#include <algorithm>

namespace qs::author {

namespace {

std::uint64_t mix(std::uint64_t h) {
    h ^= h >> 30;
    h *= 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBULL;
    return h ^ (h >> 31);
}

constexpr std::size_t kFirstSlots = 1024;

}  // namespace

StateTable::StateTable(int keyWords) : width_(std::max(keyWords, 1)) {
    mask_ = kFirstSlots - 1;
    keys_.assign(kFirstSlots * static_cast<std::size_t>(width_), 0);
    counts_.assign(kFirstSlots, kFree);
}

std::size_t StateTable::slotOf(const std::uint64_t* key) const {
    std::uint64_t h = 0x9E3779B97F4A7C15ULL;
    for (int w = 0; w < width_; ++w) h = mix(h ^ key[w]);
    return static_cast<std::size_t>(h) & mask_;
}

bool StateTable::matches(std::size_t slot, const std::uint64_t* key) const {
    return std::equal(key, key + width_, keys_.begin() + static_cast<std::ptrdiff_t>(slot * static_cast<std::size_t>(width_)));
}

const std::uint64_t* StateTable::find(const std::uint64_t* key) const {
    for (std::size_t slot = slotOf(key);; slot = (slot + 1) & mask_) {
        if (counts_[slot] == kFree) return nullptr;
        if (matches(slot, key)) return &counts_[slot];
    }
}

void StateTable::insert(const std::uint64_t* key, std::uint64_t count) {
    // At most three quarters full, so a probe meets a free slot soon.
    if ((size_ + 1) * 4 > (mask_ + 1) * 3) grow();
    // Hashed after any growth, because the mask decides the slot: from 1024 slots, the 769th key
    // doubles the table first.
    std::size_t slot = slotOf(key);
    while (counts_[slot] != kFree) slot = (slot + 1) & mask_;
    std::copy(key, key + width_, keys_.begin() + static_cast<std::ptrdiff_t>(slot * static_cast<std::size_t>(width_)));
    // An all-ones count would read as a free slot, so it is lowered by one.
    counts_[slot] = std::min(count, kMaxCount);
    ++size_;
}

void StateTable::grow() {
    std::vector<std::uint64_t> keys = std::move(keys_), counts = std::move(counts_);
    const std::size_t slots = (mask_ + 1) * 2;
    mask_ = slots - 1;
    keys_.assign(slots * static_cast<std::size_t>(width_), 0);
    counts_.assign(slots, kFree);
    // The inserts below count the entries again; they fill at most three eighths of the new slots,
    // so growth cannot recurse.
    size_ = 0;
    for (std::size_t s = 0; s < counts.size(); ++s)
        if (counts[s] != kFree) insert(&keys[s * static_cast<std::size_t>(width_)], counts[s]);
}

}  // namespace qs::author
