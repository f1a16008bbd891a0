/*
 * Paints the colour swatches on the dialog itself, beneath a child frame that holds their text
 * labels and lets mouse events through. Showing the dialog sizes it, places it by its anchor and
 * then computes the swatch rectangles, which painting and hit testing share. Moving the mouse
 * shifts the highlight; a left click on a swatch stores its colour and accepts.
 */
#include "ui/widgets/colorpopup.h"

#include "ui/widgets/vodlg.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// Red is in the low byte: 0x0000FF is the entry labelled 红色. The labels below go by the same
// index, 0-7 for the left column and 8-15 for the right.
const vo::fw::ColorRef CColorPopupDlg::kPalette[kColours] = {
    0x000000, 0xFFFFFF, 0x808080, 0xC0C0C0, 0x000080, 0x0000FF, 0x008080, 0x00FFFF,
    0x008000, 0x00FF00, 0x808000, 0xFFFF00, 0x800000, 0xFF0000, 0x800080, 0xFF00FF,
};

const char* const CColorPopupDlg::kLabels[kColours] = {
    "黑色", "白色", "深灰", "灰色", "紫色", "红色", "深黄", "黄色",
    "绿色", "鲜绿", "青色", "蓝绿", "深蓝", "蓝色", "深红", "粉红",
};

CColorPopupDlg::CColorPopupDlg(int nColor, int x, int y, int nAnchorHeight, QWidget* pParent)
    : QDialog(pParent, Qt::Popup), m_nX(x), m_nY(y), m_nAnchorHeight(nAnchorHeight)
{
    // Without tracking, moves would arrive only while a button is held, and the highlight would
    // not follow the pointer.
    setMouseTracking(true);
    auto* pLayout = new QVBoxLayout(this);
    m_pFrame = new QFrame(this);
    m_pFrame->setFrameShape(QFrame::Box);
    m_pFrame->setFixedSize(176, 168);
    m_pFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    CVoDlg::SetControlId(m_pFrame, 1002);
    // The labels stand beside their swatches, in the frame's second and fourth quarters.
    auto* pGrid = new QGridLayout(m_pFrame);
    pGrid->setContentsMargins(2, 2, 2, 2);
    for (int i = 0; i < kColours; ++i) {
        auto* pLabel = new QLabel(QString::fromUtf8(kLabels[i]), m_pFrame);
        pGrid->addWidget(pLabel, i % 8, i < 8 ? 1 : 3);
    }
    pGrid->setColumnStretch(0, 1);
    pGrid->setColumnStretch(2, 1);
    pLayout->addWidget(m_pFrame);
    auto* pKeep = new QPushButton(QStringLiteral("保持原状"), this);
    CVoDlg::SetControlId(pKeep, 1008);
    auto* pCancel = new QPushButton(QStringLiteral("取消选择"), this);
    CVoDlg::SetControlId(pCancel, 2);
    pLayout->addWidget(pKeep);
    pLayout->addWidget(pCancel);
    // Accepts like a swatch click does, so the caller must read m_bValid to tell the two apart.
    connect(pKeep, &QPushButton::clicked, this, [this] {
        m_bValid = false;
        accept();
    });
    connect(pCancel, &QPushButton::clicked, this, &QDialog::reject);
    for (int i = 0; i < kColours; ++i) {
        // The sign is tested before the cast, since -1 would turn into a large unsigned value. A
        // colour outside the palette leaves no swatch highlighted but is still kept in m_color.
        if (nColor >= 0 && kPalette[i] == static_cast<vo::fw::ColorRef>(nColor)) {
            m_nCurrent = i;
            break;
        }
    }
    if (nColor >= 0)
        m_color = static_cast<vo::fw::ColorRef>(nColor);
}

CColorPopupDlg::~CColorPopupDlg() = default;

QPoint CColorPopupDlg::PlaceFor(int x, int y, int nAnchorHeight, int nPopupHeight, int nScreenHeight)
{
    // With y 1000, anchor height 20, popup height 200 and screen height 1080, the bottom would be
    // 1200, so y becomes 1000 - 25 - 200 = 775. The extra quarter of the anchor's height leaves a
    // gap above it.
    if (y + nPopupHeight > nScreenHeight)
        y = y - nAnchorHeight * 5 / 4 - nPopupHeight;
    return {x, y};
}

void CColorPopupDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The final height is needed for the placement, and the frame's final geometry for the
    // swatches.
    adjustSize();
    const QScreen* pScreen = screen();
    const int nScreenHeight = pScreen != nullptr ? pScreen->geometry().height() : 100000;
    move(PlaceFor(m_nX, m_nY, m_nAnchorHeight, height(), nScreenHeight));
    LayoutSwatches();
}

void CColorPopupDlg::LayoutSwatches()
{
    // In dialog coordinates, as mouse positions are. The fixed 176 x 168 frame gives 172 x 160
    // here, so rows are 20 high and quarters 43 wide.
    const QRect inner = m_pFrame->geometry().adjusted(2, 4, -2, -4);
    const int nRow = inner.height() / 8;
    const int nUnit = inner.width() / 4;
    for (int r = 0; r < 8; ++r) {
        const int top = inner.top() + 2 + r * nRow;
        m_rects[r] = QRect(QPoint(inner.left() + 4, top), QPoint(inner.left() + nUnit + 3, top + nRow))
                         .adjusted(1, 1, -1, -1);
        m_rects[r + 8] =
            QRect(QPoint(inner.left() + 2 * nUnit + 3, top), QPoint(inner.left() + 3 * nUnit + 1, top + nRow))
                .adjusted(1, 1, -1, -1);
    }
}

int CColorPopupDlg::SwatchAt(const QPoint& point) const
{
    for (int i = 0; i < kColours; ++i) {
        if (m_rects[i].contains(point))
            return i;
    }
    return -1;
}

void CColorPopupDlg::paintEvent(QPaintEvent* event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    for (int i = 0; i < kColours; ++i) {
        const QRect r = m_rects[i];
        painter.fillRect(r, vo::fw::ToQColor(kPalette[i]));
        QPen pen(i == m_nCurrent ? QColor(Qt::black) : palette().color(QPalette::Inactive, QPalette::Mid));
        pen.setWidth(2);
        painter.setPen(pen);
        painter.drawRect(r.adjusted(-2, -2, 1, 1));
    }
}

void CColorPopupDlg::mouseMoveEvent(QMouseEvent* event)
{
    const int i = SwatchAt(event->position().toPoint());
    // Between swatches the last highlight stays.
    if (i >= 0 && i != m_nCurrent) {
        m_nCurrent = i;
        update();
    }
    QDialog::mouseMoveEvent(event);
}

void CColorPopupDlg::mousePressEvent(QMouseEvent* event)
{
    const int i = event->button() == Qt::LeftButton ? SwatchAt(event->position().toPoint()) : -1;
    if (i < 0) {
        QDialog::mousePressEvent(event);
        return;
    }
    m_nCurrent = i;
    m_color = kPalette[i];
    m_bValid = true;
    accept();
}
