#pragma once

// The list of entry types of the entry-type dialog: code, usage, name and
// the debit and credit patterns of each type, with add, modify and delete
// (right 0132), copy and paste (clipboard format 544: the texts of the rows
// alone), and two checks of the chosen types: every voucher of the year
// against them (检测凭证) and their patterns against one another (唯一性检测).

#include "ledger/vouchers/flxzrec.h"
#include "ledger/widgets/yearfilelist.h"

class CEntryTypeList : public CYearFileList {
    Q_OBJECT
public:
    static constexpr int ID_CHECK_VOUCHERS = 43716;
    static constexpr int ID_CHECK_UNIQUENESS = 43717;

    explicit CEntryTypeList(QWidget* parent = nullptr);

    // One per row, in code order.
    CFlxzArray m_types;

    void Fill();
    void SelectCode(const std::string& code);
    // The types of the selected rows, built from their texts, in list order.
    CFlxzArray SelectedTypes() const;

    bool OnCommand(int nId) override;
    void OnNew() override;
    void OnOpen() override;
    void OnModify() override;
    void OnDelete() override;
    void OnCopy() override;
    void OnPaste() override;
    void CheckVouchers();
    void CheckUniqueness();

protected:
    void InitPopupMenu(QMenu& menu) override;
    bool IsCommandEnabled(int nId) override;
    int GetListNumber() override;
    void GetIcons(QList<QIcon>& icons) override;
};
