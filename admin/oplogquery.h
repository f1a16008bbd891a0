#pragma once

// The choice of one task of the operation log: the filters of the query
// dialog (date, computer, operator, software module, operation), the items
// its combo boxes offer, the tasks its list shows and the deletion of tasks.
// The dialog only shows this state and hands the user's choices to it. What
// the user chose reaches the log's statements as bound values.

#include "admin/logentry.h"

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vo::db {
class Database;
}

class COpLogQuery {
public:
    // A software module the query offers: its number and tab label.
    using Module = std::pair<int, std::string>;
    // The operation list of a module (0: the application's own).
    using OperationNames = std::function<LogOperationList(int module)>;
    // Code 11, 操作日志清理, of the application.
    static constexpr int kLogDeleteTasks = 11;

    COpLogQuery(vo::db::Database& log, std::vector<Module> modules, OperationNames names);

    // The state at the start: the document's task and filters; the software
    // module is that of the operation filter ("0" without one).
    void Begin(const CLogEntry& task, const std::string& date, const std::string& computer,
               const std::string& op, const std::string& operation);

    // ---- the filter state ----

    // The task handed in; on OK its number is the chosen one.
    CLogEntry m_task;
    // Four digits of the year, two of the month, then two of the day or nothing (or blanks).
    std::string m_sDate;
    std::string m_sComputer;
    std::string m_sOperator;
    // The chosen software-module item, at the start "%d" of the module number.
    std::string m_sModule;
    // The chosen operation item "%d %s" (code and name); empty: any of the module.
    std::string m_sOperation;
    // " %d " of every task with a line meeting the line filters, or "all".
    std::string m_sLineTasks;
    // Set when the line tasks must be found again.
    bool m_bLineFilterChanged = true;
    // The task of this run, which is never deleted.
    int m_nCurrentTask = 0;

    std::string Year() const;
    std::string Month() const;
    // Characters 7-8 of the date, trimmed.
    std::string Day() const;
    // The number of the chosen software module.
    int ModuleNumber() const;
    // The code of the operation filter; 0 without one.
    int OperationCode() const;

    // ---- the items of the combo boxes ----

    // From twenty years before the current one to nine after.
    static std::vector<std::string> YearItems(int currentYear);
    static std::vector<std::string> MonthItems();
    // An empty item, then "01" up to the last day of the date's month; a day
    // beyond it is dropped from the date.
    std::vector<std::string> DayItems();
    // An empty item, then the labels of the log's operators (computers).
    std::vector<std::string> OperatorItems() const;
    std::vector<std::string> ComputerItems() const;
    // "0 公共事务", then "%d %s" of every module.
    std::vector<std::string> ModuleItems() const;
    // The module item of the module text, or -1.
    int ModuleItemIndex() const;
    // An empty item, then "%d %s" of the code and name of every operation of
    // the chosen module; an operation filter of another module is emptied.
    std::vector<std::string> OperationItems();

    // ---- the user's choices; each is false when the text is the current one ----

    bool ChooseYear(const std::string& year);
    bool ChooseMonth(const std::string& month);
    bool ChooseDay(const std::string& day);
    bool ChooseComputer(const std::string& computer);
    bool ChooseOperator(const std::string& op);
    bool ChooseOperation(const std::string& operation);
    bool ChooseModule(const std::string& module);

    // ---- the task list ----

    // The tasks of the date and computer that have a line of the operator and
    // of the operation, or of any operation of the module, ordered by number;
    // the line tasks are found again when the line filters changed.
    std::vector<CLogEntry> ListTasks();
    // "YYYY.MM.DD hh:mm:ss" of a stamp.
    static std::string StartText(const std::string& stamp);

    // Deletes the tasks with their lines, in one transaction, all but the
    // current task; a deletion is written to the operation log with code 11
    // and the deleted numbers.
    struct Deletion {
        std::vector<int> deleted;
        bool currentRefused = false;
        std::string note;
    };
    Deletion DeleteTasks(const std::vector<int>& numbers);

private:
    // Sets the filter to the text; lineFilter: the line tasks must be found again.
    bool Replace(std::string& filter, const std::string& text, bool lineFilter);
    std::string TaskCondition(std::vector<vo::db::Value>& params) const;
    std::string LineCondition(std::vector<vo::db::Value>& params) const;
    void FindLineTasks();

    vo::db::Database& m_log;
    std::vector<Module> m_modules;
    OperationNames m_names;
    // The numbers of m_sLineTasks.
    std::set<int> m_lineTaskSet;
};
