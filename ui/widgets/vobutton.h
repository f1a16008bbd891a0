#pragma once

// A small icon button drawn by the program: a flat one shows a raised frame
// only while the cursor is over it (followed by a short timer), the other
// kind keeps a double frame. Of all flat buttons at most one shows its hover
// frame at a time.

#include <QAbstractButton>
#include <QBasicTimer>
#include <QIcon>

class CVoButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kHoverPeriodMs = 10;

    explicit CVoButton(QWidget* parent = nullptr);

    virtual void SetIcon(const QIcon& icon);
    const QIcon& GetIcon() const { return m_icon; }

    // 1: flat, raised frame only while hovered; 0: permanent double frame.
    unsigned char m_bFlat = 1;
    unsigned char m_bPressed = 0;

    // One tick of the hover timer with the cursor at that screen point.
    void OnHoverTick(const QPoint& globalCursor);
    bool IsHoverTimerActive() const { return m_timer.isActive(); }
    // Whether this button shows its hover frame now.
    bool ShowsHoverFrame() const { return m_bHoverShown; }
    // The flag shared by all buttons: some button shows a hover frame.
    static bool HoverFlag() { return s_bHover; }

    // Where the icon goes: the client rectangle, moved by (1, 1) while held down with the cursor inside.
    QRect IconRect() const;

    QSize sizeHint() const override { return {12, 12}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    void StartHoverTimer();
    void ClearHover();

    static bool s_bHover;
    QIcon m_icon;
    QBasicTimer m_timer;
    bool m_bHoverShown = false;
};
