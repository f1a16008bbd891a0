#pragma once

// A number edit with its up-down buttons. The buttons step the number within
// the range; the edit takes any digits, so a dialog's OK can find a typed
// number outside the range and say so, as the dialogs' rules ask.

#include <QWidget>

#include <functional>

class CMaskEdit;
class QToolButton;

class CUpDownEdit : public QWidget {
    Q_OBJECT
public:
    explicit CUpDownEdit(QWidget* pParent = nullptr);
    ~CUpDownEdit() override;

    // The edit's and the up-down's control numbers (CVoDlg::SetControlId).
    void SetControlIds(int nEdit, int nUpDown);

    void SetRange(int nLow, int nHigh);
    int GetLow() const { return m_nLow; }
    int GetHigh() const { return m_nHigh; }
    bool InRange(int nValue) const { return nValue >= m_nLow && nValue <= m_nHigh; }

    // Shows the number in the edit.
    void SetPos(int nValue);
    // The number in the edit; false when it holds none.
    bool GetNumber(int& nValue) const;
    // The number in the edit, or a value outside every range when it holds none.
    int Number() const;

    CMaskEdit* Edit() const { return m_pEdit; }
    // Steps as the up (+1) or down (-1) button does; false when the step was
    // refused (or, without the limit beep, cut to the range).
    bool Step(int nDelta);

    // A step that would leave the range is refused: the number stays and
    // the arrow beeps (without this the step stops at the limit silently).
    void SetBeepAtLimit(bool bBeep) { m_bBeepAtLimit = bBeep; }
    // Column letters in place of numbers: 1 shows "A", 27 "AA".
    void SetLetters(bool bLetters);
    // The arrows' own step for values that are no whole numbers: it changes
    // the shown text by one step (+1 up, -1 down) and says whether it did;
    // a refused step beeps.
    void SetStepper(std::function<bool(int)> step) { m_stepper = std::move(step); }

signals:
    void editingFinished();

private:
    void OnArrow(int nDelta);
    CMaskEdit* m_pEdit = nullptr;
    QToolButton* m_pUp = nullptr;
    QToolButton* m_pDown = nullptr;
    int m_nLow = 0;
    int m_nHigh = 100;
    bool m_bBeepAtLimit = false;
    bool m_bLetters = false;
    std::function<bool(int)> m_stepper;
};
