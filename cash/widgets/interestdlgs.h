#pragma once

// The dialogs of the reconciliation statement and the interest table:
// 882 岚衡软件(余额调节) (period, account and the bank's balance), 866
// 岚衡软件(利息计算) (period, account, rate and options) and 867
// 岚衡软件(利息记账) (the posting date and summary). Their checks are the
// engine's (cash/journalparams.h).

#include "ui/widgets/vodlg.h"

#include <string>

class CMaskEdit;
class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
namespace vo::db {
class Database;
}

// A dialog with a start and a stop date, each as year, month and day.
class CPeriodDlg : public CVoDlg {
    Q_OBJECT
public:
    CPeriodDlg(unsigned number, vo::db::Database& db, QWidget* parent);

    std::string m_sStartYear, m_sStartMonth, m_sStartDay;
    std::string m_sStopYear, m_sStopMonth, m_sStopDay;
    std::string m_sAccount;

    CMaskEdit* m_pStart[3] = {};
    CMaskEdit* m_pStop[3] = {};
    CMaskEdit* m_pAccount = nullptr;

    std::string StartDate() const;
    std::string StopDate() const;

protected:
    // The edits of both dates and the account with its browse button.
    void MakePeriodEdits(int startIds[3], int stopIds[3], int accountId, int browseId, int selector, int mode);
    // The field a refusal names, then the refusal shown.
    bool Refuse(const std::string& text, int field);
    void ReadPeriod();
    void ShowPeriod();

    vo::db::Database& m_db;
};

class CReconcileDlg : public CPeriodDlg {
    Q_OBJECT
public:
    CReconcileDlg(vo::db::Database& db, QWidget* parent = nullptr);

    std::string m_sBalance;
    CMaskEdit* m_pBalance = nullptr;

protected:
    bool OnInitDialog() override;
    bool UpdateData(bool bSaveAndValidate = true) override;
    bool Validate() override;
};

class CInterestDlg : public CPeriodDlg {
    Q_OBJECT
public:
    CInterestDlg(bool ledger, vo::db::Database& db, QWidget* parent = nullptr);

    double m_dDailyRate = 0.3;
    int m_nRateType = 0;
    bool m_bDebit = true;
    bool m_bThirtyDays = true;
    bool m_bAllSub = false;
    bool m_bOptionA = false;
    bool m_bOptionB = true;
    bool m_bDropZero = false;

    CMaskEdit* m_pRate = nullptr;
    QComboBox* m_pRateType = nullptr;
    QRadioButton* m_pThirty = nullptr;
    QRadioButton* m_pCalendar = nullptr;
    QRadioButton* m_pDebit = nullptr;
    QRadioButton* m_pCredit = nullptr;
    QRadioButton* m_pNextLevel = nullptr;
    QRadioButton* m_pAllSub = nullptr;
    QCheckBox* m_pOwnBook = nullptr;
    QCheckBox* m_pOtherParty = nullptr;
    QCheckBox* m_pUnreviewed = nullptr;
    QCheckBox* m_pDropZero = nullptr;

    // The rate type changed: the shown rate follows.
    void OnRateTypeChanged(int type);

protected:
    bool OnInitDialog() override;
    bool UpdateData(bool bSaveAndValidate = true) override;
    bool Validate() override;

private:
    bool m_bLedger;
};

class CInterestPostDlg : public CVoDlg {
    Q_OBJECT
public:
    CInterestPostDlg(vo::db::Database& db, const std::string& defaultDate, QWidget* parent = nullptr);

    std::string m_sDate;
    std::string m_sSummary = "利息";
    CMaskEdit* m_pYear = nullptr;
    CMaskEdit* m_pMonth = nullptr;
    CMaskEdit* m_pDay = nullptr;
    CMaskEdit* m_pSummary = nullptr;

protected:
    bool OnInitDialog() override;
    bool Validate() override;

private:
    void UpdateConfirm();
    vo::db::Database& m_db;
    QPushButton* m_pConfirm = nullptr;
};
