/*
 * Shows the progress of a long loop as a bar with a percentage in a small fixed-size window. Two
 * positions drive it: m_nPos is the step to draw next, and m_nDrawnPos is the one the text, the
 * boundary and the painting read. Create sets the range the steps are measured against, and Show
 * rewinds m_nPos. StepIt repaints at once instead of queueing an update, so the bar moves even
 * while the caller's loop keeps the event loop waiting.
 */
#include "ui/widgets/progressdlg.h"

#include "ui/widgets/uienv.h"

#include <QFrame>
#include <QPainter>

CProgressDlg::CProgressDlg(QWidget* pParent) : QDialog(pParent, Qt::Tool | Qt::FramelessWindowHint)
{
    // 187 x 20 dialog units, as the resource measures it with the default dialog font.
    const QFontMetrics fm(font());
    const int unitX = qMax(1, fm.averageCharWidth());
    const int unitY = qMax(1, fm.height());
    // A dialog unit is a quarter of the average character width and an eighth of the character
    // height. With a 6 x 16 font this gives 187 * 6 / 4 = 280 by 20 * 16 / 8 = 40 pixels.
    setFixedSize(187 * unitX / 4, 20 * unitY / 8);
    m_pFrame = new QFrame(this);
    m_pFrame->setGeometry(rect().adjusted(4, 4, -4, -4));
    m_pFrame->setFrameShape(QFrame::Box);
    QPalette white = m_pFrame->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    m_pFrame->setPalette(white);
}

CProgressDlg::~CProgressDlg() = default;

bool CProgressDlg::Create(int nRange, QWidget* pParent)
{
    m_nRange = nRange;
    // The flags are passed again because setParent with a parent alone would turn the window into
    // an embedded child.
    if (pParent != nullptr && pParent != parentWidget())
        setParent(pParent, windowFlags());
    if (QWidget* pMain = vo::ui::VoMainWindow()) {
        const QRect main = pMain->frameGeometry();
        const int x = main.left() + (main.width() - width()) / 2;
        // QRect::bottom() is the last row inside, hence the + 1. A 40 pixel high window starts 80
        // above the lower edge and leaves 40 free beneath it.
        const int y = main.bottom() + 1 - 2 * height();
        move(x, y);
    }
    return true;
}

void CProgressDlg::Show()
{
    m_nPos = 1;
    show();
    repaint();
}

void CProgressDlg::StepIt()
{
    // The position is taken before it advances: a range of 4 draws 25, 50, 75 and 100%, and
    // further steps stay at 100%.
    m_nDrawnPos = m_nPos;
    repaint();
    if (m_nPos < m_nRange)
        ++m_nPos;
}

void CProgressDlg::Hide()
{
    hide();
}

QRect CProgressDlg::BarRect() const
{
    return m_pFrame->geometry().adjusted(2, 2, -2, -2);
}

QString CProgressDlg::GetDrawnText() const
{
    if (m_nDrawnPos == 0 || m_nRange <= 0)
        return {};
    return QStringLiteral("%1％").arg(m_nDrawnPos * 100 / m_nRange);
}

int CProgressDlg::GetDrawnBoundary() const
{
    const QRect r = BarRect();
    if (m_nRange <= 0)
        return r.left();
    return r.left() + static_cast<int>(static_cast<double>(m_nDrawnPos) / m_nRange * r.width());
}

void CProgressDlg::DrawBar(QPainter& painter)
{
    const QRect r = BarRect();
    const int boundary = GetDrawnBoundary();
    const QString text = GetDrawnText();
    const int fontHeight = painter.fontMetrics().height();
    const int y = qMax(r.top(), r.top() + (r.height() - fontHeight) / 2);
    const QPoint textAt(r.left() + r.width() / 2 - 16, y + painter.fontMetrics().ascent());
    const QPalette pal = palette();

    // The percentage changes colour where the bar ends.
    const QRect filled(r.left(), r.top(), boundary - r.left(), r.height());
    // The text is drawn once under each of two adjoining clips, so a digit crossing the boundary
    // shows both colours. QRect::right() is the last column inside, so the + 1 keeps that column
    // in the rest.
    const QRect rest(boundary, r.top(), r.right() + 1 - boundary, r.height());
    painter.save();
    painter.setClipRect(filled);
    painter.fillRect(filled, m_barColour);
    painter.setPen(pal.color(QPalette::Base));
    painter.drawText(textAt, text);
    painter.setClipRect(rest);
    painter.fillRect(rest, pal.color(QPalette::Base));
    painter.setPen(pal.color(QPalette::Text));
    painter.drawText(textAt, text);
    painter.restore();
}

void CProgressDlg::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    if (m_nDrawnPos == 0)
        return;
    QPainter painter(this);
    DrawBar(painter);
}
