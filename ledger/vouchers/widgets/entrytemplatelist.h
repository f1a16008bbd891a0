#pragma once

// The template directory of the entry-template dialog: one row per entry
// template of the year file (number, name, fetch flag), with add, modify,
// delete, copy and paste from another year file (clipboard format 524).
// Changing needs the right 0122; in run mode a row is opened to make a
// voucher from its template.

#include "ledger/vouchers/entrytemplate.h"
#include "ledger/widgets/yearfilelist.h"

class CEntryTemplateList : public CYearFileList {
    Q_OBJECT
public:
    explicit CEntryTemplateList(QWidget* parent = nullptr);

    bool m_bMayEdit = false;
    bool m_bRunMode = false;
    // One per row, in number order.
    CAutDirArray m_templates;
    // Open in run mode: the dialog takes the row's template.
    std::function<void()> m_onChoose;
    // The last template was deleted.
    std::function<void()> m_onEmptied;

    void Fill();
    // Selects only the row of the number and shows it.
    void SelectNumber(const std::string& number);

    void OnNew() override;
    void OnOpen() override;
    void OnModify() override;
    void OnDelete() override;
    void OnPaste() override;

protected:
    void InitPopupMenu(QMenu& menu) override;
    bool IsCommandEnabled(int nId) override;
    int GetListNumber() override;
    void GetIcons(QList<QIcon>& icons) override;
};
