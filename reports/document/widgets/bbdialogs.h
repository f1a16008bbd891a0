#pragma once

// The report document's dialogs: the password check (835), the setting of
// the two passwords (836) with their confirmation (837), and the numbering
// of a report of the year file (832). InstallReportDocumentUi gives them to
// the document, with the file dialogs of its saves.

#include "reports/document/bbfilesave.h"
#include "ui/widgets/vodlg.h"

#include <functional>
#include <string>
#include <string_view>

class CMaskEdit;
class QLabel;

// Dialog 835: closes with OK only after the right password was typed.
class CBbPasswordDlg : public CVoDlg {
    Q_OBJECT
public:
    CBbPasswordDlg(const std::string& name, std::function<bool(std::string_view)> check,
                   QWidget* parent = nullptr);
    CMaskEdit* Edit() const { return m_pEdit; }

protected:
    void OnOK() override;

private:
    std::function<bool(std::string_view)> m_check;
    CMaskEdit* m_pEdit = nullptr;
};

// Dialog 837: the new passwords typed again.
class CConfirmPasswordDlg : public CVoDlg {
    Q_OBJECT
public:
    CConfirmPasswordDlg(std::string newRead, std::string newWrite, QWidget* parent = nullptr);

protected:
    void OnOK() override;

private:
    std::string m_read, m_write;
    CMaskEdit* m_pWrite = nullptr;
    CMaskEdit* m_pRead = nullptr;
};

// Dialog 836. After OK the caller reads newRead and newWrite.
class CBbPasswordSetDlg : public CVoDlg {
    Q_OBJECT
public:
    CBbPasswordSetDlg(const std::string& name, std::string readPsd, std::string writePsd, QWidget* parent = nullptr);
    std::string newRead, newWrite;

    // Replaces dialog 837 (tests): true when confirmed.
    using ConfirmHook = std::function<bool(const std::string& read, const std::string& write)>;
    static ConfirmHook SetConfirmHook(ConfirmHook hook);

protected:
    void OnOK() override;

private:
    std::string m_read, m_write;
    CMaskEdit* m_pWrite = nullptr;
    CMaskEdit* m_pRead = nullptr;
};

// Dialog 832.
class CBbFileSaveDlg : public CVoDlg {
    Q_OBJECT
public:
    CBbFileSaveDlg(int mode, int number, const std::string& subNo, vo::db::Database& db, QWidget* parent = nullptr);
    CBbFileSaveForm form;

protected:
    bool UpdateData(bool bSaveAndValidate = true) override;
    void OnOK() override;

private:
    vo::db::Database& m_db;
    CMaskEdit* m_pEdits[6] = {};
};

// Gives the report document its dialogs.
void InstallReportDocumentUi();
