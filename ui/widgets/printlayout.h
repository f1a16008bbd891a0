#pragma once

// A small printing engine not tied to a view: it runs the whole print command
// (print dialog, page loop) and calls the same steps a view's printing does.
// Its own page drawing prints free-standing text fields (CPrintField) at
// positions in tenths of a millimetre; fields and paper size are kept in
// SysCsTab under a category the layout's user chooses.

#include "platform/fw/drawcontext.h"
#include "platform/fw/printinfo.h"
#include "ui/printfield.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace vo::db {
class Database;
}
namespace vo::fw {
class PrinterSetup;
}
class QWidget;

class CPrintLayout {
public:
    static constexpr int kPrint = 57607;
    static constexpr int kPrintDirect = 57608;

    CPrintLayout();
    virtual ~CPrintLayout();
    CPrintLayout(const CPrintLayout&) = delete;
    CPrintLayout& operator=(const CPrintLayout&) = delete;

    int m_nPaperWidth = 2100;
    int m_nPaperHeight = 2970;
    std::vector<CPrintField> m_fields;

    // The print command: 57607 with the print dialog, 57608 directly.
    // Returns the pages printed, 0 when nothing was, -1 on a failed job.
    virtual int OnFilePrint(int nCommand);

    bool LoadPaperSize(int nCategory, vo::db::Database& db);
    void SavePaperSize(int nCategory, vo::db::Database& db) const;

    // The printer the command uses: the application's unless one is set.
    void SetPrinterSetup(vo::fw::PrinterSetup* pSetup) { m_pSetup = pSetup; }
    vo::fw::PrinterSetup* Printer() const;
    void SetParentWindow(QWidget* pParent) { m_pParent = pParent; }

protected:
    virtual bool OnPreparePrinting(vo::fw::PrintInfo& info);
    virtual bool DoPreparePrinting(vo::fw::PrintInfo& info);
    virtual void OnPrepareDC(vo::fw::DrawContext& dc, vo::fw::PrintInfo* info);
    virtual void OnBeginPrinting(vo::fw::DrawContext& dc, vo::fw::PrintInfo& info);
    virtual void OnPrint(vo::fw::DrawContext& dc, vo::fw::PrintInfo& info);
    virtual void OnEndPrinting(vo::fw::DrawContext& dc, vo::fw::PrintInfo& info);

    // Every text of a printout goes through here.
    virtual void DrawText(vo::fw::DrawContext& dc, int x, int y, const QString& text);
    virtual void DrawTextClipped(vo::fw::DrawContext& dc, const QRect& clip, int x, int y,
                                 const QString& text, bool bOpaque);
    // A text of a grid cell placed by `align` between `left` and `right`
    // (the first pixel past it) and clipped to `clip`, with the top of its
    // line at y: a figure too wide for the cell in a smaller font or as "#"
    // (DrawContext::CellTextOut); drawn through DrawTextClipped.
    void DrawCellText(vo::fw::DrawContext& dc, const QRect& clip, int left, int right,
                      vo::fw::CellAlign align, int y, const QString& text, bool bOpaque);

    QWidget* m_pParent = nullptr;

private:
    class PageLoop;

    vo::fw::PrinterSetup* m_pSetup = nullptr;
};
