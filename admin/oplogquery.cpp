/*
 * Keeps the filters of the operation log query and derives from them the combo box items, the task
 * list and the deletions. Date and computer are matched against tasks on each ListTasks call;
 * operator, operation and module are matched against log lines, and the task numbers found are
 * kept until one of those filters changes. The Choose methods store a text and note whether that
 * search is due again. Begin comes first. DayItems and OperationItems do more than list: they drop
 * a day or operation that no longer fits, so they belong between a choice and ListTasks.
 */
#include "admin/oplogquery.h"

#include "foundation/strhelp.h"
#include "platform/db/database.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

using vo::db::Value;

namespace {

// The number at the front of a text, as "%d" reads it; 0 when there is none.
int LeadingNumber(const std::string& text)
{
    // Lets one filter text be a bare number or a whole item: "12" and "12 label" both give 12.
    int value = 0;
    return std::sscanf(text.c_str(), "%d", &value) == 1 ? value : 0;
}

// The leading zero matters because the items go into the date text at fixed positions: March has
// to be "03".
std::string TwoDigits(int value)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", value);
    return buf;
}

// The empty item in front stands for no filter, which is how TaskCondition and LineCondition read
// an empty text.
std::vector<std::string> WithEmptyFirst(std::vector<std::string> texts)
{
    texts.insert(texts.begin(), std::string());
    return texts;
}

} // namespace

// The log is held by reference and must outlive this object. names may be an empty function;
// OperationItems then offers just its empty item.
COpLogQuery::COpLogQuery(vo::db::Database& log, std::vector<Module> modules, OperationNames names)
    : m_log(log), m_modules(std::move(modules)), m_names(std::move(names))
{
}

void COpLogQuery::Begin(const CLogEntry& task, const std::string& date, const std::string& computer,
                        const std::string& op, const std::string& operation)
{
    m_task = task;
    m_sDate = date;
    m_sComputer = computer;
    m_sOperator = op;
    m_sOperation = operation;
    // The hundreds of an operation code are its module: "1203 name" gives "12", and an empty
    // filter gives "0".
    m_sModule = std::to_string(LeadingNumber(operation) / 100);
    m_sLineTasks.clear();
    m_lineTaskSet.clear();
    // Forces the first ListTasks to search the lines, since the task numbers found for earlier
    // filters were just dropped. m_nCurrentTask is not touched here and has to be set separately
    // for DeleteTasks to spare that task.
    m_bLineFilterChanged = true;
}

std::string COpLogQuery::Year() const
{
    return CLogEntry::StampPart(m_sDate, 0, 4);
}

std::string COpLogQuery::Month() const
{
    return CLogEntry::StampPart(m_sDate, 4, 2);
}

std::string COpLogQuery::Day() const
{
    // A day of blanks becomes empty, so TaskCondition takes it as the whole month.
    return TrimChars(CLogEntry::StampPart(m_sDate, 6, 2), " ");
}

int COpLogQuery::ModuleNumber() const
{
    return LeadingNumber(m_sModule);
}

int COpLogQuery::OperationCode() const
{
    return LeadingNumber(m_sOperation);
}

// ---- the items of the combo boxes --------------------------------------------------

std::vector<std::string> COpLogQuery::YearItems(int currentYear)
{
    std::vector<std::string> items;
    for (int year = currentYear - 20; year < currentYear + 10; ++year)
        items.push_back(std::to_string(year));
    return items;
}

std::vector<std::string> COpLogQuery::MonthItems()
{
    std::vector<std::string> items;
    for (int month = 1; month <= 12; ++month)
        items.push_back(TwoDigits(month));
    return items;
}

std::vector<std::string> COpLogQuery::DayItems()
{
    // Held at 0 or above, so a year and month without a valid day count leave just the empty item.
    const int last = std::max(0, DaysInMonth(LeadingNumber(Year()), LeadingNumber(Month())));
    // After a change from March to April, "20240431" has day 31 above 30 and is cut to "202404",
    // which then selects the whole month.
    if (LeadingNumber(Day()) > last)
        m_sDate = CLogEntry::StampPart(m_sDate, 0, 6);
    std::vector<std::string> items{std::string()};
    for (int day = 1; day <= last; ++day)
        items.push_back(TwoDigits(day));
    return items;
}

