#pragma once

// Dialog 860, the browser of one account table: the chart of accounts of the
// general ledger (SUBT, selector 1) or the accounts of the cash and bank
// journals (XM, selector 0), one level of the code tree at a time. It serves
// the maintenance of the accounts (add, modify, delete, move, copy, also
// from another year file, and their attributes), the entry of opening
// balances, the choice of an account for other dialogs and the query form of
// the account books.
//
// As an account picker:
//
//     QString code = currentCodeOfTheField;
//     if (CAccountBrowserDlg::PickAccount(1, db, CAccountBrowserDlg::PickLowest, code, this))
//         field->setText(code);
//
// or, to set more before showing it, construct it with the selector, the
// year file's database, the mode and the current code, run it and read
// ChosenCode() after OK. It opens at the level of the current code with that
// code selected (in PickLowest mode an account with sub-accounts opens its
// own level); a trailing "-" of the code is ignored.

#include "ledger/accounts/accountbrowse.h"
#include "ui/widgets/codelistdlg.h"

class CMaskEdit;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CAccountBrowserDlg : public CCodeListDlg {
    Q_OBJECT
public:
    // The modes of construction.
    enum Mode : int {
        Maintain = 0,   // browse and change the accounts
        PickLowest = 1, // choose a lowest-level account
        PickAny = 2,    // choose any account
        PickOrType = 3, // choose any account; the query form also takes typed codes and patterns
    };
    // Commands of the browser beside the list's.
    enum Command : int { ID_ACCOUNT_ATTRIBUTES = 43500, ID_ACCOUNT_SELECT_ANY = 43523 };

    // db must stay open while the dialog lives. The flags and options are
    // those of the account books' query form; queryFlag forces openingFlag off.
    CAccountBrowserDlg(int selector, vo::db::Database* db, int mode, const QString& startCode = QString(),
                       int queryFlag = 0, int openingFlag = 0, int includeUnreviewed = 0, int ownAccount = 1,
                       int multiColumn = 0, int hideEmptyColumns = 0, QWidget* parent = nullptr);
    ~CAccountBrowserDlg() override;

    // Runs the browser as a picker; true after OK with the chosen code in code.
    static bool PickAccount(int selector, vo::db::Database& db, int mode, QString& code,
                            QWidget* parent = nullptr);
    // The set-up commands: the accounts of SUBT (selector 1) or XM (0), with
    // their opening balances when opening is set.
    static void RunSetup(int selector, vo::db::Database& db, bool opening);

    // After OK: the account chosen.
    QString ChosenCode() const { return m_strCode; }
    // After OK: the codes selected in the list.
    const QStringList& SelectedAccounts() const { return m_selectedCodes; }

    // Set before showing: with it the selected account is chosen by OK
    // whatever its level; the query form's "YYYYMMTT" (year, from, to month).
    bool m_bSelectAny = false;
    QString m_strQueryInput;

    // The query form's results after OK: the typed or chosen codes, the months
    // ("01" to "12"), the options (for XM the include-unreviewed result
    // carries the counter-account box).
    QString m_strAccountText;
    QString m_strFromMonth;
    QString m_strToMonth;
    int m_nIncludeUnreviewed = 0;
    int m_nOwnAccount = 1;
    int m_nCounterAccount = 0;
    int m_nMultiColumn = 0;
    int m_nHideEmptyColumns = 0;
    int m_nQueryYear = 0;
    QString m_strQueryCaption;

    int Selector() const { return m_browse.Selector(); }
    bool HasEditRight() const { return m_bEditRight; }
    int RememberedDirection() const { return m_nDirection; }

    QLabel* ParentLabel() const { return m_pParent; }
    QPushButton* Button(int id) const;
    CMaskEdit* AccountEdit() const { return m_pAccount; }
    QLineEdit* FromMonthEdit() const { return m_pFromMonth; }
    QLineEdit* ToMonthEdit() const { return m_pToMonth; }
    QCheckBox* Box(int id) const;
    QLabel* TotalLabel(int id) const;

    // The attributes of the selected accounts (button 1047, command 43500).
    void EditAttributes();

protected:
    void OnOK() override;
    void OnCancel() override;

    bool IsCodeCommandEnabled(int nId) override;
    void InitColumns() override;
    void FillList() override;
    void AddMenuItems(QMenu& menu) override;
    bool IsListCommandEnabled(int nId) override;
    void GetIcons(QList<QIcon>& icons) override;
    Qt::Alignment GetColumnFormat(int nColumn) override;
    int GetListNumber() override;
    void CloseOk() override;
    bool CodeExists(const QString& code) override;
    bool IsCodeReferenced(const QString& code) override;
    bool IsLowestCode(const QString& code) override;
    bool CanDrillDown(const QString& code) override;
    bool EditCode(QString& code, bool bNew) override;
    bool CanDeleteCode(const QString& code) override;
    void DeleteCode(const QString& code) override;
    bool PasteCode(vo::db::Database& source, const QString& oldCode, QString& newCode, bool bCut) override;
    void BeforeInitList() override;
    void AfterInitList() override;

private:
    void UpdateQueryOptions();
    void OnSelectionChanged();
    // The row buttons follow the list's rules for the chosen rows.
    // The tool tip of a button the operator lacks the right for, empty when he has it.
    QString NoRightHint() const;
    void UpdateButtons();
    void OnCloseButton();
    void ReadOptions();

    CAccountBrowse m_browse;
    bool m_bQuery;
    bool m_bOpening;
    bool m_bEditRight;
    int m_nDirection = 1;
    QStringList m_selectedCodes;

    QLabel* m_pParent = nullptr;
    QPushButton* m_pNew = nullptr;
    QPushButton* m_pModify = nullptr;
    QPushButton* m_pDelete = nullptr;
    QPushButton* m_pDown = nullptr;
    QPushButton* m_pOpen = nullptr;
    QPushButton* m_pClose = nullptr;
    QPushButton* m_pAttributes = nullptr;
    CMaskEdit* m_pAccount = nullptr;
    QLabel* m_pCaption = nullptr;
    QLineEdit* m_pFromMonth = nullptr;
    QLineEdit* m_pToMonth = nullptr;
    QWidget* m_pMonthRow = nullptr;
    QLabel* m_pMonthLabels[2] = {};
    QCheckBox* m_pUnreviewed = nullptr;
    QCheckBox* m_pOwn = nullptr;
    QCheckBox* m_pCounter = nullptr;
    QCheckBox* m_pMulti = nullptr;
    QCheckBox* m_pHideEmpty = nullptr;
    QWidget* m_pOptionsRow = nullptr;
    QWidget* m_pTotalsRow = nullptr;
    QLabel* m_pDebitTotal = nullptr;
    QLabel* m_pCreditTotal = nullptr;
    QLabel* m_pBalanceTotal = nullptr;
};
