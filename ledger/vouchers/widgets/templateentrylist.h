#pragma once

// The lines of the template chosen in the entry-template dialog: summary,
// account patterns, side and the two formulas, with add, modify, delete,
// copy and paste (clipboard format 525: the template's number, then the
// line numbers). Every change needs the right 0122.

#include "ledger/vouchers/entrytemplate.h"
#include "ledger/widgets/yearfilelist.h"

class CTemplateEntryList : public CYearFileList {
    Q_OBJECT
public:
    explicit CTemplateEntryList(QWidget* parent = nullptr);

    bool m_bMayEdit = false;
    // The template whose lines are shown; empty while none is.
    std::string m_strTemplate;
    // One per row, in line-number order.
    CAutCerArray m_entries;

    void Fill();
    void SelectLine(const std::string& lineNumber);

    void OnNew() override;
    void OnOpen() override;
    void OnModify() override;
    void OnDelete() override;
    void OnPaste() override;

protected:
    int CollectSelectedTexts(QStringList& texts) override;
    bool IsCommandEnabled(int nId) override;
    int GetListNumber() override;
    void GetIcons(QList<QIcon>& icons) override;
};
