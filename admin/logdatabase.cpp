/*
 * Writes the operation log of a year into a database file of its own, with one task row per run
 * and one line per logged action. A CLogEntry constructed anywhere passes its line to the current
 * CLogDatabase, which drops it when no log is open. StartWork opens the log, finds or adds the
 * task row and notes the operator; EndWork stamps the task's end and closes the file. The task's
 * thread number and start time identify the run, so the same task is found again after the log was
 * closed and reopened. A log that cannot be opened or created switches logging off instead of
 * stopping the program.
 */
#include "admin/logdatabase.h"

#include "platform/db/database.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <utility>

using vo::db::Database;
using vo::db::Value;

namespace {

// Not owned: the destructor clears it when it points to the object going away, so a later
// CLogEntry finds no log rather than a dead one.
CLogDatabase* g_current = nullptr;

// The first column of the first row as a number; 0 when there is no row.
long long QueryNumber(Database& db, std::string_view sql, std::initializer_list<Value> params = {})
{
    vo::db::Recordset rs = db.Query(sql, std::span<const Value>(params.begin(), params.size()));
    return rs.IsEOF() ? 0 : rs.GetLong(0);
}

// Bounds the retries of StartTask, which throws once they are used up.
constexpr int kMaxTaskNumberTries = 100;

} // namespace

CLogEntry::CLogEntry(int code, const std::string& note)
{
    if (CLogDatabase* log = CLogDatabase::Current())
        log->WriteLine(code, note);
}

// Module 3 with index 5 becomes code 305, which GetOperationName splits again into 3 and 5; an
// index must therefore stay below 100.
CLogEntry::CLogEntry(int module, int index, const std::string& note) : CLogEntry(module * 100 + index, note)
{
}

CLogDatabase::CLogDatabase(ILogHost& host) : m_host(host) {}

CLogDatabase::~CLogDatabase()
{
    if (g_current == this)
        g_current = nullptr;
}

CLogDatabase* CLogDatabase::Current()
{
    return g_current;
}

void CLogDatabase::SetCurrent(CLogDatabase* log)
{
    g_current = log;
}

bool CLogDatabase::IsOpen() const
{
    return m_db && m_db->IsOpen();
}

std::string CLogDatabase::GetLogPath() const
{
    return LogPathOf(m_host.LogYearFolder(), m_host.LogYear());
}

std::string CLogDatabase::LogPathOf(const std::string& folder, int year) const
{
    // An empty folder gives an empty path, which OpenLogAt turns down without showing an error.
    if (folder.empty())
        return {};
    const std::string name = std::to_string(year) + "_" + m_host.LogExtension() + ".vlg";
    return (std::filesystem::path(folder) / name).string();
}

void CLogDatabase::GiveUp(const std::string& text)
{
    m_db.reset();
    // With the switch off, OpenLogAt, StartWork and InsertLine return at once, so later calls do
    // not repeat the error message.
    m_bSwitch = false;
    m_host.ShowLogError(text);
}

bool CLogDatabase::OpenLogDatabase()
{
    return OpenLogAt(GetLogPath());
}

bool CLogDatabase::OpenLogAt(const std::string& path)
{
    if (!m_bSwitch || path.empty())
        return false;
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        // A log that cannot be opened may be another program's or damaged;
        // it is never deleted, the run goes on without a log.
        try {
            m_db = Database::Open(path);
            return true;
        } catch (const std::exception&) {
            GiveUp("无法打开日志文件：" + path + "\n本次运行不记录操作日志。");
            return false;
        }
    }
    try {
        m_db = Database::Create(path, ";LANGID=0x0409;CP=1252;COUNTRY=0");
        CLogEntry::CreateLogTables(*m_db);
        return true;
    } catch (const std::exception&) {
        // A half-made file would be refused as a log at the next start.
        const bool made = m_db != nullptr;
        // Close before removing. The file is deleted only when Create had succeeded and the tables
        // failed; if Create itself threw, whatever lies at the path is left alone.
        m_db.reset();
        if (made)
            std::filesystem::remove(path, ec);
        GiveUp("无法建立日志文件：" + path + "\n本次运行不记录操作日志。");
        return false;
    }
}