std::vector<std::string> COpLogQuery::OperatorItems() const
{
    std::vector<std::string> labels;
    CLogEntry::ListOperators(m_log, labels);
    return WithEmptyFirst(std::move(labels));
}

std::vector<std::string> COpLogQuery::ComputerItems() const
{
    std::vector<std::string> computers;
    CLogEntry::ListComputers(m_log, computers);
    return WithEmptyFirst(std::move(computers));
}

std::vector<std::string> COpLogQuery::ModuleItems() const
{
    std::vector<std::string> items{"0 公共事务"};
    for (const auto& [number, label] : m_modules)
        items.push_back(std::to_string(number) + " " + label);
    return items;
}

int COpLogQuery::ModuleItemIndex() const
{
    // The module text is a number or a whole item; items compare by their number.
    const std::vector<std::string> items = ModuleItems();
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (LeadingNumber(items[i]) == ModuleNumber())
            return static_cast<int>(i);
    }
    return -1;
}

std::vector<std::string> COpLogQuery::OperationItems()
{
    const int module = ModuleNumber();
    std::vector<std::string> items{std::string()};
    if (m_names) {
        // The reverse of the division in Begin: index 3 of module 12 becomes "1203 name". This
        // holds as long as an index stays below 100.
        for (const auto& [index, name] : m_names(module))
            items.push_back(std::to_string(module * 100 + index) + " " + name);
    }
    // With module 5 chosen, the filter "1203 name" belongs to 12 and is emptied. Otherwise
    // LineCondition would go on using it, as an operation takes precedence over the module. The
    // change flag is not raised here; ChooseModule has raised it, so this call has to come before
    // the next ListTasks.
    if (OperationCode() / 100 != module)
        m_sOperation.clear();
    return items;
}

// ---- the user's choices ------------------------------------------------------------

bool COpLogQuery::ChooseYear(const std::string& year)
{
    if (year == Year())
        return false;
    // Everything after the year is kept, so "20240229" can turn into "20230229" until DayItems
    // removes the day. ChooseMonth keeps the day in the same way.
    m_sDate = year + CLogEntry::StampPart(m_sDate, 4);
    return true;
}

bool COpLogQuery::ChooseMonth(const std::string& month)
{
    if (month == Month())
        return false;
    m_sDate = Year() + month + CLogEntry::StampPart(m_sDate, 6, 2);
    return true;
}

bool COpLogQuery::ChooseDay(const std::string& day)
{
    if (day == Day())
        return false;
    // An empty day leaves six characters, which is the form for a whole month.
    m_sDate = CLogEntry::StampPart(m_sDate, 0, 6) + day;
    return true;
}

bool COpLogQuery::ChooseComputer(const std::string& computer)
{
    // The computer is a property of the task, not of its lines, so the line search stays valid.
    return Replace(m_sComputer, computer, false);
}

bool COpLogQuery::ChooseOperator(const std::string& op)
{
    return Replace(m_sOperator, op, true);
}

bool COpLogQuery::ChooseOperation(const std::string& operation)
{
    return Replace(m_sOperation, operation, true);
}

bool COpLogQuery::ChooseModule(const std::string& module)
{
    return Replace(m_sModule, module, true);
}

bool COpLogQuery::Replace(std::string& filter, const std::string& text, bool lineFilter)
{
    if (text == filter)
        return false;
    filter = text;
    // Combined with the old value, so that a later choice of computer does not cancel a search
    // still due from an operator or module.
    m_bLineFilterChanged = m_bLineFilterChanged || lineFilter;
    return true;
}

// ---- the task list -----------------------------------------------------------------

