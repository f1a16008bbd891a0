#pragma once

// The pickers of the documents (dialog 927) and settlement sheets (935) of
// the linked data set: a list of one type filtered by month, operators and
// client, with state commands in its context menu; OK returns the numbers
// of the picked rows that have no voucher yet. They only read the linked
// file; the filters live in the run's remembered state.

#include "generator/inventoryvoucherrun.h"
#include "generator/pickerfilters.h"
#include "generator/sourcelists.h"

#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace gencmd {
inline constexpr int Open = 43005;
inline constexpr int Delete = 43007;
inline constexpr int ConfirmReceipt = 44221;
inline constexpr int ShowReceived = 44223;
inline constexpr int ShowNotReceived = 44224;
inline constexpr int ShowWithVoucher = 44226;
inline constexpr int ShowWithoutVoucher = 44228;
inline constexpr int ShowSameVoucher = 44233;
} // namespace gencmd

class CSourceDirDlg : public QDialog {
public:
    const std::string& Result() const { return m_result; }
    void accept() override;

    QTreeWidget* List() const { return m_list; }
    QComboBox* MonthBox() const { return m_month; }
    QComboBox* OperatorBox(int i) const { return m_operators[static_cast<std::size_t>(i)].box; }
    QLineEdit* ClientText() const { return m_clientText; }
    QPushButton* ClientButton() const { return m_clientButton; }

    // The list's commands, as its context menu runs and shows them.
    bool IsCommandEnabled(int id);
    bool IsCommandChecked(int id) const;
    void RunCommand(int id);
    // 浏览客户: the client directory of the kind at the current client,
    // picking a client filter.
    void BrowseClient();
    // Takes a client code as the directory returns it (empty: every client).
    void SetClient(const std::string& code);
    void Refill();

protected:
    struct Layout {
        std::size_t monthIndex = 1;
        std::size_t clientIndex;
        std::size_t voucherIndex;
        int receiptIndex = -1;                                  // none for settlement sheets
        std::vector<std::pair<QString, std::size_t>> operators; // label, state index
        QString clientLabel;                                    // empty: no client filter
        QString openText = QStringLiteral("&S打开");
        QString closeText = QStringLiteral("&X关闭");
    };
    CSourceDirDlg(const CPickerEntry& entry, int type, std::vector<std::string>& state,
                  vo::db::Database& linked, QWidget* parent);
    void Build(const Layout& layout);

    virtual bool HasVoucherCommands() const = 0;
    virtual QStringList Columns() = 0;
    virtual QList<int> Widths(int count) const = 0;
    // Fills the list under the condition; the voucher column of each row
    // tells whether it has a voucher.
    virtual void FillRows(const CPickerCondition* extra) = 0;
    int VoucherColumn() const { return m_rows->voucherColumn; }
    // Puts the rows read into the list.
    void ShowRows();
    // The condition of the sources booked on the voucher of one source;
    // false when the source is not found. hasAccountant: its Op3 is set.
    virtual bool SameVoucher(const std::string& number, CPickerCondition& condition, bool& hasAccountant) = 0;
    // 44233 wants one selected source whose voucher has an accountant; the
    // settlement picker also takes several.
    bool SameVoucherEnabled(int selected);

    std::string At(std::size_t i) const { return i < m_state.size() ? m_state[i] : std::string(); }
    void Toggle(std::size_t index, const char* on);
    void ShowClient();
    void SelectNumber(const QString& number);
    int SelectedCount() const;
    QString FirstSelected() const;

    int m_type;
    std::vector<std::string>& m_state;
    vo::db::Database& m_db;
    Layout m_layout;
    struct OperatorBoxState {
        QComboBox* box;
        std::size_t index;
    };
    std::vector<OperatorBoxState> m_operators;
    QComboBox* m_month = nullptr;
    QLabel* m_clientLabel = nullptr;
    QLineEdit* m_clientText = nullptr;
    QPushButton* m_clientButton = nullptr;
    QTreeWidget* m_list = nullptr;
    CSourceList* m_rows = nullptr; // the derived dialog's list
    bool m_sameVoucherForMany = false;
    std::string m_result;
};

// Dialog 927: documents of a type (0 purchase, 1 sale, 5 stock loss); state
// [0] number to select, [1] month, [2] issuer, [3] storekeeper, [4] client,
// [5] receipt "1"/"2"/"0", [6] voucher "1"/"2"/"0".
class CGoodsDocDirDlg : public CSourceDirDlg {
public:
    CGoodsDocDirDlg(int type, std::vector<std::string>& state, const CPickerEntry& entry,
                    vo::db::Database& linked, QWidget* parent = nullptr);

protected:
    bool HasVoucherCommands() const override;
    QStringList Columns() override;
    QList<int> Widths(int count) const override;
    void FillRows(const CPickerCondition* extra) override;
    bool SameVoucher(const std::string& number, CPickerCondition& condition, bool& hasAccountant) override;

private:
    CGoodsDocList m_docs;
};

// Dialog 935: settlement sheets of a kind (0 payments, 1 receipts); state
// [0] number to select, [1] month, [2] operator, [3] client, [4] voucher.
class CSettleDirDlg : public CSourceDirDlg {
public:
    CSettleDirDlg(int kind, std::vector<std::string>& state, const CPickerEntry& entry,
                  vo::db::Database& linked, QWidget* parent = nullptr);

protected:
    bool HasVoucherCommands() const override { return true; }
    QStringList Columns() override;
    QList<int> Widths(int count) const override;
    void FillRows(const CPickerCondition* extra) override;
    bool SameVoucher(const std::string& number, CPickerCondition& condition, bool& hasAccountant) override;

private:
    CSettleList m_sheets;
};