void CLogDatabase::CloseLogDatabase()
{
    m_db.reset();
}

// Handles three cases: the right log is already open and only the operator may have changed, a log
// of another year or folder is open and must be ended first, or no log is open yet. In the first
// case an unchanged label writes nothing.
void CLogDatabase::StartWork(const std::string& previousLabel)
{
    if (!m_bSwitch)
        return;
    const std::string label = m_host.LogOperatorLabel();
    if (IsOpen() && m_db->Path() == GetLogPath()) {
        if (previousLabel == label)
            return;
        // The host already reports the new operator here, so the closing line takes the previous
        // label explicitly instead of going through WriteLine.
        InsertLine(m_task.nTask, previousLabel, CLogEntry::NowStamp(), 0,
                   "操作员：" + previousLabel + " 结束工作", *m_db);
    } else if (IsOpen()) {
        // The end is written into the old file before the new one opens. The run keeps its start
        // time, so StartTask enters the same run in the new log.
        EndWork(previousLabel);
        if (!OpenLogDatabase())
            return;
    } else {
        if (!OpenLogDatabase())
            return;
        // A line written before the work (a refused login) began the run's task.
        if (!std::exchange(m_bTaskBeforeWork, false))
            BeginTaskOfRun();
    }
    StartTask();
    WriteLine(0, "操作员：" + label + " 开始工作");
    AddOperator(label);
}

void CLogDatabase::BeginTaskOfRun()
{
    m_task.sComputer = CLogEntry::ComputerName();
    m_task.sUser = CLogEntry::UserName();
    m_task.nThreadID = CLogEntry::CurrentThreadId();
    m_task.sT1 = CLogEntry::NowStamp();
    m_task.sT2 = m_task.sT1;
}

// Logs a line while no work is under way, by opening the log just for that line. A second such
// line reuses the run's task instead of beginning another, and StartWork later continues it.
void CLogDatabase::WriteLineBeforeWork(const std::string& folder, int year, int code, const std::string& note)
{
    if (IsOpen()) {
        WriteLine(code, note);
        return;
    }
    if (!OpenLogAt(LogPathOf(folder, year)))
        return;
    try {
        if (!m_bTaskBeforeWork)
            BeginTaskOfRun();
        StartTask();
        WriteLine(code, note);
    } catch (const std::exception&) {
        // A log that takes no line does not hold up what is logged.
    }
    CloseLogDatabase();
    // The work that follows goes on in this task of the run.
    m_bTaskBeforeWork = true;
}

void CLogDatabase::EndWork(const std::string& label)
{
    if (!IsOpen())
        return;
    Database& db = *m_db;
    const Value thread = static_cast<long long>(m_task.nThreadID);
    if (QueryNumber(db, "Select Count(*) From VoTask Where nThreadID=? And sT1=?", {thread, m_task.sT1}) >
        0) {
        const Value params[] = {CLogEntry::NowStamp(), thread, m_task.sT1};
        db.Execute("Update VoTask Set sT2=? Where nThreadID=? And sT1=?", vo::db::kFailOnError, params);
    }
    const std::string who = label.empty() ? m_host.LogOperatorLabel() : label;
    // Must come before the close, which destroys the database that db refers to.
    InsertLine(m_task.nTask, who, CLogEntry::NowStamp(), 1, "操作员：" + who + " 结束工作", db);
    CloseLogDatabase();
}

