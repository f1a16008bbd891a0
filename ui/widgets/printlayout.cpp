/*
 * Prints a layout of text fields and keeps its paper size in SysCsTab. OnFilePrint drives a job:
 * OnPreparePrinting readies the printer with the paper size, DoPreparePrinting settles the page
 * range and asks for the job, and then a PageLoop hands the framework's print steps back to the
 * layout. OnPrint does the drawing, turning field positions into device pixels. The methods share
 * the printer setup that Printer() finds, so preparing and printing work on the same one.
 */
#include "ui/widgets/printlayout.h"

#include "platform/db/database.h"
#include "platform/fw/widgets/application.h"
#include "platform/fw/widgets/printer.h"
#include "platform/fw/widgets/printjob.h"
#include "platform/text/gbk.h"
#include "ui/widgets/uienv.h"

#include <QPainter>
#include <QPrinter>
#include <QWidget>

#include <algorithm>

namespace {

using vo::db::Value;

const char kNoPrinter[] = "未安装打印机！";
const char kJobFailed[] = "无法启动打印作业。";

void ShowError(QWidget* pParent, const char* text)
{
    vo::ui::VoMessageBox(pParent, QString::fromUtf8(text), vo::ui::MsgIcon::Error);
}

} // namespace

// ---------------------------------------------------------------- CPrintLayout

CPrintLayout::CPrintLayout() = default;
CPrintLayout::~CPrintLayout() = default;

// A setup given to the layout goes before the application's. Null when there is neither, which
// callers have to check.
vo::fw::PrinterSetup* CPrintLayout::Printer() const
{
    if (m_pSetup != nullptr)
        return m_pSetup;
    vo::fw::Application* pApp = vo::fw::Application::Instance();
    return pApp != nullptr ? &pApp->Printer() : nullptr;
}

// True means that a row was found, not that both numbers were read. "2100 2970" sets both, while
// "2100 x" sets the width and leaves the height as it was.
bool CPrintLayout::LoadPaperSize(int nCategory, vo::db::Database& db)
{
    const Value params[] = {static_cast<long long>(nCategory)};
    auto rs = db.Query("Select CsVal From SysCsTab Where Cs=? And CsN=0", params);
    if (rs.IsEOF())
        return false;
    const QStringList parts = QString::fromStdString(rs.GetText(0)).split(' ', Qt::SkipEmptyParts);
    bool bOk = false;
    if (!parts.isEmpty()) {
        const int w = parts[0].toInt(&bOk);
        if (bOk)
            m_nPaperWidth = w;
    }
    if (parts.size() > 1) {
        const int h = parts[1].toInt(&bOk);
        if (bOk)
            m_nPaperHeight = h;
    }
    return true;
}

void CPrintLayout::SavePaperSize(int nCategory, vo::db::Database& db) const
{
    // The old row is deleted and the new one inserted in one transaction. An exception from either
    // statement leaves before Commit() is reached.
    vo::db::Transaction trans(db);
    const Value key[] = {static_cast<long long>(nCategory)};
    db.Execute("Delete From SysCsTab Where Cs=? And CsN=0", vo::db::kFailOnError, key);
    const Value params[] = {static_cast<long long>(nCategory), std::string("纸张尺寸"),
                            QStringLiteral("%1 %2").arg(m_nPaperWidth).arg(m_nPaperHeight).toStdString()};
    db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(?,0,?,?)", vo::db::kFailOnError, params);
    trans.Commit();
}

bool CPrintLayout::OnPreparePrinting(vo::fw::PrintInfo& info)
{
    vo::fw::PrinterSetup* pSetup = Printer();
    // The paper size goes to the printer here, before DoPreparePrinting asks for the job.
    if (pSetup == nullptr || !pSetup->Prepare(m_nPaperWidth, m_nPaperHeight, nullptr, nullptr)) {
        ShowError(m_pParent, kNoPrinter);
        return false;
    }
    info.minPage = 1;
    info.maxPage = 1;
    return DoPreparePrinting(info);
}

bool CPrintLayout::DoPreparePrinting(vo::fw::PrintInfo& info)
{
    // Keeps at least one page in the range: a minimum of 1 with a maximum of 0 becomes 1 to 1.
    if (info.maxPage < info.minPage)
        info.maxPage = info.minPage;
    vo::fw::PrinterSetup* pSetup = Printer();
    QPrinter* pPrinter = pSetup != nullptr ? pSetup->EnsurePrinter() : nullptr;
    if (pPrinter == nullptr) {
        ShowError(m_pParent, kNoPrinter);
        return false;
    }
    info.fromPage = info.minPage;
    info.toPage = info.maxPage;
    // A list printed from its dialog is named after the dialog.
    const bool fromDialog = m_pParent != nullptr && m_pParent->window() != vo::ui::VoMainWindow();
    pPrinter->setDocName(fromDialog ? m_pParent->window()->windowTitle() : QString());
    // False from AskForJob ends the job: OnFilePrint then returns 0 without printing.
    return pSetup->AskForJob(info, m_pParent != nullptr ? m_pParent : vo::ui::VoMainWindow());
}

void CPrintLayout::OnPrepareDC(vo::fw::DrawContext&, vo::fw::PrintInfo*) {}

void CPrintLayout::OnBeginPrinting(vo::fw::DrawContext&, vo::fw::PrintInfo&) {}

