#pragma once

// Dialog 879: shows the month due for closing and closes it on 确认 after the
// checks and questions of the month-end closing (ledger/monthclose.h). Opened
// by the set-up command 43506 "结账..."; it tests the operator's right again
// and refuses at once when the year is closed already.

#include "ledger/periods/monthclose.h"
#include "ui/widgets/vodlg.h"

class QLabel;
class QPushButton;

class CMonthCloseDlg : public CVoDlg {
    Q_OBJECT
public:
    CMonthCloseDlg(vo::db::Database& db, CRootApp& app, QWidget* parent = nullptr);
    ~CMonthCloseDlg() override;

    // Runs the dialog modally on the open year file (the set-up command's handler).
    static void Run(vo::db::Database& db);

    QString DisplayText() const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    zw::CMonthClose m_close;
    CRootApp& m_app;
    QLabel* m_display = nullptr;
    QPushButton* m_confirm = nullptr;
};
