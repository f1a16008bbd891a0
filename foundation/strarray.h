#pragma once

// Value arrays of texts: the rows in which query results and sheet rows travel
// between the parts of the system.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

// An array of texts with value semantics (copy, assignment and comparison
// work element by element).
class CStrArray : public std::vector<std::string> {
public:
    using std::vector<std::string>::vector;
    CStrArray() = default;
    CStrArray(const CStrArray&) = default;
    CStrArray(CStrArray&&) noexcept = default;
    CStrArray& operator=(const CStrArray&) = default;
    CStrArray& operator=(CStrArray&&) noexcept = default;
    virtual ~CStrArray() = default;

    CStrArray& Assign(const CStrArray& other)
    {
        *this = other;
        return *this;
    }
    bool operator==(const CStrArray& other) const
    {
        return static_cast<const std::vector<std::string>&>(*this) ==
               static_cast<const std::vector<std::string>&>(other);
    }

    // Every element becomes the empty text; the size stays.
    void ClearAll()
    {
        for (auto& text : *this)
            text.clear();
    }

    int GetSize() const { return static_cast<int>(size()); }
    std::string& ElementAt(int i) { return (*this)[static_cast<std::size_t>(i)]; }
    const std::string& GetAt(int i) const { return (*this)[static_cast<std::size_t>(i)]; }
    void SetAt(int i, std::string text) { (*this)[static_cast<std::size_t>(i)] = std::move(text); }
    int Add(std::string text)
    {
        push_back(std::move(text));
        return GetSize() - 1;
    }
    void SetSize(int n) { resize(n < 0 ? 0 : static_cast<std::size_t>(n)); }
    void RemoveAll() { clear(); }
};

// The table of text rows.
class CRowArray : public std::vector<CStrArray> {
public:
    using std::vector<CStrArray>::vector;

    int GetSize() const { return static_cast<int>(size()); }
    // No bounds check: callers pass valid indexes.
    CStrArray& ElementAt(int row) { return (*this)[static_cast<std::size_t>(row)]; }
    const CStrArray& ElementAt(int row) const { return (*this)[static_cast<std::size_t>(row)]; }
    int Add(CStrArray row)
    {
        push_back(std::move(row));
        return GetSize() - 1;
    }
    void SetSize(int n) { resize(n < 0 ? 0 : static_cast<std::size_t>(n)); }
    void RemoveAll() { clear(); }
};
