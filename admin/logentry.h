#pragma once

// Entries of the operation log. Constructing a CLogEntry with a code and a
// note writes one line into the log of the open year file (when the log is
// switched on); the same class is the current task of the run and one row of
// VoTask when the log is read back.

#include "platform/db/value.h"

#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vo::db {
class Database;
}

// Pairs of an operation index and its name, in list order.
using LogOperationList = std::vector<std::pair<int, std::string>>;

class CLogEntry {
public:
    // Writes nothing.
    CLogEntry() = default;
    // Writes one line with the code (module x 100 + index) and the note.
    CLogEntry(int code, const std::string& note);
    CLogEntry(int module, int index, const std::string& note);
    virtual ~CLogEntry() = default;
    CLogEntry(const CLogEntry&) = default;
    CLogEntry& operator=(const CLogEntry&) = default;

    int nTask = 0;
    int nThreadID = 0;
    std::string sT1;
    std::string sT2;
    std::string sComputer;
    std::string sUser;

    // "%4d%2d%2d%2d%2d%2d" with every blank turned into "0".
    static std::string FormatStamp(int year, int month, int day, int hour, int minute, int second);
    // The stamp of the local time now.
    static std::string NowStamp();
    // Characters pos to pos + count - 1 of a stamp (or of a date prefix of
    // one); as many as there are.
    static std::string StampPart(const std::string& stamp, std::size_t pos,
                                 std::size_t count = std::string::npos);
    // A note longer than 230 GBK bytes keeps its first 230 bytes, cut on a
    // character boundary, followed by "...".
    static std::string CutNote(const std::string& note);
    // Name + "(" + number + ")".
    static std::string OperatorLabel(const std::string& name, const std::string& number);

    // The name of the first pair with the index, or an empty text.
    static std::string FindOperationName(const LogOperationList& list, int index);

    // Who is running the program, for a new task.
    static int CurrentThreadId();
    static std::string ComputerName();
    static std::string UserName();

    // --- Reading the log (the log viewer) -----------------------------------
    static void CreateLogTables(vo::db::Database& db);
    // False when the task has no row; else the entry holds the task's fields.
    static bool LoadTask(vo::db::Database& db, int task, CLogEntry& entry);
    // The condition is SQL written by code, never by the user; what the user
    // chose goes into it as bound values.
    static int ListTasks(vo::db::Database& db, const std::string& condition, std::vector<CLogEntry>& tasks,
                         std::span<const vo::db::Value> params = {});
    static int ListOperators(vo::db::Database& db, std::vector<std::string>& labels);
    static int ListComputers(vo::db::Database& db, std::vector<std::string>& computers);
    // "all" and -1 for an empty condition; else " %d " per matching line.
    static int FindTasksOfLines(vo::db::Database& db, const std::string& condition, std::string& tasks,
                                std::span<const vo::db::Value> params = {});
    static void DeleteTask(vo::db::Database& db, int task);
};

// One line of the log as read back.
class CLogLine {
public:
    virtual ~CLogLine() = default;

    int nTask = 0;
    std::string sOp;
    std::string sT;
    int nTaskID = 0;
    std::string sName;
    std::string sNote;
};