void CLogDatabase::StartTask()
{
    Database& db = *m_db;
    const Value thread = static_cast<long long>(m_task.nThreadID);
    const long long found =
        QueryNumber(db, "SELECT val(nTask) FROM VoTask Where nThreadID=? And sT1=?", {thread, m_task.sT1});
    // Zero stands for no row, which is why task numbers begin at 1. A row already there, as after
    // a change of operator, keeps its number.
    if (found != 0) {
        m_task.nTask = static_cast<int>(found);
        return;
    }
    // Another program sharing the log may take the same number at the same
    // moment; our row then gives way and takes the next free number, so the
    // task never keeps a number without a row.
    vo::db::Transaction trans(db);
    for (int attempt = 0; attempt < kMaxTaskNumberTries; ++attempt) {
        const long long number = QueryNumber(db, "SELECT Count(*) FROM VoTask") == 0
                                     ? 1
                                     : QueryNumber(db, "SELECT Max(nTask) FROM VoTask") + 1;
        const Value row[] = {number, thread, m_task.sT1, m_task.sT2, m_task.sComputer, m_task.sUser};
        db.Execute("Insert into VoTask(nTask,nThreadID,sT1,sT2,sComputer,sUser) Values(?,?,?,?,?,?)",
                   vo::db::kDenyWrite, row);
        // More than one row with this number means another program took it too. Only our own row,
        // told apart by thread and start time, is deleted before the next try; with 7 taken twice,
        // the next round reads the maximum 7 and tries 8.
        if (QueryNumber(db, "Select Count(*) From VoTask Where nTask=?", {number}) <= 1) {
            trans.Commit();
            m_task.nTask = static_cast<int>(number);
            return;
        }
        const Value mine[] = {number, thread, m_task.sT1};
        db.Execute("Delete From VoTask Where nTask=? And nThreadID=? And sT1=?", vo::db::kFailOnError, mine);
    }
    throw std::runtime_error("no free task number in the operation log");
}

void CLogDatabase::AddOperator(const std::string& label)
{
    Database& db = *m_db;
    vo::db::Transaction trans(db);
    const Value params[] = {label};
    db.Execute("Insert Into VoLogOp(sOp) Values(?)", vo::db::kDenyWrite, params);
    // The new row is counted as well, so 1 means the operator was not listed yet. At 2 or more the
    // transaction ends without a commit and the duplicate is dropped.
    if (QueryNumber(db, "Select Count(*) From VoLogOp Where sOp=?", {label}) < 2)
        trans.Commit();
}

void CLogDatabase::WriteLine(int code, const std::string& note)
{
    if (!IsOpen())
        return;
    InsertLine(m_task.nTask, m_host.LogOperatorLabel(), CLogEntry::NowStamp(), code, note, *m_db);
}

void CLogDatabase::InsertLine(int task, const std::string& label, const std::string& stamp, int code,
                              const std::string& note, Database& db)
{
    if (!m_bSwitch)
        return;
    // An empty note is replaced by the operation's name, so callers may log a bare code; either
    // text then passes through CutNote.
    const std::string text = CLogEntry::CutNote(note.empty() ? GetOperationName(code) : note);
    const Value params[] = {static_cast<long long>(task), label, stamp, static_cast<long long>(code), text};
    db.Execute("Insert Into VoLog(nTask,sOp,sT,nTaskID,sNote) Values(?,?,?,?,?)", vo::db::kFailOnError,
               params);
}

std::string CLogDatabase::GetOperationName(int code) const
{
    return CLogEntry::FindOperationName(m_host.LogOperationNames(code / 100), code % 100);
}

// Replaces lines with those of one task, in time order, and returns their number. Among equal
// stamps the higher code comes first, so an end of work (1) precedes a start (0). The operation
// name is not stored but looked up from the code on each load.
int CLogDatabase::LoadLines(Database& db, int task, std::vector<CLogLine>& lines) const
{
    lines.clear();
    const Value params[] = {static_cast<long long>(task)};
    vo::db::Recordset rs = db.Query(
        "SELECT RTrim(sOp),RTrim(sT),RTrim(sNote),nTaskID From VoLog Where nTask = ? Order By sT,-1*nTaskID",
        params);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        CLogLine line;
        line.nTask = task;
        line.sOp = rs.GetText(0);
        line.sT = rs.GetText(1);
        line.sNote = rs.GetText(2);
        line.nTaskID = static_cast<int>(rs.GetLong(3));
        line.sName = GetOperationName(line.nTaskID);
        lines.push_back(std::move(line));
    }
    return static_cast<int>(lines.size());
}
