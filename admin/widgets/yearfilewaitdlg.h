#pragma once

// The window that shows a login waiting for its year file while another
// program compacts or restores it: the text of the wait and 放弃, which
// gives the login up.

#include "admin/login.h"

#include <QDialog>

class QLabel;
class QPushButton;

class CYearFileWaitDlg : public QDialog {
    Q_OBJECT
public:
    explicit CYearFileWaitDlg(QWidget* pParent = nullptr);

    // Shows the text and lets the window answer; false once 放弃 was pressed
    // or the window closed.
    bool Wait(const QString& text);
    QLabel* Text() const { return m_pText; }
    QPushButton* GiveUpButton() const { return m_pGiveUp; }

    // A wait for CLogin (ILoginHost::YearFileWaiter): the window appears at
    // the first call and goes with the last copy of the function.
    static YearFileWait Waiter(QWidget* pParent);

protected:
    void reject() override;

private:
    QLabel* m_pText;
    QPushButton* m_pGiveUp;
    bool m_bGivenUp = false;
};
