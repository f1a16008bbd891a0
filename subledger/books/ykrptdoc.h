#pragma once

// The project and unit detail table (项目、单位明细表, template 261 of the
// sub-ledger module): the sub-ledger lines up to a report month, cross-
// tabulated by up to three row elements (first project, second project,
// unit, account) with their sub-items, depth first; its figure columns are
// formulas (by default y(account) per sub-ledger account) evaluated per row
// by CYkCaculate over the figures summed once per account, projects, unit
// and bz. The parameters are asked in dialog 960, put in place by the
// widgets, and kept in the template's 20 texts.

#include "sheet/vodoc.h"
#include "subledger/books/ykcaculate.h"

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// What dialog 960 asks, with its rules.
struct CYkRptParams {
    enum Element { None = -1, Project0 = 0, Project1 = 1, Unit = 2, Account = 3 };

    std::string month;
    std::string account;
    std::array<std::string, 2> project; // without the type digit
    std::string unit;
    std::array<int, 3> elements{0, 1, -1};
    std::array<int, 2> types{0, 1};
    std::array<int, 2> levels{1, 1}; // from 0
    std::array<int, 4> dropEmpty{1, 1, 1, 0}; // first, second project, unit, account
    int own = 1;
    int reported = 0;
    int amountUnit = 1;
    int unreviewed = 0;

    // From the 20 texts; false (and the defaults, today's month) when there are not 20.
    bool Read(const CStrArray& texts, const std::string& todayMonth);
    CStrArray Write() const;
    // The checks of OK: the message, empty when accepted (the empty row
    // elements are then closed up). Codes are checked against their masks.
    std::string Validate();
};

// The sub-ledger lines up to the report month that the parameters choose,
// summed per account, projects, unit and bz (lines without unit under the
// zero unit code when the unit is a row element). Returns the group count.
int AggregatePmFigures(vo::db::Database& db, const CYkRptParams& params, CYkAggregate& data);

// The same lines summed straight into the leaves of the table's rows (the
// deepest items of its row elements each line lies under), a sum per fetch
// call (its YkCallKey, and the call read). The items of
// each row element in use, in their order; false, with nothing read, where
// an element has an empty or repeated item code.
bool SumPmLinesIntoLeaves(vo::db::Database& db, const CYkRptParams& params,
                          const std::vector<std::vector<std::string>>& items,
                          const std::vector<std::pair<std::string, CYkFetchCall>>& calls, CYkLeafSums& out);

class CYkRptDoc : public CVoDoc {
public:
    static constexpr int kTemplate = 261;

    using OpenDialog = std::function<bool(vo::db::Database& db, CYkRptParams& params)>;
    static OpenDialog SetOpenDialog(OpenDialog dialog);

    void OnInit() override;
    void DefaultTitle(CFormStruct& layout) override;
    void DefaultColumns(CFormStruct& layout) override;
    int ColumnState(CFormStruct& layout, int column) override;
    void DefaultHeadFoot(CFormStruct& layout) override;
    int AskParams(int open) override;
    void LoadRows() override;
    void BuildVisibleColumns(CFormStruct& layout) override;

    // The codes behind a row, one per row element (project codes with their type digit).
    std::array<std::string, 3> RowCodes(int row) const;
    // Whether a following row lies below the row (it is then a group row,
    // counted in the totals through its rows).
    bool HeadsFollowingRow(int row) const;
    // "限制1" to "限制3" and "报告期"; false for other fields.
    bool GetRptFieldText(const std::string& field, std::string& text) const;

    CYkRptParams m_params;
    std::string m_sHead[3];
    CYkAggregate m_data;
    CYkRptSettings m_settings;

private:
    struct Item {
        std::string code;
        std::string name;
    };
    void LoadItems(int element, std::vector<Item>& items) const;
    void Aggregate();
    int CodeLevel(int element, const std::string& code) const;
    void PutCodeCells(CStrArray& row, int element, const std::string& code) const;
    // The fetch calls the figure columns' formulas can make, with their keys
    // (what the evaluator may still ask beyond them is noted as a miss).
    void GatherCalls(std::vector<std::pair<std::string, CYkFetchCall>>& calls);
    void BuildRows(const std::vector<std::vector<Item>>& items, int depthCount, CYkRowGroups& groups);
    void EvaluateFigures(CYkRowGroups& groups);
    void RemoveEmptyRows();
    int DeepestElement(int row) const;
};
