#pragma once

// The template box: a docked pane with one tab per registered module (in
// registration order) and, above the tabs, the list window each module makes
// for itself. Selecting a tab shows that module's list and puts the module's
// settings menu into the main menu bar while no document window is active.
// The user may rename a module's tab; the name is kept per user.

#include "ui/widgets/vobar.h"
#include "ui/widgets/vodlg.h"

class CVoDataType;
class QLineEdit;
class QStackedWidget;
class QTabBar;

// Dialog 818: the name of a module's tab; any text, also an empty one, is taken.
class CModuleNameDlg : public CVoDlg {
    Q_OBJECT
public:
    static constexpr int kNameEdit = 1064;
    explicit CModuleNameDlg(const QString& name, QWidget* parent = nullptr);
    QString m_strName;

protected:
    bool UpdateData(bool bSaveAndValidate = true) override;

private:
    QLineEdit* m_pEdit = nullptr;
};

class CVoTemplateBox : public CVoBar {
    Q_OBJECT
public:
    static constexpr int kTabId = 1300;
    static constexpr int kCmdRenameTab = 43122;
    static constexpr int kTemplateBoxBar = 43101;

    explicit CVoTemplateBox(QWidget* parent = nullptr);
    ~CVoTemplateBox() override;

    // Shows the module of that tab and sets the settings menu of the main menu bar.
    void SelectModule(int n);
    int GetSelectedTab() const;
    int GetTabCount() const;
    QString TabText(int n) const;
    QTabBar* TabBar() const { return m_pTabs; }
    QWidget* ShownList() const { return m_pShownList; }
    // The module of the selected tab, or null.
    CVoDataType* ActiveModule() const;

    // Puts the active module's settings menu at position 1 of the frame's
    // menu bar when no document window is active (after removing one put
    // there before).
    void UpdateSettingsMenu();

    // Command 43122: asks for the active module's tab name and stores it.
    void RenameActiveTab();
    // The commands 43122 and 43101 of a module's page: renames the tab of
    // the box the page lies in; hides or shows the template box.
    static void RenameTabOfPage(QWidget* page);
    static void ToggleTemplateBox();

protected:
    bool OnCreate() override;
    // Asks for a tab name; false when the user cancels.
    virtual bool AskTabLabel(QString& label);

private:
    QTabBar* m_pTabs = nullptr;
    QStackedWidget* m_pStack = nullptr;
    std::vector<CVoDataType*> m_modules;
    QWidget* m_pShownList = nullptr;
    int m_nSelected = 0;
    QAction* m_pSettingsAction = nullptr;
};
