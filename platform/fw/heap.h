#pragma once

// The program's heap keeps what it frees for the next document instead of
// handing it back to the system. A table of a year (the sub-ledger detail
// table, a year's groups) builds tens of megabytes of rows and frees them
// when it closes; handed back, each page is faulted in and zeroed again by
// the next opening, which on a busy machine costs more than building the
// rows themselves. Kept, the memory is the largest document's, reused.

#include <cstddef>

namespace vo::fw {

// How much freed memory at the heap's end stays the program's.
inline constexpr std::size_t kKeptFreeBytes = std::size_t(256) << 20;

// Called once, first thing, by the program (and by whatever measures the
// program's own work as the program runs it); the database layer calls it
// too, for a process that opens a year file without having called it.
void KeepFreedMemory();

} // namespace vo::fw
