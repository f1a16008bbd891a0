#pragma once

// Dialog 796 "生成会计记账凭证": makes one ledger voucher of the lines another
// module computes. The user gives the date, the number and the number of
// attachments; the module's dialog derives from this one and builds the
// lines in BuildLines (the base builds none, so it never stores a voucher).
// OK stores the voucher unreviewed and ends the dialog; every refusal
// leaves the store as it was and the dialog open.

#include "ledger/vouchers/makevoucher.h"
#include "ui/widgets/vodlg.h"

class CMaskEdit;
class CWaitPopup;
class QPlainTextEdit;
class QPushButton;

class CMakeVoucherDlg : public CVoDlg {
    Q_OBJECT
public:
    // month: the business month proposed; an empty caption keeps "生成会计记账凭证".
    CMakeVoucherDlg(vo::db::Database& db, const std::string& month, const QString& caption = {},
                    QWidget* parent = nullptr);
    ~CMakeVoucherDlg() override;

    // The module's explanation, shown read-only above the fields; set before the dialog is shown.
    QString m_strExplanation;

    CMakeVoucher& Maker() { return m_make; }
    QPushButton* LargestButton() const { return m_pLargest; }

protected:
    bool OnInitDialog() override;
    bool UpdateData(bool bSaveAndValidate = true) override;
    bool Validate() override;

    // Merges, orders and checks the built lines; false (shown) when they cannot be stored.
    virtual bool CheckLines();
    // Appends the module's lines to Lines(); false, with the module's own
    // message, when there are none to make.
    virtual bool BuildLines();
    // Runs inside the transaction that stores the voucher, after its lines;
    // false undoes the store.
    virtual bool AfterSave(vo::db::Database& db, const CVoucherHead& head, const CVoucherLineArray& lines);

    CVoucherLineArray& Lines() { return m_make.lines; }
    // Shows a refusal over the wait popup and goes back to its field.
    bool Refuse(const CMakeVoucher::Refusal& refusal);

private:
    void OnLargestNumber();

    CMakeVoucher m_make;
    QString m_strCaption;
    CWaitPopup* m_pWait = nullptr;
    QPlainTextEdit* m_pExplanation = nullptr;
    CMaskEdit* m_pYear = nullptr;
    CMaskEdit* m_pMonth = nullptr;
    CMaskEdit* m_pDay = nullptr;
    CMaskEdit* m_pNumber = nullptr;
    CMaskEdit* m_pAttachments = nullptr;
    QPushButton* m_pLargest = nullptr;
};