std::string COpLogQuery::TaskCondition(std::vector<Value>& params) const
{
    std::string condition;
    // Stamps start with year, month and day, so eight characters pick one day and six a month.
    // Each value is added together with its placeholder, which keeps the two in the same order.
    if (!Day().empty()) {
        condition = "Left(sT1,8)=?";
        params.emplace_back(CLogEntry::StampPart(m_sDate, 0, 8));
    } else {
        condition = "Left(sT1,6)=?";
        params.emplace_back(CLogEntry::StampPart(m_sDate, 0, 6));
    }
    if (!m_sComputer.empty()) {
        condition += " And sComputer=?";
        params.emplace_back(m_sComputer);
    }
    return condition;
}

std::string COpLogQuery::LineCondition(std::vector<Value>& params) const
{
    std::string condition;
    if (!m_sOperator.empty()) {
        condition += " And sOp=?";
        params.emplace_back(m_sOperator);
    }
    // A chosen operation replaces the module range. Without one, module 12 takes the codes from
    // 1200 up to but not including 1300.
    if (!m_sOperation.empty()) {
        condition += " And nTaskID=?";
        params.emplace_back(static_cast<long long>(OperationCode()));
    } else {
        const long long module = ModuleNumber();
        condition += " And nTaskID>=? And nTaskID<?";
        params.emplace_back(module * 100);
        params.emplace_back(module * 100 + 100);
    }
    // Cuts the leading " And ", five characters. One of the two branches above has always added a
    // term, so the text is never shorter than that.
    return condition.substr(5);
}

void COpLogQuery::FindLineTasks()
{
    std::vector<Value> params;
    const std::string condition = LineCondition(params);
    CLogEntry::FindTasksOfLines(m_log, condition, m_sLineTasks, params);
    m_lineTaskSet.clear();
    // Splits a list such as " 3  17 " into 3 and 17. For "all" the set stays empty, which is why
    // ListTasks must test for "all" before it looks at the set.
    std::istringstream numbers(m_sLineTasks == "all" ? std::string() : m_sLineTasks);
    for (int number = 0; numbers >> number;)
        m_lineTaskSet.insert(number);
}

std::vector<CLogEntry> COpLogQuery::ListTasks()
{
    std::vector<Value> params;
    const std::string condition = TaskCondition(params);
    std::vector<CLogEntry> tasks;
    CLogEntry::ListTasks(m_log, condition, tasks, params);
    if (m_bLineFilterChanged)
        FindLineTasks();
    // Lowered only after the search has returned, so a search that throws is tried again on the
    // next call.
    m_bLineFilterChanged = false;
    if (m_sLineTasks == "all")
        return tasks;
    // The two filter groups meet here: the tasks were read by date and computer, and those without
    // a matching line are dropped.
    std::erase_if(tasks, [this](const CLogEntry& task) { return m_lineTaskSet.count(task.nTask) == 0; });
    return tasks;
}

std::string COpLogQuery::StartText(const std::string& stamp)
{
    auto part = [&stamp](std::size_t pos, std::size_t count) {
        return CLogEntry::StampPart(stamp, pos, count);
    };
    // "20240305143007" becomes "2024.03.05 14:30:07".
    return part(0, 4) + "." + part(4, 2) + "." + part(6, 2) + " " + part(8, 2) + ":" + part(10, 2) + ":" +
           part(12, 2);
}

COpLogQuery::Deletion COpLogQuery::DeleteTasks(const std::vector<int>& numbers)
{
    Deletion result;
    result.note = "清除任务：";
    {
        vo::db::Transaction trans(m_log);
        for (int number : numbers) {
            // The current task is skipped and reported, and the other numbers are still deleted.
            if (number == m_nCurrentTask) {
                result.currentRefused = true;
                continue;
            }
            CLogEntry::DeleteTask(m_log, number);
            result.deleted.push_back(number);
            // For tasks 3 and 17 the note ends in "3 17 "; a refused number does not appear in it.
            result.note += std::to_string(number) + " ";
        }
        // The deletion and its line in the log stand or fall together.
        if (!result.deleted.empty())
            CLogEntry(kLogDeleteTasks, result.note);
        trans.Commit();
    }
    return result;
}
