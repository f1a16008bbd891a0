#pragma once

// The operation log of the open year file: the log switch, the log database
// "<year folder>/<year>_<ext>.vlg" and the task of the current run. The
// application owns one and makes it current; every CLogEntry written with a
// code and a note lands in it.

#include "admin/logentry.h"

#include <memory>
#include <string>

// What the log needs of the application.
class ILogHost {
public:
    virtual ~ILogHost() = default;
    // Name + "(" + number + ")" of the operator logged in; "()" when nobody is.
    virtual std::string LogOperatorLabel() const = 0;
    // Folder and year of the open year file; an empty folder when none is open.
    virtual std::string LogYearFolder() const = 0;
    virtual int LogYear() const = 0;
    // The data-file extension word ("ykd").
    virtual std::string LogExtension() const = 0;
    // The operation list of a module (0: the application's own); empty when
    // no module of that number is registered.
    virtual LogOperationList LogOperationNames(int module) const = 0;
    // Tells the user that the log cannot be used (error icon).
    virtual void ShowLogError(const std::string& text) = 0;
};

class CLogDatabase {
public:
    explicit CLogDatabase(ILogHost& host);
    ~CLogDatabase();
    CLogDatabase(const CLogDatabase&) = delete;
    CLogDatabase& operator=(const CLogDatabase&) = delete;

    // The log that CLogEntry writes into; null when there is none.
    static CLogDatabase* Current();
    static void SetCurrent(CLogDatabase* log);

    bool IsSwitchOn() const { return m_bSwitch; }
    void SetSwitch(bool on) { m_bSwitch = on; }

    bool IsOpen() const;
    vo::db::Database* GetDatabase() const { return m_db.get(); }
    CLogEntry& Task() { return m_task; }
    const CLogEntry& Task() const { return m_task; }

    std::string GetLogPath() const;
    // Opens the log of the open year file, creating it when missing. An
    // existing file that cannot be opened is left alone; either failure tells
    // the user and switches the log off for the rest of the run.
    bool OpenLogDatabase();
    void CloseLogDatabase();

    // After a login (previousLabel: the operator logged in before, "()" when
    // nobody was) or when the switch is turned on (empty label).
    void StartWork(const std::string& previousLabel);
    // At exit and when the switch is turned off; an empty label means the
    // operator logged in now.
    void EndWork(const std::string& label);

    void StartTask();
    void AddOperator(const std::string& label);

    void WriteLine(int code, const std::string& note);
    // A line about a year file before anybody works in it (a refused login
    // at the first start, when no log is open): it goes to the log of that
    // file (its folder and year) under the run's task, and that log is closed
    // again; the work after a login goes on in that task. With a log open
    // the line goes there, as WriteLine.
    void WriteLineBeforeWork(const std::string& folder, int year, int code, const std::string& note);
    void InsertLine(int task, const std::string& label, const std::string& stamp, int code,
                    const std::string& note, vo::db::Database& db);

    std::string GetOperationName(int code) const;
    // The operation list of a module (0: the application's own).
    LogOperationList OperationNames(int module) const { return m_host.LogOperationNames(module); }
    int LoadLines(vo::db::Database& db, int task, std::vector<CLogLine>& lines) const;

private:
    void GiveUp(const std::string& text);
    std::string LogPathOf(const std::string& folder, int year) const;
    bool OpenLogAt(const std::string& path);
    // The computer, user, thread and start of the run, for a new task.
    void BeginTaskOfRun();

    ILogHost& m_host;
    bool m_bSwitch = true;
    // The run's task was begun by a line before the work.
    bool m_bTaskBeforeWork = false;
    std::unique_ptr<vo::db::Database> m_db;
    CLogEntry m_task;
};
