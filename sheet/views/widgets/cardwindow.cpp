/*
 * Connects a card's document and layout with its scroll view, the page setup dialog and the
 * printer. Missing documents or layouts are passed over quietly, and database errors from loading
 * settings or page setup end here in a message instead of reaching the caller.
 */
#include "sheet/views/widgets/cardwindow.h"

#include "platform/db/database.h"

#include "platform/fw/message.h"
#include "platform/fw/printinfo.h"
#include "platform/fw/widgets/printer.h"
#include "platform/fw/widgets/scrollview.h"
#include "sheet/views/cardlayout.h"
#include "sheet/views/vocarddoc.h"
#include "sheet/views/widgets/sheetprinter.h"
#include "ui/widgets/uienv.h"
#include "ui/widgets/waitpopup.h"

#include <QDialog>

void LayOutCardWindow(vo::fw::ScrollView& view, CVoCardDoc* doc, CCardLayout* layout, int cardKind)
{
    if (!doc || !layout)
        return;
    doc->LayOutCard(*layout, cardKind);
    view.SetScrollSizes(QSize(layout->m_nScreenWidth, layout->m_nScreenHeight));
    view.viewport()->update();
}

void LoadCardWindowSettings(CVoCardDoc* doc, CCardLayout* layout, int cardKind)
{
    if (!doc || !layout)
        return;
    try {
        doc->LoadCardSettings(*layout, cardKind);
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
    }
}

bool RunCardPageSetup(CCardLayout* layout)
{
    try {
        // A null layout counts as not confirmed, the same as a cancelled dialog.
        return layout && layout->PageSetup();
    } catch (const vo::db::DbError& e) {
        vo::ui::ShowDbError(nullptr, e);
        return false;
    }
}

bool PrepareCardPrint(CCardLayout& layout, vo::fw::PrintInfo& info)
{
    CWaitPopup wait;
    int width = 0;
    int length = 0;
    layout.GetUprightPaper(width, length);
    int dpiX = 0;
    int dpiY = 0;
    // The printer has to be prepared before PreparePrint, which needs its resolution and margins
    // to fit the card.
    vo::fw::PrinterSetup* printer = PrepareSheetPrinter(width, length, dpiX, dpiY, wait);
    if (!printer)
        return false;
    printer->SetLandscape(layout.m_nOrientation != 0);
    const std::string warning = layout.PreparePrint(dpiX, dpiY, printer->MarginX(), printer->MarginY());
    if (!warning.empty()) {
        // The wait popup is hidden before the message appears. The warning doesn't cancel the job:
        // the function still returns true.
        wait.Hide();
        vo::fw::ShowMessage(QString::fromStdString(warning), vo::fw::msg::Ok | vo::fw::msg::IconError);
    }
    // A card prints on one page.
    info.minPage = 1;
    info.SetMaxPage(1);
    return true;
}
