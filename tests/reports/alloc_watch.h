#pragma once

#include <cstddef>

namespace vo::test {

// Records the largest single allocation (through operator new) made on any
// thread while an AllocationWatch exists.
class AllocationWatch {
public:
    AllocationWatch();
    ~AllocationWatch();
    AllocationWatch(const AllocationWatch&) = delete;
    AllocationWatch& operator=(const AllocationWatch&) = delete;
    std::size_t Largest() const;
};

} // namespace vo::test
