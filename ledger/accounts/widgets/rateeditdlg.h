#pragma once

// Dialog 864: adds or changes one exchange rate of a currency (the date from
// which it applies, a foreign amount and the home amount it is worth). What
// it proposes and stores is the ledger's (ledger/rateedit.h).

#include "ledger/accounts/rateedit.h"
#include "ui/widgets/posdialog.h"

class CMaskEdit;
class QLineEdit;

class CRateEditDlg : public CPosDialog {
    Q_OBJECT
public:
    // rate: the rate to change, or for a new one the rate chosen in the list.
    CRateEditDlg(vo::db::Database* db, const QString& currency, const CRateRecord& rate, bool isNew,
                 QWidget* parent = nullptr);
    ~CRateEditDlg() override;

    // After OK: the rate stored.
    const CRateRecord& Record() const { return m_edit.Record(); }

    QLineEdit* YearEdit() const { return m_pYear; }
    QLineEdit* MonthEdit() const { return m_pMonth; }
    QLineEdit* DayEdit() const { return m_pDay; }
    CMaskEdit* ForeignEdit() const { return m_pForeign; }
    CMaskEdit* HomeEdit() const { return m_pHome; }

protected:
    bool OnInitDialog() override;
    bool UpdateData(bool bSaveAndValidate = true) override;
    bool Validate() override;

private:
    CRateEdit m_edit;
    QLineEdit* m_pYear = nullptr;
    QLineEdit* m_pMonth = nullptr;
    QLineEdit* m_pDay = nullptr;
    CMaskEdit* m_pForeign = nullptr;
    CMaskEdit* m_pHome = nullptr;
};
