#pragma once

// Starts the runs of a test once a year file is held alone (a compaction, a
// restore or an import at work in this process), as the system's lock table
// shows it: nothing here opens the file, whose descriptors a closing look of
// this process, or a child it forks, would disturb.

#include "bytelock.h"

#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

namespace vo::test {

// Whether a process holds the hold byte of the file (its inode) alone: an
// open-file-description write lock on it in /proc/locks.
inline bool HeldAloneNow(ino_t inode)
{
    const std::string at = ":" + std::to_string(inode) + " " + std::to_string(kYearFileHoldByte) + " ";
    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);)
        if (line.find("OFDLCK") != std::string::npos && line.find(" WRITE ") != std::string::npos &&
            line.find(at) != std::string::npos && line.find("->") == std::string::npos)
            return true;
    return false;
}

// While it lives, a thread waits for the file at `path` to be held alone
// and then calls `start`; at the end at the latest (the work over before it
// was seen held) `start` is called all the same.
class WhenHeldAlone {
public:
    WhenHeldAlone(const std::string& path, std::function<void()> start)
    {
        struct stat file {};
        ::stat(path.c_str(), &file);
        m_thread = std::thread([this, inode = file.st_ino, start = std::move(start)] {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!m_over && !HeldAloneNow(inode) && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            start();
        });
    }
    ~WhenHeldAlone()
    {
        m_over = true;
        m_thread.join();
    }
    WhenHeldAlone(const WhenHeldAlone&) = delete;
    WhenHeldAlone& operator=(const WhenHeldAlone&) = delete;

private:
    std::atomic<bool> m_over{false};
    std::thread m_thread;
};

} // namespace vo::test
