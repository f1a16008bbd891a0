#pragma once

// A screen of a file's pages that reads each page once, in large reads in
// the order of the file, and passes only a file whose b-trees, overflow
// chains and free list are sound as the engine's check (Database::
// QuickCheck) finds them: every page used once, each cell within its page
// and apart from the others and the free blocks, the fragments as the page
// says, a tree's leaves at one depth, a table's rowids in order, and the
// schema's rows of their kinds. It does not read the rows of the tables:
// a caller that reads every row tests their values itself. Whatever it
// does not pass, or a file of a form it does not read (a pointer map, a
// write-ahead log, a journal beside it), is for the engine's check to
// judge: the screen only spares that check on a sound file.

#include <string>

namespace vo::db {

// An empty text when the screen passes the file, else why not.
std::string ScreenPages(const std::string& path);

} // namespace vo::db
