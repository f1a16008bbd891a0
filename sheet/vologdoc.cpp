/*
 * Shows the operation log of one task as a sheet. OnInit restores the last query from the
 * template's parameter list, AskParams lets the installed dialog pick a task and stores the new
 * choice in the same list, and LoadRows then turns the task's log lines into rows. GetLogFieldText
 * supplies the head of the sheet from m_task, so its texts are complete once AskParams has loaded
 * the task. Reading needs the application's log to be switched on and open; both AskParams and
 * LoadRows check this for themselves.
 */
#include "sheet/vologdoc.h"

#include "admin/logdatabase.h"
#include "admin/oplogquery.h"
#include "admin/rootapp.h"
#include "foundation/strhelp.h"
#include "platform/fw/classregistry.h"
#include "platform/fw/message.h"

#include <QString>

#include <cstdlib>
#include <ctime>

namespace {

// One dialog for all log documents, created on first use so that it does not depend on the order
// in which static objects are initialised. It is empty until SetQueryDialog installs one.
CVoLogDoc::QueryDialog& Dialog()
{
    static CVoLogDoc::QueryDialog dialog;
    return dialog;
}

// The log the viewer reads: the application's, while it is switched on and open.
CLogDatabase* OpenLog()
{
    CLogDatabase* log = CLogDatabase::Current();
    return log && log->IsSwitchOn() && log->IsOpen() ? log : nullptr;
}

// The parts of a stamp: year, month, day, hour, minute, second.
struct StampParts {
    // Cuts a stamp by fixed positions, so "20240307142530" gives 2024, 03, 07, 14, 25 and 30. The
    // parts stay text, which keeps their leading zeros.
    explicit StampParts(const std::string& stamp)
        : year(CLogEntry::StampPart(stamp, 0, 4)), month(CLogEntry::StampPart(stamp, 4, 2)),
          day(CLogEntry::StampPart(stamp, 6, 2)), hour(CLogEntry::StampPart(stamp, 8, 2)),
          minute(CLogEntry::StampPart(stamp, 10, 2)), second(CLogEntry::StampPart(stamp, 12, 2))
    {
    }
    std::string year, month, day, hour, minute, second;
};

} // namespace

CVoLogDoc::QueryDialog CVoLogDoc::SetQueryDialog(QueryDialog dialog)
{
    // The old dialog is moved out before the new one is stored, so a caller can keep it and put it
    // back later.
    QueryDialog previous = std::move(Dialog());
    Dialog() = std::move(dialog);
    return previous;
}

void CVoLogDoc::RegisterClass()
{
    vo::fw::ClassRegistry<vo::fw::Document>::Instance().Add<CVoLogDoc>(QStringLiteral("CVoLogDoc"));
}

bool CVoLogDoc::GetLogFieldText(const std::string& field, std::string& text) const
{
    if (field == "任务号") {
        text = std::to_string(m_task.nTask);
    } else if (field == "线程号") {
        // Ids stored negative show as their positive value; stored positive ids stay as they are.
        text = std::to_string(std::llabs(static_cast<long long>(m_task.nThreadID)));
    } else if (field == "机器名") {
        text = m_task.sComputer;
    } else if (field == "用户名") {
        text = m_task.sUser;
    } else if (field == "操作时间") {
        const StampParts start(m_task.sT1);
        // A task from 20240307083000 to 20240307171500 reads "2024年03月07日08:30:00至17:15:00". The
        // day is given for the start only.
        text = start.year + "年" + start.month + "月" + start.day + "日" + start.hour + ":" + start.minute +
               ":" + start.second + "至";
        // Comparing the stamps as text gives their order in time, because they have a fixed width
        // and run from year to second. An end that is empty or equal to the start leaves the time
        // open, shown as " ?".
        if (m_task.sT2 > m_task.sT1) {
            const StampParts end(m_task.sT2);
            text += end.hour + ":" + end.minute + ":" + end.second;
        } else {
            text += " ?";
        }
    } else {
        return false;
    }
    return true;
}

