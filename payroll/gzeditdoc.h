#pragma once

// 工资表 (templates 145, 177, 178, 179 editable; 146, 170, 171, 172 read
// only): one month and format of the chosen departments, an employee a row
// and an item a column. F5 computes the items' column formulas; saving
// computes them again and replaces the month's values of the shown items in
// one transaction, but only over what the window read: values changed by
// another program or window meanwhile refuse the save. While the sheet is
// open its entry number is the format, so each format keeps a layout of its
// own.

#include "payroll/gzmonthly.h"
#include "sheet/vodoc.h"

#include <functional>
#include <string>
#include <vector>

class CGzEditDoc : public CVoDoc {
public:
    static constexpr int kEditTemplates[] = {145, 177, 178, 179};
    static constexpr int kQueryTemplates[] = {146, 170, 171, 172};
    // Column codes of the employee columns; item columns carry the item number.
    static constexpr int kCode = 97, kName = 98, kBank = 99;
    // The cells kept after the shown ones: the name when there is no name column, the department.
    static constexpr int kExtraName = 0, kExtraDept = 1;

    // Dialog 910 on the document (month, format, departments; the copy of an
    // empty month offered when copyOffer); true after OK with them set.
    using ParamDialog = std::function<bool(CGzEditDoc& document, bool copyOffer)>;
    static ParamDialog SetParamDialog(ParamDialog dialog);

    // Save as (57604) is not offered.
    CGzEditDoc();

    void OnCloseDocument() override;
    void OnInit() override;
    void DefaultTitle(CFormStruct& layout) override;
    void DefaultColumns(CFormStruct& layout) override;
    int ColumnState(CFormStruct& layout, int column) override;
    void DefaultHeadFoot(CFormStruct& layout) override;
    // An amount column of a layout stored when its cells took ten integer
    // digits takes every amount (gz::WidenAmountColumn).
    void BeforeColumnArrays(CFormStruct& layout) override;
    int IsReadOnly() override;
    int AskParams(int open) override;
    void LoadRows() override;
    int SaveData(int saveAs) override;
    int IsChanged(std::string& prompt) override;
    void DefaultTextFileName(std::string& name) override;

    // Computes the items' column formulas for every row; false when the run
    // stopped on a refusal or a failing formula (shown). Rows computed
    // before a failure keep their new cells.
    bool RunColumnFormulas();
    // The month's values as the cells hold them; false (nothing collected)
    // without a code column.
    bool CollectValues(std::vector<CGzValRec>& out) const;
    // Replaces the month's stored values of the shown items of the chosen
    // departments by the cells' values, in one transaction; false (the
    // failure shown, the stored values as they were) when it fails, or when
    // those values or the sheet's employees are no longer as the window read
    // them.
    bool StoreValues();

    // An item column of amounts.
    bool IsAmountColumn(int dataColumn) const override;
    // Whether the text may stand in the column: an amount column takes no
    // figure beyond the bound of amounts.
    bool FitsColumn(int dataColumn, const std::string& text) const;

    bool FieldText(const std::string& prompt, std::string& text) const;
    // The employee's name, for the code column of a sheet without a name column.
    std::string RowName(int row) const;
    std::string RowDept(int row) const;
    // The item number behind a data column; 0 for the employee columns.
    int ItemOf(int dataColumn) const;
    // Rows whose code cell is not empty, among rows first..last.
    int CountEmployees(int first, int last) const;
    // "员工0001 张三": whose figure a formula could not give.
    std::string EmployeeOf(const CStrArray& row) const;

    std::vector<std::string> m_depts;
    std::string m_deptName;
    std::string m_month;
    std::string m_format;

private:
    // Whether the stored values of the items and the employees (code and
    // department) are still those read or last stored by this window.
    bool StoredAsRead(const std::vector<int>& items) const;
    void LoadStored(std::vector<CGzValRec>& values, std::vector<CGzMenRec>& staff) const;

    std::vector<CGzValRec> m_readValues;
    std::vector<CGzMenRec> m_readStaff;
};
