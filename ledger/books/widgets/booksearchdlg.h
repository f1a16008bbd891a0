#pragma once

// Dialog 871 "模糊账页条件": the conditions of a book record search (the
// rules are CBookSearch's). "打开" is offered once a summary text, an account
// or an amount is typed, the order only for an account; "浏览科目..." picks
// the account from the chart.

#include "ledger/books/booksearch.h"
#include "ui/widgets/vodlg.h"

class CMaskEdit;
class QLabel;
class QPushButton;
class QRadioButton;

class CBookSearchDlg : public CVoDlg {
    Q_OBJECT
public:
    static constexpr int kDialog = 871;

    CBookSearchDlg(const CBookSearch& search, QWidget* parent = nullptr);
    ~CBookSearchDlg() override;

    // Runs the dialog on the search (the information box goes away first);
    // true when the user opened, with the checked conditions in it.
    static bool Run(CBookSearch& search, QWidget* parent = nullptr);

    const CBookSearch& Search() const { return m_search; }
    CMaskEdit* Edit(int id) const;
    QRadioButton* Radio(int id) const;
    QPushButton* OpenButton() const { return m_pOpen; }

    // Button 1192: the chart of accounts.
    void OnBrowse();

protected:
    bool OnInitDialog() override;
    bool UpdateData(bool bSaveAndValidate = true) override;
    bool Validate() override;

private:
    void Build();
    // A text was typed: the buttons follow; the account also sets the order.
    void OnTyped(bool account);
    void UpdateButtons();

    CBookSearch m_search;
    QLabel* m_pYear = nullptr;
    QPushButton* m_pOpen = nullptr;
};
