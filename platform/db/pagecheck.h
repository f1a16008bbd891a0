#pragma once

// The engine's check of a file's pages (Database::QuickCheck) on a
// connection of its own, run beside other work that reads the same file (a
// backup or a compaction reads every page anyway): the work and the check
// take the time of the longer of them, and the work's result is put in
// place only after the check found the file sound.

#include <future>
#include <string>

namespace vo::db {

class PageCheck {
public:
    // Starts checking the file (a file of this program, not in the middle
    // of a write of this process).
    explicit PageCheck(std::string path);
    // Waits for the check if nobody did.
    ~PageCheck();
    PageCheck(const PageCheck&) = delete;
    PageCheck& operator=(const PageCheck&) = delete;

    // An empty text when the pages are sound, else what is wrong (also when
    // the file could not be read at all).
    std::string Result();

private:
    std::future<std::string> m_result;
    std::string m_done;
    bool m_waited = false;
};

} // namespace vo::db
