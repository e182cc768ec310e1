#pragma once
// The solver's memo: settled counts of search states in one flat open-addressing table. A state
// is a fixed number of 64-bit words (its drawn set with its place packed above it), and a count
// sits beside it, so an entry of a figure of up to 57 tubes takes 16 bytes and nothing more: a
// node-based map spends several times that on every state.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qs::author {

class StateTable {
public:
    // The largest count the table keeps; the value above it marks a free slot.
    static constexpr std::uint64_t kMaxCount = ~std::uint64_t{0} - 1;

    explicit StateTable(int keyWords);

    int keyWords() const { return width_; }
    // The count stored for the `keyWords()` words at `key`, or null.
    const std::uint64_t* find(const std::uint64_t* key) const;
    // Stores a count for a key not yet in the table.
    void insert(const std::uint64_t* key, std::uint64_t count);
    std::size_t size() const { return size_; }

private:
    static constexpr std::uint64_t kFree = ~std::uint64_t{0};
    std::size_t slotOf(const std::uint64_t* key) const;
    bool matches(std::size_t slot, const std::uint64_t* key) const;
    void grow();

    int width_;
    std::size_t mask_ = 0;  // slots - 1; the slot count is a power of two
    std::size_t size_ = 0;
    std::vector<std::uint64_t> keys_;    // width_ words per slot
    std::vector<std::uint64_t> counts_;  // kFree in a free slot
};

}  // namespace qs::author
