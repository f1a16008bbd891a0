#pragma once

// 工资汇总表 (template 147): one month's pay values of one format totalled by
// department, read only: per chosen department its code, name, head count
// and the total of every numeric item. Month, format and departments come
// from dialog 913 and are kept for the next opening; while the sheet is open
// its entry number is the format, so each format keeps a layout of its own.

#include "sheet/vodoc.h"

#include <functional>
#include <string>
#include <vector>

class CSumGzDoc : public CVoDoc {
public:
    static constexpr int kTemplate = 147;
    // Column codes of the department columns; item columns carry the item number.
    static constexpr int kCode = 97, kName = 98, kCount = 99;

    // Dialog 913 on the document's month, format and departments; true after
    // OK with the document's fields set.
    using ParamDialog = std::function<bool(CSumGzDoc& document)>;
    static ParamDialog SetParamDialog(ParamDialog dialog);

    void OnCloseDocument() override;
    void OnInit() override;
    void DefaultTitle(CFormStruct& layout) override;
    void DefaultColumns(CFormStruct& layout) override;
    int ColumnState(CFormStruct& layout, int column) override;
    void DefaultHeadFoot(CFormStruct& layout) override;
    int AskParams(int open) override;
    void LoadRows() override;

    // The text of a head or foot field the document fills; false for the others.
    bool FieldText(const std::string& prompt, std::string& text) const;
    // Whether the code column shows the department name: the name column is
    // not shown, or is the first shown column.
    bool CodeShowsName() const;
    // The department name kept after a row's shown cells.
    std::string RowName(int row) const;

    std::string m_month;
    std::string m_format;
    std::vector<std::string> m_depts;
};
