#pragma once

// A small window near the bottom of the main window that shows the progress
// of a long loop as a filled bar with a percentage. The caller creates it
// with the number of steps, shows it, steps it once per item and hides it.

#include <QDialog>

class QFrame;

class CProgressDlg : public QDialog {
    Q_OBJECT
public:
    explicit CProgressDlg(QWidget* pParent = nullptr);
    ~CProgressDlg() override;

    // Keeps the range and places the window; false when it cannot be made.
    bool Create(int nRange, QWidget* pParent = nullptr);
    virtual void StepIt();
    virtual void Show();
    virtual void Hide();

    int GetRange() const { return m_nRange; }
    int GetPosition() const { return m_nPos; }
    // What the last step drew: the percentage text and the boundary of the filled part.
    QString GetDrawnText() const;
    int GetDrawnBoundary() const;
    // The rectangle of the bar inside its white frame.
    QRect BarRect() const;

    QColor m_barColour{0x00, 0x00, 0x80};

protected:
    virtual void DrawBar(QPainter& painter);
    void paintEvent(QPaintEvent* event) override;

private:
    QFrame* m_pFrame = nullptr;
    int m_nRange = 100;
    int m_nPos = 1;
    int m_nDrawnPos = 0; // the position the bar shows; 0 before the first step
};
