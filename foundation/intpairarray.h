/*
 * Extends a standard vector of integer pairs with append and clear calls and a size given as int,
 * all working on the vector's own elements.
 */
#pragma once

// A value array of integer pairs (per-page row counts of the sheet views).

#include <cstdint>
#include <utility>
#include <vector>

class CIntPairArray : public std::vector<std::pair<std::int32_t, std::int32_t>> {
public:
    using std::vector<std::pair<std::int32_t, std::int32_t>>::vector;
    CIntPairArray() = default;
    CIntPairArray(const CIntPairArray&) = default;
    CIntPairArray(CIntPairArray&&) noexcept = default;
    CIntPairArray& operator=(const CIntPairArray&) = default;
    CIntPairArray& operator=(CIntPairArray&&) noexcept = default;
    virtual ~CIntPairArray() = default;

    int GetSize() const { return static_cast<int>(size()); }
    // Returns the index of the new pair, so the first call on an empty array gives 0.
    int Add(std::int32_t a, std::int32_t b)
    {
        emplace_back(a, b);
        return GetSize() - 1;
    }
    void RemoveAll() { clear(); }
};
