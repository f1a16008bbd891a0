#pragma once

// The operation-log document (template 990, entry 0 "操作日志"): the lines of
// one task of the open year file's log, one per row, with the task's number,
// thread, computer, user and working time for the head of the sheet. The
// task is chosen in the query dialog, which the widgets put in place; the
// date, computer, operator and operation chosen last, and the task, are kept
// in the template's parameter list for the rest of the run. Nothing shown is
// written back to the log.

#include "admin/logentry.h"
#include "sheet/vodoc.h"

#include <functional>
#include <string>

class COpLogQuery;

class CVoLogDoc : public CVoDoc {
public:
    static constexpr int kTemplate = 990;
    // The query parameters in the template's parameter list.
    enum Param { DateParam, ComputerParam, OperatorParam, OperationParam, TaskParam, ParamCount };

    // Column codes of the default layout.
    enum Column {
        ColYear = 2,
        ColMonth,
        ColDay,
        ColDate,
        ColMonthDay,
        ColTime,
        ColHourMinute,
        ColHour,
        ColMinute,
        ColSecond,
        ColOperator = 20,
        ColCode,
        ColOperation,
        ColNote
    };

    // The query dialog on the query state; true when the user chose a task
    // (its number in the state's task). Each returns the dialog set before.
    using QueryDialog = std::function<bool(COpLogQuery& query)>;
    static QueryDialog SetQueryDialog(QueryDialog dialog);
    // Makes the class known by its name, for template 990.
    static void RegisterClass();

    // The texts of the log's own head fields ("任务号", "线程号", "机器名",
    // "用户名", "操作时间"); false, text untouched, for any other field.
    bool GetLogFieldText(const std::string& field, std::string& text) const;

    // ---- CVoDoc ----

    // The parameters kept in the template for the run only: the first
    // opening starts from the current month.
    bool StoresState() const override { return false; }
    // Five parameters, the current month when there were not five, then the filters and the task.
    void OnInit() override;
    void DefaultTitle(CFormStruct& layout) override;
    void DefaultColumns(CFormStruct& layout) override;
    void DefaultHeadFoot(CFormStruct& layout) override;
    // The query dialog; false when the log is switched off, the user cancels
    // or the chosen task is gone.
    int AskParams(int open) override;
    // The task's lines, by stamp and within one stamp by code descending.
    void LoadRows() override;

    // The task being shown and the filters it was chosen with.
    CLogEntry m_task;
    std::string m_sDateFilter;
    std::string m_sComputerFilter;
    std::string m_sOperatorFilter;
    std::string m_sOperationFilter;
};
