#pragma once

// The view every module's sheet view derives from: the view chain bound to a
// sheet document (CVoDoc). Cells, rows and the layout come from the document;
// on top of the head and foot fields and overlay printing it adds the total
// row under the body (a caption and one figure per summed column, see
// CTotalRow), print preview with the bars around it put away, New and Open
// of the same entry, the choice list of the information box, and reloading.
// A module view that shows a total row sets the body-foot row count to 1 in
// its own layout before calling OnInitLayout.

#include "foundation/strarray.h"
#include "sheet/views/widgets/thirdview.h"

class CTotalRow;
class CVoDoc;

class CForthView : public CThirdView {
    Q_OBJECT
public:
    static constexpr int kCmdOverlayPreview = 43408;
    static constexpr int kCmdReload = 43112;
    // The main window's template box and information box.
    static constexpr int kTemplateBox = 43101;
    static constexpr int kInfoBox = 43102;

    CForthView();
    ~CForthView() override;

    CVoDoc* Doc() const;

    // ---- the chain's operations ----

    // The bars come back as they were, the overlay flag goes.
    void OnEndPrintPreview(vo::fw::PrintInfo& info) override;
    void InitLayout() override { OnInitLayout(); }
    void AddRowsAtEnd(int count) override;
    void DrawHeadFoot(vo::fw::DrawContext& dc) override;
    void PaintCell(vo::fw::DrawContext& dc, int row, int col, const std::string& area) override;
    int GetCellValue(int row, int col, const std::string& area, std::string& text, std::string& type,
                     int& width, int& decimals, int flag) override;
    void SetCellText(int row, int col, const std::string& area, const std::string& text) override;
    void MoveRows(int first, int last, int count) override;
    void DrawPageParts(vo::fw::DrawContext& dc) override;
    const CFormStruct* GetFormStruct() const override;

    // ---- what module views change ----

    // True when the module painted the cell itself.
    virtual bool PaintCellCustom(vo::fw::DrawContext& /*dc*/, int /*row*/, int /*col*/,
                                 const std::string& /*area*/)
    {
        return false;
    }
    // The column lines through the total row of every column that takes part in totals.
    virtual void DrawTotalColumnLines(vo::fw::DrawContext& dc);
    virtual void DrawTotalColumnLine(int col, vo::fw::DrawContext& dc);
    virtual void DrawTotalsFrame(vo::fw::DrawContext& dc);
    virtual void DrawTotalsCaption(vo::fw::DrawContext& dc);
    // Works the totals out over the rows the page covers and draws them.
    virtual void DrawTotals(vo::fw::DrawContext& dc);
    // After an edit changed a summed column.
    virtual void RedrawTotals();
    virtual void AccumulateRow(int row, CTotalRow& totals);
    // Whether the information box is shown for an editable document.
    virtual bool WantsChoiceList() { return true; }
    virtual void DrawTotalsRow(const CStrArray& texts, vo::fw::DrawContext& dc);

    // The layout from the document, then the head and foot rows.
    void OnInitLayout();
    // New (open false) and Open of the same entry: the document closes, then
    // the entry opens again unless the close was refused or the entry forbids it.
    void ReopenEntry(bool open);
    // Commands 57609 and 43408.
    void OnPrintPreview();
    void OnOverlayPreview();
    // The rows read again from the document's source.
    void OnReload();
    // The bars around the window get back what they showed before the preview.
    void RestoreBarsAfterPreview();

private:
    bool PerPageSum() const;
    // What the bars showed when the preview began.
    int m_bToolBarShown = 0;
    int m_bTemplateBoxShown = 0;
    int m_bInfoBoxShown = 0;
    int m_bStatusBarShown = 0;
};
