/*
 * Builds the pieces of a log entry and reads the log tables back. The text helpers make time
 * stamps, shorten notes and format operator labels, and the system helpers tell which thread,
 * machine and account is running. The table functions keep no state: they work on the database the
 * caller hands in, where nTask ties the lines in VoLog to their task in VoTask. CreateLogTables
 * has to run on a new database before the functions that query it.
 */
#include "admin/logentry.h"

#include "platform/db/database.h"
#include "platform/text/gbk.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <pwd.h>
#include <sys/syscall.h>
#include <unistd.h>

std::string CLogEntry::FormatStamp(int year, int month, int day, int hour, int minute, int second)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%4d%2d%2d%2d%2d%2d", year, month, day, hour, minute, second);
    std::string stamp = buf;
    // 2024, 3, 5, 9, 7, 0 prints as "2024 3 5 9 7 0" and becomes "20240305090700": 14 characters,
    // the width of the Char(14) columns, and such stamps sort as text in time order.
    std::replace(stamp.begin(), stamp.end(), ' ', '0');
    return stamp;
}

std::string CLogEntry::NowStamp()
{
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    ::localtime_r(&now, &t);
    // tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
    return FormatStamp(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
}

std::string CLogEntry::StampPart(const std::string& stamp, std::size_t pos, std::size_t count)
{
    // substr throws when pos lies beyond the end, so a short or empty stamp gives an empty part
    // instead.
    return pos < stamp.size() ? stamp.substr(pos, count) : std::string();
}

std::string CLogEntry::CutNote(const std::string& note)
{
    constexpr std::size_t kNoteBytes = 230;
    if (vo::text::GbkLength(note) <= kNoteBytes)
        return note;
    // The dots come on top of the 230 bytes, so a cut note has at most 233 and still fits sNote
    // Char(240).
    return vo::text::CutGbk(note, kNoteBytes) + "...";
}

std::string CLogEntry::OperatorLabel(const std::string& name, const std::string& number)
{
    return name + "(" + number + ")";
}

std::string CLogEntry::FindOperationName(const LogOperationList& list, int index)
{
    for (const auto& [i, name] : list)
        if (i == index)
            return name;
    return {};
}

int CLogEntry::CurrentThreadId()
{
    return static_cast<int>(::syscall(SYS_gettid));
}

std::string CLogEntry::ComputerName()
{
    char host[256] = {};
    // The last byte is kept out of reach and stays zero, so the text is terminated even when a
    // long name is cut.
    if (::gethostname(host, sizeof host - 1) != 0)
        return {};
    return host;
}

std::string CLogEntry::UserName()
{
    passwd pw{};
    passwd* found = nullptr;
    std::vector<char> buf(16384);
    // A return of 0 with found still null means that the account has no entry. pw_name points into
    // buf, so it is copied into the returned string before buf goes away.
    if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found)
        return found->pw_name;
    return {};
}

void CLogEntry::CreateLogTables(vo::db::Database& db)
{
    db.Execute("Create Table VoTask(nTask Long,nThreadID Long,sT1 Char(14),sT2 Char(14),sComputer Char(240),"
               "sUser Char(240))",
               vo::db::kFailOnError);
    db.Execute("Create Table VoLog(nTask Long,sOp Char(20),sT Char(14),nTaskID Long,sNote Char(240))",
               vo::db::kFailOnError);
    db.Execute("Create Table VoLogOp(sOp Char(20))", vo::db::kFailOnError);
}

bool CLogEntry::LoadTask(vo::db::Database& db, int task, CLogEntry& entry)
{
    const vo::db::Value params[] = {static_cast<long long>(task)};
    vo::db::Recordset rs = db.Query("SELECT RTrim(sT1),RTrim(sT2),RTrim(sComputer),"
                                    "RTrim(sUser),nThreadID From VoTask Where nTask=?",
                                    params);
    // Without a row the entry is left as it was.
    if (rs.IsEOF())
        return false;
    entry.nTask = task;
    entry.sT1 = rs.GetText(0);
    entry.sT2 = rs.GetText(1);
    entry.sComputer = rs.GetText(2);
    entry.sUser = rs.GetText(3);
    entry.nThreadID = static_cast<int>(rs.GetLong(4));
    return true;
}

int CLogEntry::ListTasks(vo::db::Database& db, const std::string& condition, std::vector<CLogEntry>& tasks,
                         std::span<const vo::db::Value> params)
{
    tasks.clear();
    std::string sql =
        "SELECT RTrim(sT1),RTrim(sT2),RTrim(sComputer),RTrim(sUser),nThreadID,nTask From VoTask";
    if (!condition.empty())
        sql += " Where " + condition;
    sql += " Order By nTask";
    for (vo::db::Recordset rs = db.Query(sql, params); !rs.IsEOF(); rs.MoveNext()) {
        // The column order differs from the fields' order: nTask comes last, at index 5.
        CLogEntry entry;
        entry.sT1 = rs.GetText(0);
        entry.sT2 = rs.GetText(1);
        entry.sComputer = rs.GetText(2);
        entry.sUser = rs.GetText(3);
        entry.nThreadID = static_cast<int>(rs.GetLong(4));
        entry.nTask = static_cast<int>(rs.GetLong(5));
        tasks.push_back(std::move(entry));
    }
    return static_cast<int>(tasks.size());
}

namespace {

int ReadTexts(vo::db::Database& db, const std::string& sql, std::vector<std::string>& out)
{
    out.clear();
    for (vo::db::Recordset rs = db.Query(sql); !rs.IsEOF(); rs.MoveNext())
        out.push_back(rs.GetText(0));
    return static_cast<int>(out.size());
}

} // namespace

int CLogEntry::ListOperators(vo::db::Database& db, std::vector<std::string>& labels)
{
    return ReadTexts(db, "SELECT RTrim(sOp) From VoLogOp", labels);
}

int CLogEntry::ListComputers(vo::db::Database& db, std::vector<std::string>& computers)
{
    // A computer has a row for every task run on it, hence distinct; ListOperators returns its
    // rows as they are stored.
    return ReadTexts(db, "SELECT distinct RTrim(sComputer) From VoTask", computers);
}

int CLogEntry::FindTasksOfLines(vo::db::Database& db, const std::string& condition, std::string& tasks,
                                std::span<const vo::db::Value> params)
{
    if (condition.empty()) {
        tasks = "all";
        return -1;
    }
    tasks.clear();
    int count = 0;
    for (vo::db::Recordset rs = db.Query("SELECT nTask From VoLog Where " + condition, params); !rs.IsEOF();
         rs.MoveNext(), ++count)
        tasks.append(1, ' ').append(std::to_string(rs.GetLong(0))).append(1, ' ');
    return count;
}

void CLogEntry::DeleteTask(vo::db::Database& db, int task)
{
    const vo::db::Value params[] = {static_cast<long long>(task)};
    // Both deletes are committed together, so a task does not lose its row while its lines stay.
    vo::db::Transaction trans(db);
    db.Execute("Delete From VoTask Where nTask=?", vo::db::kFailOnError, params);
    db.Execute("Delete From VoLog Where nTask=?", vo::db::kFailOnError, params);
    trans.Commit();
}