void CVoLogDoc::OnInit()
{
    CStrArray& params = StateItems();
    // A list of any other size, such as the empty one of the first opening, is replaced by five
    // empty texts and the current month. With five texts the last query is kept.
    if (params.size() != ParamCount) {
        params.assign(ParamCount, std::string());
        const std::time_t now = std::time(nullptr);
        std::tm t{};
        ::localtime_r(&now, &t);
        // The month's two digits and two blanks: no day chosen yet.
        const std::string month = std::to_string(t.tm_mon + 101) + "  ";
        // In March tm_mon is 2, so month begins as "103  " and its last four characters are "03
        // "; in 2024 the filter becomes "202403  ". Adding 101 rather than 1 is what keeps the
        // leading zero.
        params[DateParam] = std::to_string(t.tm_year + 1900) + month.substr(month.size() - 4);
    }
    m_sDateFilter = params[DateParam];
    m_sComputerFilter = params[ComputerParam];
    m_sOperatorFilter = params[OperatorParam];
    m_sOperationFilter = params[OperationParam];
    // Only the number is restored. The computer, user and times of the task come with LoadTask in
    // AskParams.
    m_task.nTask = StrToInt(params[TaskParam]);
}

void CVoLogDoc::DefaultTitle(CFormStruct& layout)
{
    layout.sFna = "操作日志";
    layout.nOpen = 0;
    layout.nTopNum = 1;
}

void CVoLogDoc::DefaultColumns(CFormStruct& layout)
{
    // Each column here has its counterpart in the cells of LoadRows, which looks columns up by the
    // plain Column value, without the 100 added to some codes here. A new column needs an entry in
    // both places.
    static const struct {
        const char* text;
        int code;
        int width;
    } kColumns[] = {
        {"年/STRING/MID", ColYear, 404},
        {"月/STRING/MID", ColMonth, 202},
        {"日/STRING/MID", ColDay, 202},
        {"年月日/STRING/MID", ColDate, 1010},
        {"月日/STRING/MID", ColMonthDay, 505},
        {"时分秒/STRING/MID", ColTime + 100, 808},
        {"时分/STRING/MID", ColHourMinute, 505},
        {"时/STRING/MID", ColHour, 202},
        {"分/STRING/MID", ColMinute, 202},
        {"秒/STRING/MID", ColSecond, 202},
        {"操作员/MDBSTRING/LEFT", ColOperator + 100, 1111},
        {"操作模块号/MDBSTRING/MID", ColCode, 505},
        {"操作模块/MDBSTRING/LEFT", ColOperation + 100, 1414},
        {"操作内容/MDBSTRING/LEFT", ColNote + 100, 5050},
    };
    layout.m_formulas.resize(std::size(kColumns));
    for (std::size_t i = 0; i < std::size(kColumns); ++i)
        layout.m_formulas[i].Set(kColumns[i].code, kColumns[i].width, 0, 0, kColumns[i].text);
    // The base version runs last, when the columns are already in the layout.
    CVoDoc::DefaultColumns(layout);
}

void CVoLogDoc::DefaultHeadFoot(CFormStruct& layout)
{
    // Most values stand a few places after their label in the same row, such as the label at 0 and
    // the value at 8. The notes 任务号, 线程号, 机器名, 用户名 and 操作时间 have the exact names GetLogFieldText
    // compares, so renaming one means changing both.
    static const struct {
        int tail, row, place, use;
        const char* note;
        const char* words;
    } kFields[] = {
        {0, 0, 0, 0, "任务号前导", "任务号："},  {0, 0, 8, 1, "任务号", "系统生成"},
        {0, 1, 0, 0, "线程前导", "线程号："},    {0, 1, 8, 1, "线程号", "系统生成"},
        {0, 0, 70, 0, "机器名前导", "机器名："}, {0, 0, 78, 1, "机器名", "系统生成"},
        {0, 1, 70, 0, "用户名前导", "用户名："}, {0, 1, 78, 1, "用户名", "系统生成"},
        {0, 0, 48, 1, "页码", "第 #pp 页"},      {0, 0, 49, 1, "套打页码", "#pp"},
        {0, 1, 35, 1, "操作时间", "系统生成"},   {1, 0, 0, 0, "主体名", "系统生成"},
        {1, 0, 60, 0, "主管前导", "主管："},     {1, 0, 66, 1, "主管名", "系统生成"},
        {1, 0, 80, 1, "制表员前导", "制表："},   {1, 0, 86, 1, "操作员(制表)", ""},
    };
    layout.m_headNotes.resize(std::size(kFields));
    for (std::size_t i = 0; i < std::size(kFields); ++i) {
        const auto& f = kFields[i];
        layout.m_headNotes[i].Set(f.tail, f.row, f.place, f.use, 0, f.note, f.words);
    }
}

