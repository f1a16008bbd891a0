#pragma once

// The file box of the login: a year data file picked in a folder view, with
// its unit, year, operators, the password, today's date and the account-set
// search and new-file buttons beside it.

#include "admin/login.h"
#include "admin/yearfile.h"
#include "ui/widgets/vodlg.h"

class CRootApp;
class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;

class CVozwFileDlg : public CVoDlg {
    Q_OBJECT
public:
    CVozwFileDlg(CRootApp& app, const LoginChoice& preset, const LoginIdentity& previous,
                 QWidget* pParent = nullptr);

    LoginChoice Result() const;

    // Follows a chosen file: takes it when it opens as a year file, else
    // keeps the one before.
    void OnFileNameChange(const QString& path);
    void FillOperators();

    QLineEdit* FileNameEdit() const { return m_pFileName; }
    QComboBox* OperatorList() const { return m_pOperators; }
    QLineEdit* PasswordEdit() const { return m_pPassword; }
    QCheckBox* GroupBoxNextTime() const { return m_pUseGroupBox; }
    QLabel* UnitText() const { return m_pUnit; }

protected:
    bool OnInitDialog() override;
    bool Validate() override;

private:
    void EnableChoice();

    CRootApp& m_app;
    CYearFile m_yearFile;
    LoginIdentity m_previous;
    std::string m_sGivenOperator;
    LoginChoice m_preset;
    int m_nFileDialogMode = 1;
    QLineEdit* m_pFileName;
    QTreeView* m_pFiles;
    QFileSystemModel* m_pModel;
    QLabel* m_pUnit;
    QLabel* m_pYear;
    QComboBox* m_pOperators;
    QLineEdit* m_pPassword;
    QLabel* m_pDate;
    QCheckBox* m_pUseGroupBox;
    QPushButton* m_pOk;
};

// The validation of a login dialog: the chosen file and operator checked as
// a login checks them before it holds the file (CheckLoginChoice), the wait
// shown over the dialog while another program replaces the file; a refused
// password is told and the focus goes back to the password.
LoginCheck CheckLoginInDialog(QWidget* pDialog, CYearFile& yearFile, const std::string& path,
                              const std::string& opNo, const std::string& ext, const LoginIdentity& previous,
                              QLineEdit* pPassword);
