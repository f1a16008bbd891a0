// Replaces the global operator new of this test program so that a test can
// see how much a reader allocates for a file that lies about its counts.

#include "alloc_watch.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Process-wide, as operator new is: recording covers every thread while this is set, and other
// allocations pass through unmeasured.
std::atomic<bool> g_armed{false};
std::atomic<std::size_t> g_largest{0};

// Shared by the four operator new forms below; the nothrow ones turn its bad_alloc into a null
// pointer.
void* Allocate(std::size_t n)
{
    if (g_armed.load(std::memory_order_relaxed)) {
        std::size_t seen = g_largest.load(std::memory_order_relaxed);
        // A failed exchange reloads seen, so the loop ends once n is stored or another thread has
        // stored something at least as large.
        while (n > seen && !g_largest.compare_exchange_weak(seen, n, std::memory_order_relaxed)) {
        }
    }
    // malloc(0) may return null, but operator new must give a real pointer for size zero.
    if (void* p = std::malloc(n == 0 ? 1 : n))
        return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(std::size_t n)
{
    return Allocate(n);
}
void* operator new[](std::size_t n)
{
    return Allocate(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept
{
    try {
        return Allocate(n);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete[](void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept
{
    std::free(p);
}

namespace vo::test {

AllocationWatch::AllocationWatch()
{
    // Cleared before arming, so the peak of an earlier watch does not carry over.
    g_largest = 0;
    g_armed = true;
}

AllocationWatch::~AllocationWatch()
{
    g_armed = false;
}

std::size_t AllocationWatch::Largest() const
{
    return g_largest.load();
}

} // namespace vo::test
