#pragma once

// Dialog 966 "分录类型": the entry types of the open year file in one list,
// maintained through its context menu and keys. Enter modifies the chosen
// type; the dialog closes through Escape or its close box.

#include "ledger/vouchers/widgets/entrytypelist.h"
#include "ui/widgets/vodlg.h"

class CEntryTypeDlg : public CVoDlg {
    Q_OBJECT
public:
    explicit CEntryTypeDlg(vo::db::Database* db, QWidget* parent = nullptr);
    ~CEntryTypeDlg() override;

    // The set-up command 43715: runs the dialog modally on the year file.
    static void Run(vo::db::Database& db);

    CEntryTypeList& List() { return m_list; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CEntryTypeList m_list;
};
