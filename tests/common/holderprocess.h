#pragma once

// Another program working in a year file: a child process that holds it as
// a login does (HoldYearFile) until the object goes, after being told who
// held it before (YearFileHolder), and may work in it meanwhile.

#include "admin/yearhold.h"

#include <QSysInfo>

#include <functional>
#include <string>
#include <utility>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vo::test {

// What the child does in the file: begin once it holds it, end when it is
// told to stop (false makes it exit with 1).
struct HolderWork {
    std::function<void()> begin;
    std::function<bool()> end;
};

class HolderProcess {
public:
    explicit HolderProcess(const std::string& path, HolderWork work = {})
    {
        // The child would share this process's hold and give it back: the
        // test holds nothing while it forks.
        ReleaseYearFile();
        int ready[2], stop[2];
        if (::pipe(ready) != 0)
            return;
        if (::pipe(stop) != 0) {
            ::close(ready[0]);
            ::close(ready[1]);
            return;
        }
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(stop[1]);
            const std::string told = YearFileHolder(path);
            HoldYearFile(path);
            if (work.begin)
                work.begin();
            char c = 'x';
            // The text it was told, ended by a zero byte.
            if (::write(ready[1], told.c_str(), told.size() + 1) == static_cast<ssize_t>(told.size() + 1))
                while (::read(stop[0], &c, 1) < 0) {
                }
            ::_exit(!work.end || work.end() ? 0 : 1);
        }
        ::close(ready[1]);
        ::close(stop[0]);
        char c = 0;
        while (m_pid > 0 && ::read(ready[0], &c, 1) == 1) {
            if (c == 0) {
                m_holding = true;
                break;
            }
            m_told += c;
        }
        ::close(ready[0]);
        m_stop = stop[1];
    }
    ~HolderProcess() { Stop(); }
    HolderProcess(const HolderProcess&) = delete;
    HolderProcess& operator=(const HolderProcess&) = delete;

    bool Holding() const { return m_holding; }
    // Who the child was told held the file before it; empty when nobody.
    const std::string& Told() const { return m_told; }
    // As YearFileHolder names it.
    std::string Named() const
    {
        return "进程 " + std::to_string(m_pid) + "，计算机 " + QSysInfo::machineHostName().toStdString();
    }
    // Ends the child's work and waits for it; true when its end succeeded.
    bool Stop()
    {
        // A byte, not the end of the pipe: a child forked later shares its
        // end.
        if (m_stop >= 0) {
            [[maybe_unused]] const ssize_t n = ::write(m_stop, "x", 1);
            ::close(std::exchange(m_stop, -1));
        }
        if (m_pid > 0 && !std::exchange(m_waited, true)) {
            int status = 0;
            m_ended = ::waitpid(m_pid, &status, 0) == m_pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        return m_ended;
    }

private:
    pid_t m_pid = -1;
    int m_stop = -1;
    bool m_holding = false;
    bool m_waited = false;
    bool m_ended = false;
    std::string m_told;
};

} // namespace vo::test
