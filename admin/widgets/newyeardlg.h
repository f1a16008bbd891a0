#pragma once

// Dialog 813 "建立新年度数据文件": makes the file of a new year in an
// account-set folder and deletes year files (Delete on a listed year). It
// stays open after each creation.

#include "ui/widgets/vodlg.h"

#include <string>
#include <vector>

class CMaskEdit;
class CRootApp;
class QListWidget;
class QPushButton;

class CNewYearFileDlg : public CVoDlg {
    Q_OBJECT
public:
    CNewYearFileDlg(CRootApp& app, QWidget* pParent = nullptr);

    // Starts at this folder instead of the open year file's.
    void SetFolder(const QString& folder);
    // The folder (with its closing "/") and year of the file last created;
    // empty when none was.
    QString LastFolder() const { return m_strLastFolder; }
    QString LastYear() const { return m_strLastYear; }

    // Creates the year typed (after the question); what OK does.
    void CreateYear();
    // Deletes the selected year (after the question); what Delete does.
    void DeleteSelected();
    void FillYears();

    CMaskEdit* FolderEdit() const { return m_pFolder; }
    CMaskEdit* YearEdit() const { return m_pYear; }
    QListWidget* YearList() const { return m_pYears; }
    QPushButton* CreateButton() const { return m_pCreate; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    void UpdateCreateButton();
    std::vector<std::string> ListedYears() const;

    CRootApp& m_app;
    QString m_strLastFolder;
    QString m_strLastYear;
    CMaskEdit* m_pFolder;
    CMaskEdit* m_pYear;
    QListWidget* m_pYears;
    QPushButton* m_pCreate;
};
