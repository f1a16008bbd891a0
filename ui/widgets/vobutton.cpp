/*
 * Draws an icon button and runs its hover highlight from a timer instead of leave events. Entering
 * or moving the mouse starts the timer; each tick lands in OnHoverTick, which compares the cursor
 * with the button's screen rectangle and either raises the hover frame or stops the timer through
 * ClearHover. paintEvent then picks the frame from m_bFlat, isDown() and m_bHoverShown.
 */
#include "ui/widgets/vobutton.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

bool CVoButton::s_bHover = false;

namespace {
void Frame3d(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight)
{
    // The second colour is drawn last, so it also owns the top right and bottom left corner
    // pixels.
    p.setPen(topLeft);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(bottomRight);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}
} // namespace

CVoButton::CVoButton(QWidget* parent) : QAbstractButton(parent)
{
    // Without tracking, move events would come only while a mouse button is held.
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
}

void CVoButton::SetIcon(const QIcon& icon)
{
    m_icon = icon;
    update();
}

QRect CVoButton::IconRect() const
{
    QRect r = rect();
    // The space bar can hold the button down with the cursor elsewhere; the icon then stays in
    // place.
    if (isDown() && rect().contains(mapFromGlobal(QCursor::pos())))
        r.translate(1, 1);
    return r;
}

void CVoButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette& pal = palette();
    const QColor face = pal.color(QPalette::Button);
    const QColor light = pal.color(QPalette::Light);
    const QColor shadow = pal.color(QPalette::Mid);
    const QColor dark = pal.color(QPalette::Shadow);
    const QRect r = rect();
    p.fillRect(r, face);
    const bool down = isDown();
    if (m_bFlat) {
        if (down)
            Frame3d(p, r, shadow, light);
        else if (m_bHoverShown)
            Frame3d(p, r, light, shadow);
    } else if (down) {
        Frame3d(p, r, dark, light);
        Frame3d(p, r.adjusted(1, 1, -1, -1), shadow, face);
    } else {
        Frame3d(p, r, light, dark);
        Frame3d(p, r.adjusted(1, 1, -1, -1), face, shadow);
    }
    // At 12 by 12 the icon gets (1, 1) with size 10 by 10, and (2, 2) while pushed in.
    if (!m_icon.isNull())
        m_icon.paint(&p, IconRect().adjusted(1, 1, -1, -1));
}

void CVoButton::StartHoverTimer()
{
    // Starting a running timer restarts it, so the tick counts from the latest move.
    m_timer.start(kHoverPeriodMs, this);
}

void CVoButton::mouseMoveEvent(QMouseEvent* event)
{
    StartHoverTimer();
    QAbstractButton::mouseMoveEvent(event);
}

void CVoButton::enterEvent(QEnterEvent* event)
{
    StartHoverTimer();
    QAbstractButton::enterEvent(event);
}

void CVoButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_bPressed = 1;
    QAbstractButton::mousePressEvent(event);
}

void CVoButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_bPressed = 0;
    QAbstractButton::mouseReleaseEvent(event);
}

void CVoButton::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer.timerId())
        OnHoverTick(QCursor::pos());
    else
        QAbstractButton::timerEvent(event);
}

void CVoButton::ClearHover()
{
    m_timer.stop();
    if (s_bHover) {
        m_bHoverShown = false;
        update();
    }
    s_bHover = false;
}

void CVoButton::OnHoverTick(const QPoint& globalCursor)
{
    // A press ends the highlight; the next mouse move starts the timer again.
    if (m_bPressed) {
        ClearHover();
        return;
    }
    const QRect screenRect(mapToGlobal(QPoint(0, 0)), size());
    if (!screenRect.contains(globalCursor)) {
        ClearHover();
        return;
    }
    if (m_bFlat && !s_bHover) {
        m_bHoverShown = true;
        s_bHover = true;
        update();
    }
}