void CPrintLayout::OnEndPrinting(vo::fw::DrawContext&, vo::fw::PrintInfo&) {}

void CPrintLayout::DrawText(vo::fw::DrawContext& dc, int x, int y, const QString& text)
{
    dc.TextOut(x, y, text);
}

void CPrintLayout::DrawTextClipped(vo::fw::DrawContext& dc, const QRect& clip, int x, int y,
                                   const QString& text, bool bOpaque)
{
    dc.TextOutClipped(clip, x, y, text, bOpaque);
}

void CPrintLayout::DrawCellText(vo::fw::DrawContext& dc, const QRect& clip, int left, int right,
                                vo::fw::CellAlign align, int y, const QString& text, bool bOpaque)
{
    // The plan may bring its own font, text and position, so all of them are taken from it and not
    // from the arguments. The former font is put back afterwards for the next cell.
    const vo::fw::CellTextPlan plan = dc.PlanCellText(clip, left, right, align, text);
    const vo::fw::FontRecord previous = dc.SelectFont(plan.font);
    DrawTextClipped(dc, clip, plan.x, y + plan.dy, plan.text, bOpaque);
    dc.SelectFont(previous);
}

void CPrintLayout::OnPrint(vo::fw::DrawContext& dc, vo::fw::PrintInfo&)
{
    // Pixels per tenth of a millimetre.
    const double kx = dc.DpiX() / 254.0;
    const double ky = dc.DpiY() / 254.0;
    for (const CPrintField& source : m_fields) {
        const CPrintField field = source;
        vo::fw::FontRecord font;
        // Scaled by the vertical resolution, like the y position. At 600 dpi a height of 10 gives
        // 59.99, which the cast cuts to 59.
        font.height = static_cast<int>(field.m_nFontHeight * ky * 2.5394735772853);
        font.underline = field.m_nUnderline != 0;
        font.italic = field.m_nItalic != 0;
        font.weight = field.m_nWeight;
        font.faceName = field.m_strFace;
        const int x = static_cast<int>(field.m_nX * kx);
        const int y = static_cast<int>(field.m_nY * ky);
        const vo::fw::FontRecord previous = dc.SelectFont(font);
        const int nLineHeight = dc.TextHeight(font);
        QStringList lines;
        const int n = field.SplitLines(lines);
        // Spreads the lines evenly around the place a single line would take. With y = 500 and a
        // line height of 40, one line starts at 500, two at 480 and 520, three at 460, 500 and
        // 540.
        int top = y - (n - 1) * nLineHeight / 2;
        for (const QString& line : lines) {
            DrawText(dc, x, top, line);
            top += nLineHeight;
        }
        // Undone for each field, so that the context leaves the loop with the font it came with.
        dc.SelectFont(previous);
    }
}

// Lets the framework's page loop drive the layout's own printing steps; the
// main window is shut from the first step to the last.
class CPrintLayout::PageLoop : public vo::fw::Printable {
public:
    // Keeps a reference to the layout, which must outlive the loop; pMain may be null, and then no
    // window is disabled.
    PageLoop(CPrintLayout& layout, QWidget* pMain) : m_layout(layout), m_pMain(pMain) {}
    void OnBeginPrinting(vo::fw::DrawContext& dc, vo::fw::PrintInfo& info) override
    {
        if (m_pMain != nullptr)
            m_pMain->setEnabled(false);
        m_layout.OnBeginPrinting(dc, info);
    }
    void OnPrepareDC(vo::fw::DrawContext& dc, vo::fw::PrintInfo* info) override
    {
        m_layout.OnPrepareDC(dc, info);
    }
    void OnPrint(vo::fw::DrawContext& dc, vo::fw::PrintInfo& info) override { m_layout.OnPrint(dc, info); }
    void OnEndPrinting(vo::fw::DrawContext& dc, vo::fw::PrintInfo& info) override
    {
        // The layout finishes its own step before the main window takes input again.
        m_layout.OnEndPrinting(dc, info);
        if (m_pMain != nullptr)
            m_pMain->setEnabled(true);
    }

private:
    CPrintLayout& m_layout;
    QWidget* m_pMain;
};

// Returns 0 when preparing is refused or there is no printer, otherwise the result of the print
// loop, where a negative number means failure. Callers must not take any nonzero result for
// success.
int CPrintLayout::OnFilePrint(int nCommand)
{
    vo::fw::PrintInfo info;
    info.direct = nCommand == kPrintDirect;
    // Has to come first: it fills in the page range and readies the printer that is fetched below.
    if (!OnPreparePrinting(info))
        return 0;
    vo::fw::PrinterSetup* pSetup = Printer();
    QPrinter* pPrinter = pSetup != nullptr ? pSetup->Printer() : nullptr;
    if (pPrinter == nullptr)
        return 0;

    QWidget* pMain = vo::ui::VoMainWindow();
    const QString caption = pMain != nullptr ? pMain->windowTitle() : QString();
    pPrinter->setDocName(QString::fromStdString(vo::text::CutGbk(caption.toStdString(), 31)));

    // Lives on the stack, which is enough because RunPrintLoop has returned before it goes out of
    // scope.
    PageLoop loop(*this, pMain);
    const int nPages = vo::fw::RunPrintLoop(loop, *pPrinter, info);
    if (nPages < 0)
        ShowError(m_pParent, kJobFailed);
    return nPages;
}
