#pragma once

// Dialog 808: searches a folder, or the home folder and the mounted file
// systems, for account sets, lists their years and returns the year file
// chosen.

#include "ui/widgets/vodlg.h"

class CMaskEdit;
class CRootApp;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;

class CAccountSetSearchDlg : public CVoDlg {
    Q_OBJECT
public:
    CAccountSetSearchDlg(CRootApp& app, QWidget* pParent = nullptr);

    // After OK: "<folder>/<year>.<ext>" and the account-set folder.
    QString GetChosenFile() const { return m_strChosenFile; }
    QString GetLocation() const { return m_strLocation; }
    void SetLocation(const QString& location) { m_strLocation = location; }

    // Runs the search of the location shown (every data folder when empty).
    void Search();
    QListWidget* SetList() const { return m_pSets; }
    QListWidget* YearList() const { return m_pYears; }
    int FramesDrawn() const { return m_nFrames; }
    bool IsAnimationShown() const;

protected:
    bool OnInitDialog() override;
    bool UpdateData(bool bSaveAndValidate = true) override;
    bool Validate() override;

private:
    void OnSetSelected();
    void OnBrowse();
    void Tick();
    void SetBusy(bool busy);

    CRootApp& m_app;
    QString m_strChosenFile;
    QString m_strLocation;
    int m_nTicks = 0;
    int m_nFrames = 0;
    CMaskEdit* m_pLocation;
    QListWidget* m_pSets;
    QListWidget* m_pYears;
    QLabel* m_pAnimation;
    QPushButton* m_pSearch;
    QPushButton* m_pOpen;
    QPushButton* m_pCancel;
    QPushButton* m_pBrowse;
    QTimer* m_pTimer;
};
