#pragma once

// A dialog of several pages: as a property sheet the pages are tabs under
// one OK and Cancel; as a wizard they follow each other under Back, Next,
// Finish and Cancel. A page is set up once, the first time it is shown, and
// is told each time it becomes the shown page and before it stops being it
// (which it may refuse).

#include <QDialog>
#include <QString>

#include <vector>

class QPushButton;
class QStackedWidget;
class QTabWidget;
class CVoPropertySheet;

class CVoPropertyPage : public QWidget {
    Q_OBJECT
public:
    CVoPropertyPage(unsigned nTemplate, const QString& caption, QWidget* pParent = nullptr);

    unsigned GetTemplateNumber() const { return m_nTemplate; }
    const QString& GetCaption() const { return m_strCaption; }
    CVoPropertySheet* GetSheet() const { return m_pSheet; }
    bool IsInitialised() const { return m_bInitDone; }
    // The control of that number (CVoDlg::SetControlId), or null.
    QWidget* GetDlgItem(int nId) const;

    // Sets the page up once (OnInitDialog); later calls do nothing.
    void EnsureInitialised();

    // The page becomes the shown one; false keeps it from being shown.
    virtual bool OnSetActive();
    // The page stops being the shown one; false keeps it. The base takes the
    // controls over (UpdateData).
    virtual bool OnKillActive();
    // Moves data between the controls and the members; false when a control's value is unfit.
    virtual bool UpdateData(bool bSaveAndValidate = true);

    // Wizard buttons: 0 goes to the previous (next) page, -1 stays.
    virtual int OnWizardBack();
    virtual int OnWizardNext();
    // True closes the wizard.
    virtual bool OnWizardFinish();

protected:
    virtual bool OnInitDialog();

private:
    friend class CVoPropertySheet;
    unsigned m_nTemplate;
    QString m_strCaption;
    CVoPropertySheet* m_pSheet = nullptr;
    bool m_bInitDone = false;
};

class CVoPropertySheet : public QDialog {
    Q_OBJECT
public:
    // The buttons of SetWizardButtons.
    enum WizardButtons : unsigned {
        PSWIZB_BACK = 0x1,
        PSWIZB_NEXT = 0x2,
        PSWIZB_FINISH = 0x4,
        PSWIZB_DISABLEDFINISH = 0x8,
    };
    // Button numbers, as the sheets' rules name them.
    enum ButtonId : int { IdOk = 1, IdCancel = 2, IdBack = 0x3023, IdNext = 0x3024, IdFinish = 0x3025 };

    CVoPropertySheet(const QString& caption, QWidget* pParent = nullptr, int nFirstPage = 0);
    ~CVoPropertySheet() override;

    // The sheet owns its pages. Add them before the sheet is shown.
    void AddPage(CVoPropertyPage* pPage);
    // Back, Next, Finish and Cancel instead of tabs under OK and Cancel; before the sheet is shown.
    void SetWizardMode();
    bool IsWizardMode() const { return m_bWizard; }

    int GetPageCount() const { return static_cast<int>(m_pages.size()); }
    CVoPropertyPage* GetPage(int nIndex) const;
    CVoPropertyPage* GetActivePage() const { return GetPage(m_nActive); }
    int GetActiveIndex() const { return m_nActive; }
    // Leaves the shown page (which may refuse) and shows that one; false when refused.
    bool SetActivePage(int nIndex);

    // Which wizard buttons are enabled; Finish takes the place of Next.
    void SetWizardButtons(unsigned nFlags);
    QPushButton* GetButton(int nId) const;

    void setVisible(bool visible) override;
    void accept() override { OnOK(); }
    void reject() override { OnCancel(); }

protected:
    // Called once, just before the sheet is first shown.
    virtual bool OnInitDialog();
    // The base leaves the shown page and closes with OK.
    virtual void OnOK();
    virtual void OnCancel();
    void OnBack();
    void OnNext();
    void OnFinish();

private:
    void OnTabChanged(int nIndex);
    void ShowPage(int nIndex);

    std::vector<CVoPropertyPage*> m_pages;
    QTabWidget* m_pTabs = nullptr;
    QStackedWidget* m_pStack = nullptr;
    QPushButton* m_pOk = nullptr;
    QPushButton* m_pCancel = nullptr;
    QPushButton* m_pBack = nullptr;
    QPushButton* m_pNext = nullptr;
    QPushButton* m_pFinish = nullptr;
    bool m_bWizard = false;
    bool m_bInitDone = false;
    bool m_bSwitching = false;
    int m_nFirst = 0;
    int m_nActive = -1;
};
