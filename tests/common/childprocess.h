#pragma once

// A child process of a test: `work` runs once the parent says go, and
// reports through Report() what it did; its exit code says how it ended.

#include <functional>
#include <string>

#include <poll.h>
#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vo::test {

class Child {
public:
    explicit Child(const std::function<int(Child&)>& work)
    {
        if (::pipe(m_go) != 0 || ::pipe(m_report) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(m_go[1]);
            ::close(m_report[0]);
            char c = 0;
            while (::read(m_go[0], &c, 1) < 0) {
            }
            ::_exit(work(*this));
        }
        ::close(m_go[0]);
        ::close(m_report[1]);
    }
    ~Child()
    {
        Kill();
        Wait();
        ::close(m_go[1]);
        ::close(m_report[0]);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t Pid() const { return m_pid; }
    void Go() { [[maybe_unused]] const ssize_t n = ::write(m_go[1], "g", 1); }
    // In the child: waits for the parent's next Go().
    void WaitForGo()
    {
        char c = 0;
        while (::read(m_go[0], &c, 1) < 0) {
        }
    }
    // In the child: whether the parent said go again, without waiting.
    bool GoGiven()
    {
        pollfd p{m_go[0], POLLIN, 0};
        return ::poll(&p, 1, 0) == 1;
    }
    // In the child.
    void Report(const std::string& text)
    {
        const std::string line = text + '\n';
        [[maybe_unused]] const ssize_t n = ::write(m_report[1], line.data(), line.size());
    }
    // The next line the child reported; empty when it ended first or took
    // longer than a minute.
    std::string NextReport()
    {
        std::string line;
        for (;;) {
            pollfd p{m_report[0], POLLIN, 0};
            if (::poll(&p, 1, 60000) != 1)
                return line;
            char c = 0;
            if (::read(m_report[0], &c, 1) != 1 || c == '\n')
                return line;
            line += c;
        }
    }
    // The exit code, -1 when killed.
    int Wait()
    {
        if (m_pid > 0 && !m_waited) {
            int status = 0;
            m_waited = true;
            if (::waitpid(m_pid, &status, 0) == m_pid)
                m_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        return m_code;
    }
    void Kill()
    {
        if (m_pid > 0 && !m_waited)
            ::kill(m_pid, SIGKILL);
    }

private:
    pid_t m_pid = -1;
    int m_go[2] = {-1, -1};
    int m_report[2] = {-1, -1};
    bool m_waited = false;
    int m_code = -1;
};

} // namespace vo::test
