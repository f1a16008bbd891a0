#pragma once

// Dialog 815 "打开岚衡数据文件": the year files under an account-set root,
// by year, their operators and the password; with the clock, the folder
// choice, the account-set search and the making of a new year file. And the
// login host that runs it for CLogin.

#include "admin/login.h"
#include "admin/yearfile.h"
#include "ui/widgets/vodlg.h"

#include <functional>

class CMaskEdit;
class CRootApp;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTimer;
class QTreeWidget;

class COpenDataFileDlg : public CVoDlg {
    Q_OBJECT
public:
    COpenDataFileDlg(CRootApp& app, const LoginChoice& preset, const LoginIdentity& previous,
                     QWidget* pParent = nullptr);

    // After OK.
    LoginChoice Result() const;

    void FillYears();
    void FillFileList();
    void FillOperators();
    // The clock text of a moment.
    static QString ClockText(const QDateTime& when);

    QComboBox* YearList() const { return m_pYears; }
    QTreeWidget* FileList() const { return m_pFiles; }
    QComboBox* OperatorList() const { return m_pOperators; }
    CMaskEdit* PasswordEdit() const { return m_pPassword; }
    QLabel* Clock() const { return m_pClock; }
    QLineEdit* RootEdit() const { return m_pRoot; }

protected:
    bool OnInitDialog() override;
    // Enter in the password field logs in; elsewhere it moves on.
    void OnEnterKey() override;
    bool Validate() override;

private:
    void OnBrowse();
    void OnSearch();
    void OnNew();
    void Restart(const QString& root, const QString& path, const QString& year);

    CRootApp& m_app;
    CYearFile m_yearFile;
    LoginIdentity m_previous;
    QString m_strRoot;
    QString m_strYear;
    QString m_strOperator;
    QString m_strPath;
    int m_nListStyle = 0;
    int m_nFileDialogMode = 0;
    QLineEdit* m_pRoot;
    QComboBox* m_pYears;
    QTreeWidget* m_pFiles;
    QComboBox* m_pOperators;
    CMaskEdit* m_pPassword;
    QCheckBox* m_pFileBox;
    QLabel* m_pClock;
    QTimer* m_pTimer;
};

// Offers dialog 815 to CLogin; the steps after a login that need the
// program are given as a function.
class CLoginDialogs : public ILoginHost {
public:
    CLoginDialogs(CRootApp& app, std::function<void(const std::string&)> afterLogin,
                  QWidget* pParent = nullptr)
        : m_app(app), m_afterLogin(std::move(afterLogin)), m_pParent(pParent)
    {
    }
    bool ChooseLogin(LoginChoice& choice, const LoginIdentity& previous) override;
    void AfterLogin(const std::string& previousLabel) override
    {
        if (m_afterLogin)
            m_afterLogin(previousLabel);
    }
    // Dialog 812 in its first-password form.
    bool SetFirstPassword(CYearFile& yearFile) override;
    // The wait window (CYearFileWaitDlg).
    YearFileWait YearFileWaiter() override;

private:
    CRootApp& m_app;
    std::function<void(const std::string&)> m_afterLogin;
    QWidget* m_pParent;
};
