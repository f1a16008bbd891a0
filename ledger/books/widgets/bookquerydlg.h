#pragma once

// Dialog 870 "账簿余额发生额查询": the parameters of a balance table (the
// rules are CBookQuery's). The dialog resource number is an argument, so
// that a dialog of its own (a balance table of another ledger) reuses the
// whole dialog; it has every control, hiding the record-status boxes that do
// not fit the ledger.
//
//     CBookQuery query(1, db, start, end, account, scope, optA, optB, 0, 0, 1);
//     if (CBookQueryDlg::Run(query, parent))
//         ... query.m_sStartDate, m_sEndDate, m_sAccount, m_sScope, m_nOptA ...

#include "ledger/books/bookquery.h"
#include "ui/widgets/vodlg.h"

class CMaskEdit;
class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class CBookQueryDlg : public CVoDlg {
    Q_OBJECT
public:
    static constexpr int kDialog = 870;

    // Dates YYYYMMDD; optA sets both the unreviewed and the other-side box.
    CBookQueryDlg(int generalLedger, vo::db::Database& db, const std::string& startDate,
                  const std::string& endDate, const std::string& account, const std::string& scope, int optA,
                  int optB, int dropZeroBalance, int dropZeroTurnover, int balanceOnly,
                  int resource = kDialog, QWidget* parent = nullptr);
    // On a query made by the caller.
    CBookQueryDlg(const CBookQuery& query, int resource = kDialog, QWidget* parent = nullptr);
    ~CBookQueryDlg() override;

    // Runs the dialog on the query; true after OK with the results in it.
    static bool Run(CBookQuery& query, QWidget* parent = nullptr);

    // The parameters; after OK the results.
    const CBookQuery& Query() const { return m_query; }

    QLineEdit* Edit(int id) const;
    QCheckBox* Box(int id) const;
    QRadioButton* Radio(int id) const;

    // Radio buttons 1002 and 1003: the start fields follow the table kind.
    void OnTableKind();
    // Button 1029: the chart of accounts.
    void OnBrowse();

protected:
    bool OnInitDialog() override;
    bool UpdateData(bool bSaveAndValidate = true) override;
    bool Validate() override;

private:
    void Build();

    CBookQuery m_query;
    QLabel* m_pYear = nullptr;
    CMaskEdit* m_pAccount = nullptr;
};
