// The grid view on paper: paging, the preparation of a print job and the
// page setup of the layout.

#include "sheet/views/widgets/voformview.h"

#include "admin/logentry.h"
#include "platform/db/value.h"
#include "platform/fw/drawcontext.h"
#include "platform/fw/message.h"
#include "platform/fw/widgets/printer.h"
#include "sheet/views/widgets/formpagesetupdlg.h"
#include "sheet/views/widgets/sheetprinter.h"
#include "sheet/vodoc.h"
#include "ui/widgets/uienv.h"
#include "ui/widgets/waitpopup.h"

#include <utility>

namespace {

// Printer pixels per 0.1 mm for each dot per inch, and the font factor.
constexpr double kScalePerDpi = 0.003937824;
constexpr double kFontScalePerDpi = 0.01;
// Operation-log code of a changed page setup (module 0).
constexpr int kLogPageSetup = 16;

void ShowError(const char* text)
{
    vo::fw::ShowMessage(QString::fromUtf8(text), vo::fw::msg::Ok | vo::fw::msg::IconError);
}

} // namespace

void CVoFormView::OnPrepareDC(vo::fw::DrawContext& dc, vo::fw::PrintInfo* info)
{
    vo::fw::ScrollView::OnPrepareDC(dc, info);
    if (dc.IsPrinting() && info)
        dc.SetViewportOrigin(QPoint(0, (1 - info->currentPage) * GetRowsPerPage(dc)));
}

bool CVoFormView::OnPreparePrinting(vo::fw::PrintInfo& info)
{
    vo::fw::PrinterSetup* printer = nullptr;
    int pages = 0;
    {
        CWaitPopup wait;
        // The printer gets the paper upright; a landscape layout is turned when printed.
        int width = m_settings.PageWidth;
        int length = m_settings.PageLength;
        if (m_settings.PageCopies == 0)
            std::swap(width, length);
        int dpiX = 0;
        int dpiY = 0;
        printer = PrepareSheetPrinter(width, length, dpiX, dpiY, wait);
        if (!printer)
            return false;
        m_nPrinterMarginX = printer->MarginX();
        m_nPrinterMarginY = printer->MarginY();

        std::string sides;
        if (m_settings.PageLeft < m_nPrinterMarginX)
            sides += "左";
        if (m_settings.PageTop < m_nPrinterMarginY)
            sides += "上";
        if (m_settings.PageRight < m_nPrinterMarginX)
            sides += "右";
        if (m_settings.PageBottom < m_nPrinterMarginY)
            sides += "下";
        if (!sides.empty()) {
            wait.Hide();
            ShowError((sides + "边纸边距太小！").c_str());
        }

        m_dScaleX = dpiX * kScalePerDpi;
        m_dScaleY = dpiY * kScalePerDpi;
        m_dFontScale = dpiY * kFontScalePerDpi;
        PreparePrintRows();
        pages = GetPageCount(printer->PrintMetrics());
        if (pages <= 0) {
            wait.Hide();
            ShowError("行距太大，或纸张太小！");
            return false;
        }
    }
    // A sheet without body rows prints nothing.
    if (pages > m_nBodyRows)
        return false;
    info.SetMaxPage(pages);
    printer->SetLandscape(m_settings.PageCopies == 0);
    return DoPreparePrinting(info);
}

void CVoFormView::OnPageSetup()
{
    m_settings.FieldWidths = m_columnWidths;
    CPrintSetup edited = m_settings;
    bool accepted = false;
    {
        CFormPageSetupDlg dialog(edited, m_nLayoutNumber, window());
        accepted = dialog.exec() == QDialog::Accepted;
    }
    if (accepted && edited != m_settings) {
        m_settings = edited;
        UpdateScrollSizes(true);
    }
    if (m_bEditable)
        OnFontsChanged();
    if (!accepted)
        return;
    ApplySavedColumnWidths();
    // Stored also when nothing changed, as the user confirmed it.
    if (m_pDatabase) {
        try {
            m_settings.Save(*m_pDatabase, m_nLayoutNumber, m_settings.sFieldMode);
        } catch (const vo::db::DbError& e) {
            vo::ui::ShowDbError(nullptr, e);
            return;
        }
    }
    if (vo::fw::Document* doc = GetDocument()) {
        const auto* sheet = dynamic_cast<CVoDoc*>(doc);
        const std::string name = sheet ? sheet->m_entry.m_sName : doc->Title().toStdString();
        CLogEntry(kLogPageSetup, "设置了“" + name + "”的页面属性");
    }
    viewport()->update();
}
