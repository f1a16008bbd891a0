#pragma once

// The second class of the sheet view chain: the grid view laid out as a
// page. Columns spread across the window or across the printable width of
// the paper; the title, the column-head blocks and the head and foot fields
// of the layout are drawn around the body; overlay printing (套打) prints
// only the data onto forms that carry the frame, title and column heads
// already. Module views reach it through CForthView.

#include "sheet/formstruct.h"
#include "sheet/views/pagemetrics.h"
#include "sheet/views/widgets/voformview.h"

class CSecondView : public CVoFormView {
    Q_OBJECT
public:
    // Command 43400, 套打: prints the data alone.
    static constexpr int kCmdOverlayPrint = 43400;

    CSecondView();
    ~CSecondView() override;

    // The voucher and book views print several documents in a row without the print dialog.
    void SetPrintMode(bool direct) { m_bDirectPrint = direct ? 1 : 0; }
    bool IsOverlay() const { return m_bOverlay != 0; }

    // ---- the chain's operations ----

    void OnInitialUpdate() override;
    // Title, fields, column heads and grid lines (not in overlay printing),
    // the head cells, the body, the foot cells.
    void OnDraw(vo::fw::DrawContext& dc) override;
    bool OnPreparePrinting(vo::fw::PrintInfo& info) override;
    // The layout stored for the view's layout number, when the view has none yet.
    void InitLayout() override;
    int GetRowsPerPage(const vo::fw::Metrics& dc) const override;
    int GetColumnX(int column, const vo::fw::Metrics& dc, const std::string& area, int row,
                   bool useFieldPosition) const override;
    int GetRowY(int row, const vo::fw::Metrics& dc, const std::string& area) const override;
    // The page's rows; on screen the selection inverted but for the current
    // cell; on paper the grid lines again over the cells.
    void DrawBody(vo::fw::DrawContext& dc) override;
    // One cell's text in its area's font: aligned in the cell ("LEFT",
    // "MID", "RIGHT"), or with "PERCENT" at the per-mille place `col` of
    // the printable width.
    void DrawCell(int row, int col, vo::fw::DrawContext& dc, const std::string& text,
                  const std::string& align, const std::string& area, int offset) override;
    void ResetViewState() override;

    // ---- what derived views change ----

    // The title, the head and foot fields marked for overlay printing, the column heads.
    virtual void DrawFreeFields(vo::fw::DrawContext& dc);
    virtual void DrawPageParts(vo::fw::DrawContext& dc) { DrawFreeFields(dc); }
    // A module may change a head or foot field (its text) before it is drawn.
    virtual void AdjustFieldText(CHeadNoteItem& /*field*/) {}
    virtual void OnBeforeShow() {}
    virtual void OnAfterShow() {}
    virtual vo::fw::ColorRef GetCellTextColor(int /*row*/, int /*col*/, const std::string& area)
    {
        return GetAreaColor(area);
    }

    // The page from the form structure: its columns (8 characters each until
    // the stored widths come), head and foot rows and page settings.
    void LayoutFromFormStruct();
    // The column-head blocks with their lines and texts.
    void DrawColumnHeads(vo::fw::DrawContext& dc, const std::string& area, const std::string& align);
    // A block's text, a line per backslash, spread down the block.
    void DrawBlockText(vo::fw::DrawContext& dc, const QRect& block, const std::string& text,
                       const std::string& align, const std::string& area);
    // Command 43400.
    void OnOverlayPrint();

    // ---- state ----

    // Print without the print dialog. The delete-in-progress and
    // Enter-moves-down flags and the find and replace state (texts, whole
    // match, the last search range) are the grid's editing members (CFormEdit).
    int m_bDirectPrint = 0;
    // A layout with head and foot fields is present: title, fields and column heads are drawn.
    int m_bFieldsEnabled = 0;
    CFormStruct m_form;
    // 1 during overlay printing and overlay preview.
    int m_bOverlay = 0;

protected:
    // The page settings of the layout and field mode from the year file,
    // then the column widths kept with them.
    void LoadLayoutSettings();
    // Overlay printing: a printer drawn on while the overlay flag is set.
    bool IsOverlayPrinting(const vo::fw::Metrics& dc) const { return dc.IsPrinting() && m_bOverlay != 0; }
    // The figures of the page for this pass; a pass may hold inner passes.
    void BeginPagePass(const vo::fw::Metrics& dc);
    void EndPagePass();
    const CPageMetrics& PageMetrics() const { return m_metrics; }

private:
    CPageMetrics m_metrics;
    int m_nPassDepth = 0;
};
