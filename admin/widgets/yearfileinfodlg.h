/*
 * Declares the dialog whose OK button follows the typed values: UpdateOkButton compares them with
 * the year file and the log switch, and OnOK saves them.
 */
#pragma once

// Dialog 816 "年度文件信息": the header of the open year file and the
// switch of the operation log.

#include "ui/widgets/vodlg.h"

class CMaskEdit;
class CRootApp;
class QLabel;
class QPushButton;
class QRadioButton;

class CYearFileInfoDlg : public CVoDlg {
    Q_OBJECT
public:
    CYearFileInfoDlg(CRootApp& app, QWidget* pParent = nullptr);

    CMaskEdit* UnitEdit() const { return m_pUnit; }
    CMaskEdit* ManagerEdit() const { return m_pManager; }
    QRadioButton* LogOn() const { return m_pOn; }
    QRadioButton* LogOff() const { return m_pOff; }
    QPushButton* OkButton() const { return m_pOk; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void UpdateOkButton();
    // The switch as it stands now, not the radio buttons' choice; on when there is no log
    // database.
    bool LogSwitch() const;

    // Held by reference, so the application object must outlive the dialog.
    CRootApp& m_app;
    QLabel* m_pPath;
    QLabel* m_pYear;
    CMaskEdit* m_pUnit;
    CMaskEdit* m_pLegal;
    CMaskEdit* m_pManager;
    CMaskEdit* m_pIdent;
    QRadioButton* m_pOn;
    QRadioButton* m_pOff;
    QPushButton* m_pOk;
};
