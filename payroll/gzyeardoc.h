#pragma once

// 个人年度工资表 (template 173): one employee's twelve months, a row a month
// and a column an item number of any format, read only; columns the layout
// marks as computed by the document (mark 1) show their formula per month
// over that month's stored values. The employees picked in dialog 951 are
// stepped through with 43012 and 43013.

#include "payroll/gzdefs.h"
#include "payroll/gzmonthly.h"
#include "sheet/vodoc.h"

#include <functional>
#include <string>
#include <vector>

class CGzSignalSheetDoc : public CVoDoc {
public:
    static constexpr int kTemplate = 173;
    static constexpr int kMonth = 97;

    // Dialog 951 on the document (its department code in the parameter
    // list); true after OK with the department and the picked employees set.
    using ParamDialog = std::function<bool(CGzSignalSheetDoc& document)>;
    static ParamDialog SetParamDialog(ParamDialog dialog);

    void OnInit() override;
    void DefaultTitle(CFormStruct& layout) override;
    void DefaultColumns(CFormStruct& layout) override;
    int ColumnState(CFormStruct& layout, int column) override;
    void DefaultHeadFoot(CFormStruct& layout) override;
    int AskParams(int open) override;
    void LoadRows() override;

    bool FieldText(const std::string& prompt, std::string& text) const;
    // Moves to the previous (-1) or next (+1) picked employee; false at the end of the list.
    bool CanStep(int direction) const;
    bool Step(int direction);

    CGzDwRec m_dept;
    std::vector<CGzMenRec> m_staff;
    int m_nPerson = 0;
};
