/*
 * Shows a start-up picture in a frameless window of the same size, painting a picture itself when
 * the given pixmap is null. The constructor fixes the window's size, which showEvent relies on to
 * centre it at each showing.
 */
#include "ui/widgets/splash.h"

#include "ui/widgets/vodlg.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

CSplashDlg::CSplashDlg(const QPixmap& picture, QWidget* pParent)
    : QDialog(pParent, Qt::SplashScreen | Qt::FramelessWindowHint),
      m_picture(picture.isNull() ? DefaultPicture() : picture)
{
    setModal(false);
    m_pPicture = new QLabel(this);
    CVoDlg::SetControlId(m_pPicture, 1001);
    m_pPicture->setPixmap(m_picture);
    // The size is in logical pixels: an 800 x 500 pixmap with a device pixel ratio of 2 gives a
    // 400 x 250 window.
    m_pPicture->setGeometry(QRect(QPoint(0, 0), m_picture.deviceIndependentSize().toSize()));
    setFixedSize(m_pPicture->size());
}

CSplashDlg::~CSplashDlg() = default;

QPixmap CSplashDlg::DefaultPicture()
{
    QPixmap picture(400, 250);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 0, picture.height());
    gradient.setColorAt(0, QColor(0x1F, 0x4E, 0x79));
    gradient.setColorAt(1, QColor(0x9D, 0xC3, 0xE6));
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(30);
    font.setBold(true);
    painter.setFont(font);
    // Both texts are centred in shifted rectangles: the title in rows 0 to 210, around 105, and
    // the smaller line in rows 60 to 250, around 155.
    painter.drawText(picture.rect().adjusted(0, 0, 0, -40), Qt::AlignCenter, QStringLiteral("岚衡财务软件"));
    font.setPixelSize(14);
    font.setBold(false);
    painter.setFont(font);
    painter.drawText(picture.rect().adjusted(0, 60, 0, 0), Qt::AlignCenter,
                     QStringLiteral("正在启动，请稍候……"));
    return picture;
}

void CSplashDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QScreen* pScreen = screen()) {
        QRect rect(QPoint(0, 0), size());
        // A screen's geometry need not start at (0, 0) when there are several, so its centre is
        // used rather than half its size.
        rect.moveCenter(pScreen->geometry().center());
        move(rect.topLeft());
    }
}
