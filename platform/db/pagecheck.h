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
    // Who tests the rows as the engine's check tests them (each a readable
    // record, its values of their columns' kinds, no NULL where none may
    // be; a read-only connection's check leaves the CHECK constraints out).
    enum class Rows {
        // The engine's check, with the pages.
        Tested,
        // The work beside it, which reads every row of every table: the
        // pages are screened in one pass (ScreenPages), and only a file the
        // screen does not pass is checked by the engine.
        ReadByTheWork,
    };

    // Starts checking the file (a file of this program, not in the middle
    // of a write of this process).
    explicit PageCheck(std::string path, Rows rows = Rows::Tested);
    // Waits for the check if nobody did.
    ~PageCheck();
    PageCheck(const PageCheck&) = delete;
    PageCheck& operator=(const PageCheck&) = delete;

    // An empty text when the pages are sound, else what is wrong (also when
    // the file could not be read at all). `rowsSound` false where the work
    // did not vouch for every row (it stopped, or met a value it does not
    // judge): the engine's whole check then decides.
    std::string Result(bool rowsSound = true);

private:
    struct Outcome {
        std::string damage;
        bool byEngine = true;
    };
    static Outcome Run(const std::string& path, Rows rows);

    std::string m_path;
    std::future<Outcome> m_result;
    Outcome m_done;
    bool m_waited = false;
};

} // namespace vo::db
