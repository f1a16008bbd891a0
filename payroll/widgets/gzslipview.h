#pragma once

// The pay slips (template 148) on screen and paper: the view draws the
// slips of one page itself, as many across and down as fit, and pages with
// 向上 (43012, Ctrl+PageUp) and 向下 (43013, Ctrl+PageDown). Nothing on a
// slip is edited: keys and clicks go to the plain scrolling view.

#include "payroll/gzslip.h"
#include "sheet/printsetup.h"
#include "sheet/views/widgets/forthview.h"

#include <memory>

class CVoDocTemplate;

class CGzSheetView : public CForthView {
    Q_OBJECT
public:
    static constexpr int kCmdPrevious = 43012;
    static constexpr int kCmdNext = 43013;

    CGzSheetView();
    CGzSheetDoc* SlipDoc() const;

    void OnInitialUpdate() override;
    void OnDraw(vo::fw::DrawContext& dc) override;
    void OnPrepareDC(vo::fw::DrawContext& dc, vo::fw::PrintInfo* info) override;
    bool OnPreparePrinting(vo::fw::PrintInfo& info) override;
    void OnBeginPrinting(vo::fw::DrawContext& /*dc*/, vo::fw::PrintInfo& /*info*/) override {}
    void OnEndPrinting(vo::fw::DrawContext& /*dc*/, vo::fw::PrintInfo& /*info*/) override {}
    void OnPrint(vo::fw::DrawContext& dc, vo::fw::PrintInfo& info) override;
    bool IsCommandEnabled(int id) override;

    // The page settings of the pay format loaded again and the slips laid out on the screen.
    void LayOut();
    const CPrintSetup& PageSetup() const { return m_setup; }
    int Page() const { return m_nPage; }
    const gz::SlipGeometry& Geometry() const { return m_screen; }

protected:
    void OnContextMenu(const QPoint& /*globalPos*/) override {}
    // Dialog 850 on a copy of the format's page settings; OK stores them
    // for the format and lays the slips out again.
    void OnPageSetup() override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    // The page settings' key: the entry number, which is the pay format.
    std::string SetupKey() const;
    // The slips laid out on the screen with the settings held.
    void Arrange();
    gz::SlipPage PageOf(int marginX, int marginY) const;
    gz::SlipMetrics MeasuresOf(const vo::fw::Metrics& dc, double fx, double fy, double fontScale,
                               double gapFactor) const;
    void DrawPage(vo::fw::DrawContext& dc, int page, const gz::SlipGeometry& g, const gz::SlipMetrics& m);
    void DrawSlip(vo::fw::DrawContext& dc, int employee, int x, int y, const gz::SlipGeometry& g,
                  const gz::SlipMetrics& m);

    CPrintSetup m_setup;
    gz::SlipGeometry m_screen;
    int m_nPage = 0;
};

// Template 148 with its entry, the parameter dialog put in place.
std::unique_ptr<CVoDocTemplate> MakePaySlipTemplate();
