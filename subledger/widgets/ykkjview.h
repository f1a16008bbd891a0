#pragma once

// 记账凭证附表: the lower pane of the sub-ledger voucher window. It shows
// and edits the sub-ledger lines of the voucher entry under the upper pane's
// caret, one grid row per line, through the document's cell model (CYkDoc):
// summary, the projects, the unit, quantity, unit price and amount, each
// column there only while the entry needs it, and a total row. While the
// voucher's caret stands in the entry's amount cell on its own side, every
// change of the lines writes their sum into that cell.

#include "foundation/strarray.h"
#include "sheet/formstruct.h"
#include "sheet/views/widgets/thirdview.h"

#include <optional>
#include <string>
#include <vector>

class CYkDoc;
class CYkView;

class CYkKjView : public CThirdView {
    Q_OBJECT
public:
    static constexpr int kCmdProjectPicker = 43802;
    static constexpr int kCmdUnitPicker = 43803;
    static constexpr int kCmdSwitchPane = 43805;
    static constexpr int kCmdShowSummary = 43806;
    static constexpr int kCmdCodeFirst = 43807;
    static constexpr int kCmdDetailBook = 43111;
    static constexpr int kCmdPick = 43201; // F2

    CYkKjView();
    ~CYkKjView() override;

    CYkDoc* Doc() const;
    // The voucher form above, or null.
    CYkView* VoucherView() const;

    // The lines of the voucher row: the entry is selected and the grid rebuilt.
    void ShowEntryLines(int row);
    // The grid built again for the current entry, the caret on its first cell.
    void Refresh();
    // Title, enabled state, layout key, column heads and widths of the entry.
    void BuildColumns();
    // The grid column of 0 first project, 1 second project, 2 unit, 3 quantity,
    // 4 unit price, 5 amount.
    int GetColumnStart(int dimension) const;
    // The text a cell shows: names for codes, figures with their decimals.
    std::string ShownText(int row, int col) const;
    // The sum of the lines into the voucher's amount cell (only while the
    // edit-through flag is set).
    void PushEntryAmount();
    // The same into the amount cell at row, col: the caret is on its way there.
    void PushEntryAmount(int row, int col);

    // ---- the chain's operations ----

    void OnDraw(vo::fw::DrawContext& dc) override;
    void InitLayout() override;
    void AddRowsAtEnd(int count) override;
    void DrawHeadFoot(vo::fw::DrawContext& dc) override;
    void PaintCell(vo::fw::DrawContext& dc, int row, int col, const std::string& area) override;
    int GetCellValue(int row, int col, const std::string& area, std::string& text, std::string& type,
                     int& width, int& decimals, int flag) override;
    void SetCellText(int row, int col, const std::string& area, const std::string& text) override;
    bool CanEditCell(int /*row*/, int /*col*/, const std::string& /*area*/) override { return true; }
    void AfterCellEdit(const std::string& text, int row, int col, const std::string& area) override;
    void MoveRows(int first, int last, int count) override;
    vo::fw::ColorRef GetCellTextColor(int row, int col, const std::string& area) override;
    void AddContextMenuItems(QMenu* popup) override;
    bool IsCommandEnabled(int id) override;
    const CFormStruct* GetFormStruct() const override { return &m_kjForm; }
    bool OnEnterKey() override;

    // Set by the voucher form while its caret is in the entry's amount cell on the entry's side.
    bool m_bEditThrough = false;

    // 查明细账: the account, first project, second project and unit codes of
    // the line under the caret, as the detail book takes them.
    CStrArray DetailBookCodes();

    // The project (or unit) picker on the line under the caret; true when it opened.
    bool PickCode(bool unit);

private:
    void OpenDetailBook();
    void ToggleSwitch(bool summary);
    void MarkChanged();
    // The sum of the valid lines shown on screen or, printing, up to the page's end.
    std::optional<long long> TotalOf(int first, int end) const;
    CFormStruct m_kjForm;
    std::vector<int> m_widths;
};
