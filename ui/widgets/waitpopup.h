#pragma once

// A small picture window with the wait cursor, shown around a long
// operation: declare one at the start and let it go out of scope at the end.

#include <QDialog>
#include <QPointer>

class CWaitPopup {
public:
    CWaitPopup();
    ~CWaitPopup();
    CWaitPopup(const CWaitPopup&) = delete;
    CWaitPopup& operator=(const CWaitPopup&) = delete;

    // Hides the window before a message or another dialog; the cursor stays.
    void Hide();
    QDialog* Window() const { return m_pPopup; }

private:
    QPointer<QDialog> m_pPopup;
};
