/*
 * Places dialogs when they open and records where they stood when they close.
 * CPosDialog::OnInitDialog first asks the store, reached through one process-wide pointer, for the
 * dialog's rectangle under its template number. Failing that, it places the window by kind
 * relative to a reference window, or lets Qt position it. OnOK and OnCancel write the place back
 * under the same number. PlaceWindowRect does the arithmetic by itself, without touching a window.
 */
#include "ui/widgets/posdialog.h"

#include "ui/widgets/dialogfit.h"
#include "ui/widgets/uienv.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {

// Returns a reference to the pointer, so the getter and the setter below share one slot.
CDialogRectStore*& StoreSlot()
{
    static CDialogRectStore* pStore = nullptr;
    return pStore;
}

} // namespace

bool CMemoryRectStore::GetRect(int nDialog, QRect& rect) const
{
    const auto it = m_rects.find(nDialog);
    if (it == m_rects.end())
        return false;
    rect = it->second;
    return true;
}

void CMemoryRectStore::PutRect(int nDialog, const QRect& rect)
{
    m_rects[nDialog] = rect;
}

CDialogRectStore* GetDialogRectStore()
{
    return StoreSlot();
}

void SetDialogRectStore(CDialogRectStore* pStore)
{
    StoreSlot() = pStore;
}

QRect PlaceWindowRect(int nKind, const QRect& window, const QRect& reference, int nFrameWidth,
                      int nFrameHeight, int nCaptionHeight, int nScreenHeight)
{
    QRect placed = window;
    if (nKind == kPlaceBottomRight) {
        // QRect::right() and bottom() are the last pixel inside. With a reference at (100,50)
        // sized 800x600 and borders of 8, the corner lands on (891,641), and a 300x200 window
        // starts at (592,442).
        placed.moveBottomRight(QPoint(reference.right() - nFrameWidth, reference.bottom() - nFrameHeight));
    } else if (nKind == kPlaceBelow) {
        // With the same reference and window and a caption of 23, left is 100 + (800 - 300) / 2 =
        // 350 and top is 649 + 1 + 16 + 23 = 689. The bottom edge is then at 889, so a screen
        // height of 768 moves the window up by 121, to 568.
        placed.moveTopLeft(QPoint(reference.left() + (reference.width() - window.width()) / 2,
                                  reference.bottom() + 1 + 2 * nFrameHeight + nCaptionHeight));
        const int excess = placed.bottom() + 1 - nScreenHeight;
        if (excess > 0)
            placed.translate(0, -excess);
    }
    return placed;
}

CPosDialog::CPosDialog(unsigned nTemplate, QWidget* pParent, unsigned nIcon)
    : CVoDlg(nTemplate, pParent, nIcon)
{
}

bool CPosDialog::RestorePlacement(int nDialog, QWidget* pWindow)
{
    CDialogRectStore* pStore = GetDialogRectStore();
    QRect stored;
    if (pWindow == nullptr || pStore == nullptr || !pStore->GetRect(nDialog, stored))
        return false;
    // Only the corner of the stored rectangle is used; the window keeps its present size.
    vo::ui::MoveToRememberedPlace(pWindow, stored.topLeft(), vo::ui::VoMainWindow());
    return true;
}

void CPosDialog::SavePlacement(int nDialog, QWidget* pWindow)
{
    if (CDialogRectStore* pStore = GetDialogRectStore(); pStore != nullptr && pWindow != nullptr)
        pStore->PutRect(nDialog, QRect(vo::ui::RememberedPlace(pWindow, vo::ui::VoMainWindow()),
                                       pWindow->frameGeometry().size()));
}

bool CPosDialog::PlaceWindow(int nDialog, QWidget* pWindow, int nKind, QWidget* pReference)
{
    if (pWindow == nullptr)
        return false;
    // kPlaceAsIs reports true even when nothing was stored, meaning that no placing is left to do.
    if (RestorePlacement(nDialog, pWindow) || nKind == kPlaceAsIs)
        return true;
    if (pReference == nullptr)
        pReference = vo::ui::VoMainWindow();
    if (pReference == nullptr)
        pReference = pWindow->parentWidget();
    if (pReference == nullptr)
        return false;
    // Borders and caption belong to the top-level window, not to a child widget.
    pReference = pReference->window();
    const QRect frame = pReference->frameGeometry();
    const QRect inner = pReference->geometry();
    const int nFrameWidth = inner.left() - frame.left();
    const int nFrameHeight = frame.bottom() - inner.bottom();
    // The part above the client area less one border: 31 pixels with a border of 8 give a caption
    // of 23. Never negative, so a frameless reference gives 0.
    const int nCaptionHeight = qMax(0, inner.top() - frame.top() - nFrameHeight);
    const QScreen* pScreen = pReference->screen() ? pReference->screen() : QGuiApplication::primaryScreen();
    const int nScreenHeight = pScreen ? pScreen->geometry().height() : 0;
    // A window not shown yet has no frame; it will get one like the reference's.
    QRect window = pWindow->frameGeometry();
    if (!pWindow->isVisible())
        window.adjust(0, 0, 2 * nFrameWidth, 2 * nFrameHeight + nCaptionHeight);
    const QRect placed =
        PlaceWindowRect(nKind, window, frame, nFrameWidth, nFrameHeight, nCaptionHeight, nScreenHeight);
    vo::ui::MoveFrameTo(pWindow, placed.topLeft(), pReference);
    return true;
}

bool CPosDialog::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    // The size has to be settled before placing, which reckons with it. A size that was set
    // explicitly is kept.
    if (!testAttribute(Qt::WA_Resized))
        adjustSize();
    const int nDialog = static_cast<int>(GetTemplateNumber());
    // For kPlaceAsIs, RestorePlacement is called directly because PlaceWindow would answer true
    // with nothing stored, and adjustPosition() below would then be skipped.
    const bool bPlaced = m_nPlacement == kPlaceAsIs ? RestorePlacement(nDialog, this)
                                                    : PlaceWindow(nDialog, this, m_nPlacement);
    if (!bPlaced && !testAttribute(Qt::WA_Moved))
        adjustPosition(parentWidget());
    // A stored place outside the main window (another screen size, say) is
    // not kept: the dialog comes back over the main window. The window is
    // then kept whole over its parent and the screen as every dialog is.
    if (QWidget* pMain = vo::ui::VoMainWindow()) {
        const QRect main = pMain->frameGeometry();
        if (!main.contains(frameGeometry().topLeft()))
            vo::ui::MoveFrameTo(this, main.center() - QPoint(width() / 2, height() / 2), pMain);
    }
    return true;
}

void CPosDialog::OnOK()
{
    // The result of this first call is not looked at. A false from Validate() or from the second
    // call keeps the dialog open and its place unsaved.
    UpdateData(true);
    if (!Validate() || !UpdateData(true))
        return;
    // Taken before accept() hides the dialog.
    SavePlacement(static_cast<int>(GetTemplateNumber()), this);
    QDialog::accept();
}

void CPosDialog::OnCancel()
{
    if (m_bSaveOnCancel)
        SavePlacement(static_cast<int>(GetTemplateNumber()), this);
    QDialog::reject();
}
