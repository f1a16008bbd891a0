#pragma once

// Dialog 820: the variables of one formula-variable table, added, changed,
// deleted, copied and pasted on a working copy; the caller saves the result
// table when it differs from the one it gave.

#include "foundation/formulavar.h"
#include "ui/widgets/vodlg.h"
#include "ui/widgets/volistctrl.h"

#include <functional>

class QPushButton;

// The list of dialog 820 over the dialog's working table.
class CFormulaVarList : public CVoListCtrl {
    Q_OBJECT
public:
    static constexpr int kListNumber = 523;
    static constexpr int ID_VAR_DEFAULTS = 43204;

    explicit CFormulaVarList(CFormulaVarTable* pTable, QWidget* pParent = nullptr);

    void Refresh();
    bool OnCommand(int nId) override;
    bool HasCommand(int nId) const override;
    void OnDefaults();

    // Text of a declared type as the list shows it.
    static QString TypeText(int nType);

    // Replaces dialog 822 (a test answers it): true when confirmed, with the edited variable.
    using EditHook = std::function<bool(const QString& caption, CFormulaVar& var, bool bModify)>;
    static EditHook SetEditHook(EditHook hook);

signals:
    void TableChanged();

protected:
    int GetListNumber() override { return kListNumber; }
    QString GetDatabaseName() override;
    void InitPopupMenu(QMenu& menu) override;
    bool IsCommandEnabled(int nId) override;
    void OnNew() override;
    void OnModify() override;
    void OnDelete() override;
    void OnCopy() override;
    void OnPaste() override;

private:
    bool EditVariable(const QString& caption, CFormulaVar& var, bool bModify);
    void SelectOnly(int nItem);
    int IndexOf(const std::string& name) const;

    CFormulaVarTable* m_pTable;
};

class CVariableTableDlg : public CVoDlg {
    Q_OBJECT
public:
    CVariableTableDlg(const CFormulaVarTable& table, QWidget* pParent = nullptr);

    // After OK: the edited table.
    CFormulaVarTable m_result;

    CFormulaVarList* List() const { return m_pList; }
    QPushButton* ModifyButton() const { return m_pModify; }
    QPushButton* DeleteButton() const { return m_pDelete; }
    const CFormulaVarTable& WorkingTable() const { return m_working; }
    void UpdateButtons();

protected:
    bool OnInitDialog() override;
    bool Validate() override;

private:
    CFormulaVarTable m_working;
    CFormulaVarList* m_pList = nullptr;
    QPushButton* m_pModify = nullptr;
    QPushButton* m_pDelete = nullptr;
};
