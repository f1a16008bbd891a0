#pragma once

// A small popup of sixteen colour swatches in two columns, opened under (or,
// near the bottom of the screen, above) the control that asks for a colour.
// A click on a swatch chooses it; "保持原状" leaves the colour unchanged.

#include "platform/fw/fontrecord.h"

#include <QDialog>
#include <QRect>

class QFrame;

class CColorPopupDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kColours = 16;
    static const vo::fw::ColorRef kPalette[kColours];
    static const char* const kLabels[kColours];

    // nColor -1: no colour is current. (x, y) is the anchor's bottom-left corner.
    CColorPopupDlg(int nColor, int x, int y, int nAnchorHeight, QWidget* pParent = nullptr);
    ~CColorPopupDlg() override;

    // After OK: false when "保持原状" was pressed.
    bool m_bValid = false;
    vo::fw::ColorRef m_color = 0;
    int GetHighlight() const { return m_nCurrent; }
    QRect SwatchRect(int nIndex) const { return m_rects[nIndex]; }
    // The top-left corner for an anchor, above it when the popup would leave the screen.
    static QPoint PlaceFor(int x, int y, int nAnchorHeight, int nPopupHeight, int nScreenHeight);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void LayoutSwatches();
    int SwatchAt(const QPoint& point) const;

    int m_nX;
    int m_nY;
    int m_nAnchorHeight;
    int m_nCurrent = -1;
    QFrame* m_pFrame = nullptr;
    QRect m_rects[kColours];
};