int CVoLogDoc::AskParams(int /*open*/)
{
    CLogDatabase* log = OpenLog();
    if (!log) {
        vo::fw::ShowMessage(QStringLiteral("日志开关未打开！"), vo::fw::msg::Ok | vo::fw::msg::IconError);
        return 0;
    }
    // The number and tab label of each module, for the query to work with; without a root
    // application the list stays empty.
    std::vector<COpLogQuery::Module> modules;
    if (CRootApp* app = GetRootApp()) {
        for (const auto& module : app->Modules())
            modules.emplace_back(module->m_nSoft, module->m_sTabLabel);
    }
    // The query refers to the open log's database, and the callback keeps the log pointer, so the
    // log must stay open until the dialog returns.
    COpLogQuery query(*log->GetDatabase(), std::move(modules),
                      [log](int module) { return log->OperationNames(module); });
    query.Begin(m_task, m_sDateFilter, m_sComputerFilter, m_sOperatorFilter, m_sOperationFilter);
    query.m_nCurrentTask = log->Task().nTask;
    // With no dialog installed the result is the same as a cancel: 0, and the template gives up
    // the open without a message.
    if (!Dialog() || !Dialog()(query))
        return 0;
    // The task is loaded into a local entry first. If it no longer exists, the document's task and
    // filters and the stored parameters are not replaced.
    CLogEntry task;
    if (!CLogEntry::LoadTask(*log->GetDatabase(), query.m_task.nTask, task))
        return 0;
    m_task = task;
    m_sDateFilter = query.m_sDate;
    m_sComputerFilter = query.m_sComputer;
    m_sOperatorFilter = query.m_sOperator;
    m_sOperationFilter = query.m_sOperation;
    CStrArray& params = StateItems();
    // Written back to the template's list, so the next log document starts in OnInit from this
    // choice.
    params.assign(ParamCount, std::string());
    params[DateParam] = m_sDateFilter;
    params[ComputerParam] = m_sComputerFilter;
    params[OperatorParam] = m_sOperatorFilter;
    params[OperationParam] = m_sOperationFilter;
    params[TaskParam] = std::to_string(m_task.nTask);
    return 1;
}

void CVoLogDoc::LoadRows()
{
    // Cleared before the log is checked, so a closed log gives an empty sheet and no rows from an
    // earlier load.
    m_rows.clear();
    m_rowStates.clear();
    CLogDatabase* log = OpenLog();
    if (!log)
        return;
    std::vector<CLogLine> lines;
    log->LoadLines(*log->GetDatabase(), m_task.nTask, lines);
    for (const CLogLine& line : lines) {
        CStrArray row;
        std::string state;
        MakeEmptyRow(row, state);
        const StampParts t(line.sT);
        // All the forms of the time are made for each line, whichever the layout uses. The stamp
        // 20240307142530 gives "2024.03.07" for ColDate, "03.07" for ColMonthDay and "14:25" for
        // ColHourMinute.
        const std::pair<int, std::string> cells[] = {
            {ColYear, t.year},
            {ColMonth, t.month},
            {ColDay, t.day},
            {ColDate, t.year + "." + t.month + "." + t.day},
            {ColMonthDay, t.month + "." + t.day},
            {ColTime, t.hour + ":" + t.minute + ":" + t.second},
            {ColHourMinute, t.hour + ":" + t.minute},
            {ColHour, t.hour},
            {ColMinute, t.minute},
            {ColSecond, t.second},
            {ColOperator, line.sOp},
            {ColCode, std::to_string(line.nTaskID)},
            {ColOperation, line.sName},
            {ColNote, line.sNote},
        };
        for (const auto& [code, text] : cells) {
            // A layout need not contain all these columns; a negative position means it lacks this
            // one, and the text is dropped.
            const int at = FindDataColumn(code);
            if (at >= 0)
                row.SetAt(at, text);
        }
        // Row and state are added together, so the same index in both lists belongs to the same
        // log line.
        m_rows.push_back(std::move(row));
        m_rowStates.push_back(std::move(state));
    }
}
