#pragma once

// Another program working in a year file: a child process that holds it as
// a login does (HoldYearFile) until the object goes.

#include "admin/login.h"

#include <QSysInfo>

#include <string>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vo::test {

class HolderProcess {
public:
    explicit HolderProcess(const std::string& path)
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
            HoldYearFile(path);
            char c = 'x';
            if (::write(ready[1], &c, 1) == 1)
                while (::read(stop[0], &c, 1) < 0) {
                }
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(stop[0]);
        char c = 0;
        m_holding = m_pid > 0 && ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
        m_stop = stop[1];
    }
    ~HolderProcess()
    {
        ::close(m_stop);
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
    }
    HolderProcess(const HolderProcess&) = delete;
    HolderProcess& operator=(const HolderProcess&) = delete;

    bool Holding() const { return m_holding; }
    // As YearFileHolder names it.
    std::string Named() const
    {
        return "进程 " + std::to_string(m_pid) + "，计算机 " + QSysInfo::machineHostName().toStdString();
    }

private:
    pid_t m_pid = -1;
    int m_stop = -1;
    bool m_holding = false;
};

} // namespace vo::test
