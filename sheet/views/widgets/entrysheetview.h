#pragma once

// The view of a sheet the operator types rows into (a voucher, a cash
// journal): every edit marks the document modified, a code's column is
// found by its code, the information box shows what a typed code names,
// and the view lays itself out again when the document takes another
// layout or shows another sheet.

#include "sheet/views/widgets/forthview.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CEntrySheetView : public CForthView {
    Q_OBJECT
public:
    void SetCellText(int row, int col, const std::string& area, const std::string& text) override;
    void AddRowsAtEnd(int count) override;
    void MoveRows(int first, int last, int count) override;

protected:
    // The data column of a code, -1 when it is not shown.
    int ColumnOf(int code) const;
    void MarkModified();
    // Lays the view out again for the document's layout, with that layout's
    // print settings; the caret stays inside the body.
    void Relayout();
    // Called by Relayout before the print settings are read.
    virtual void BeforeLoadSettings() {}
    // After the document shows another sheet: the caret to the first cell.
    void RestartAtFirstCell();
    // The information box shows the lines, after a beep when asked for.
    static void ShowInfoLines(const std::vector<std::string>& lines, bool beep);
    // Enter on the cell of the code column: a typed code that names one
    // account (count gives 1) lets Enter move on, else pick opens the list.
    // False when the caret is elsewhere.
    bool EnterOnCodeCell(int code, const std::function<long(const std::string& text)>& count,
                         const std::function<void()>& pick);

    // ---- the total row ----

    // The caption under the column of the code.
    void DrawTotalsCaptionAt(vo::fw::DrawContext& dc, int code);
    // The rows the total row covers here, [first, end).
    std::pair<int, int> TotalRowRange(vo::fw::DrawContext& dc);
    // A sum in fen under the column of the code: its figure, or the sum
    // sentence past the bound of amounts (or for none).
    void DrawFenTotal(vo::fw::DrawContext& dc, int code, std::optional<long long> fen);
};
