#pragma once

// A small picture window with the wait cursor, shown around a long
// operation: declare one at the start and let it go out of scope at the end.

#include <QDialog>
#include <QPointer>

class QLabel;

class CWaitPopup {
public:
    CWaitPopup();
    ~CWaitPopup();
    CWaitPopup(const CWaitPopup&) = delete;
    CWaitPopup& operator=(const CWaitPopup&) = delete;

    // Hides the window before a message or another dialog; the cursor stays.
    void Hide();
    // Shows a line beside the picture that says what the work is doing, at
    // once: the work runs on this thread, so the windows are drawn here
    // (no input is taken meanwhile).
    void SetText(const QString& text);
    QDialog* Window() const { return m_pPopup; }
    // The line shown; empty before the first.
    QString Text() const;

private:
    QPointer<QDialog> m_pPopup;
    QPointer<QLabel> m_pText;
};
