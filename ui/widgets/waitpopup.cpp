/*
 * Shows a small frameless window with an hourglass and sets the wait cursor for as long as the
 * object lives. The work blocks the event loop of the same thread, so each change is painted at
 * once with repaint instead of waiting for a paint event. The text label is made only at the first
 * SetText.
 */
#include "ui/widgets/waitpopup.h"

#include "platform/fw/widgets/messagebox.h"
#include "ui/widgets/uienv.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>

namespace {

// An hourglass, drawn so the popup needs no picture file.
QPixmap WaitPicture()
{
    QPixmap pixmap(48, 48);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 3));
    p.drawLine(10, 5, 38, 5);
    p.drawLine(10, 43, 38, 43);
    // The outline narrows to two pixels at y 24; the sand is drawn last, inside the lower half.
    QPolygon glass;
    glass << QPoint(13, 7) << QPoint(35, 7) << QPoint(25, 24) << QPoint(35, 41) << QPoint(13, 41)
          << QPoint(23, 24);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 2));
    p.setBrush(QColor(0xF0, 0xE6, 0xC8));
    p.drawPolygon(glass);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC8, 0x96, 0x32));
    p.drawPolygon(QPolygon({QPoint(16, 39), QPoint(32, 39), QPoint(24, 30)}));
    return pixmap;
}

} // namespace

CWaitPopup::CWaitPopup()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_pPopup = new QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint);
    // Closing the window must not delete it, as the destructor does that.
    m_pPopup->setAttribute(Qt::WA_DeleteOnClose, false);
    vo::fw::MarkBusyIndicator(m_pPopup);
    auto* pLayout = new QHBoxLayout(m_pPopup);
    auto* pPicture = new QLabel(m_pPopup);
    pPicture->setPixmap(WaitPicture());
    pLayout->addWidget(pPicture);
    m_pPopup->adjustSize();
    // Over the main window, or the screen when there is none yet.
    QRect over;
    if (QWidget* pMain = vo::ui::VoMainWindow())
        over = pMain->frameGeometry();
    else if (QScreen* pScreen = QGuiApplication::primaryScreen())
        over = pScreen->availableGeometry();
    // With neither a main window nor a screen the rectangle stays invalid and the position is left
    // to the system. Centring relies on the size set by adjustSize above.
    if (over.isValid()) {
        QRect r = m_pPopup->frameGeometry();
        r.moveCenter(over.center());
        m_pPopup->move(r.topLeft());
    }
    m_pPopup->show();
    m_pPopup->repaint();
}

CWaitPopup::~CWaitPopup()
{
    delete m_pPopup;
    // Override cursors form a stack, so this must match the one set in the constructor; nested
    // popups then keep the wait cursor until the outermost ends.
    QApplication::restoreOverrideCursor();
}

void CWaitPopup::SetText(const QString& text)
{
    if (!m_pPopup)
        return;
    if (!m_pText) {
        m_pText = new QLabel(m_pPopup);
        // Room for the longest line a step says, so the window keeps its size.
        m_pText->setMinimumWidth(m_pText->fontMetrics().horizontalAdvance(QStringLiteral("正")) * 24);
        m_pPopup->layout()->addWidget(m_pText);
        // The top left corner stays put, so the window grows to the right and down.
        m_pPopup->adjustSize();
    }
    m_pText->setText(text);
    m_pPopup->repaint();
    // Lets other windows repaint too. Timers and queued calls can also run here, so the caller's
    // data must be in a consistent state at each SetText.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

QString CWaitPopup::Text() const
{
    return m_pText ? m_pText->text() : QString();
}

void CWaitPopup::Hide()
{
    if (m_pPopup) {
        m_pPopup->hide();
        m_pPopup->repaint();
    }
}
