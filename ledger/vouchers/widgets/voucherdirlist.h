#pragma once

// The list of the voucher directory (dialog 878): the vouchers that pass the
// filters, one row per voucher keyed by TT_CER, and what the user does to
// the rows chosen: open them (as the dialog's OK), browse them one after the
// other, review them, cancel their review, delete them, copy their keys to
// the clipboard (format 528) and paste vouchers copied in the directory of
// another year file.

#include "ledger/vouchers/voucherdir.h"
#include "ui/widgets/volistctrl.h"

#include <functional>
#include <map>
#include <string>

class CVoDoc;

class CVoucherDirList : public CVoListCtrl {
    Q_OBJECT
public:
    static constexpr int kClipboardFormat = 528;
    static constexpr int kCmdBrowse = 43707;
    static constexpr int kCmdReview = 43701;
    static constexpr int kCmdCancelReview = 43702;
    static constexpr int kCmdRefresh = 43112;

    // mode 0: the voucher document opens the choice; 1: the voucher summary sums it.
    CVoucherDirList(CVoDoc& document, int mode, QWidget* parent = nullptr);
    ~CVoucherDirList() override;

    // Lists the vouchers that pass the filters.
    void Refill();
    // The keys of the selected rows, from the last to the first, into
    // template parameter 8; returns how many.
    int CollectSelection();
    // Selects again every key of a selection text.
    void SelectKeys(const std::string& selection);

    bool OnCommand(int nId) override;
    bool HasCommand(int nId) const override;

    CVoucherDirFilter m_filter;
    int m_nMode = 0;
    // Set by 逐张浏览.
    int m_nBrowse = 0;
    // What 刷新 does: the dialog reloads the list and its filters.
    std::function<void()> m_reload;

    // Batch work on the selected rows, each refusal in a message box.
    void ReviewSelected(bool cancel);
    void DeleteSelected();
    void PasteFromClipboard();

protected:
    void InitPopupMenu(QMenu& menu) override;
    bool IsCommandEnabled(int nId) override;
    int GetListNumber() override { return kClipboardFormat; }
    QString GetDatabaseName() override;
    void GetIcons(QList<QIcon>& icons) override;
    void OnOpen() override;
    void OnDelete() override;
    void OnPaste() override;

private:
    std::vector<std::string> SelectedKeys() const;
    // Refills the list from the filters, or says why it cannot.
    void SafeRefill();

    CVoDoc& m_doc;
    // The heads listed, by key: a delete removes only a voucher still stored so.
    std::map<std::string, CVoucherHead> m_shown;
};
