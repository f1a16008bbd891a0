#pragma once

// The operator dialogs of the administration menu: the operators with their
// rights, adding or modifying one operator, and the password of the
// logged-in operator. The changes themselves are in operators.h.

#include "admin/operators.h"
#include "foundation/strarray.h"
#include "ui/widgets/posdialog.h"
#include "ui/widgets/vodlg.h"
#include "ui/widgets/volistctrl.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabBar;
class CMaskEdit;
class COperatorRightsDlg;

class COperatorList : public CVoListCtrl {
    Q_OBJECT
public:
    COperatorList(vo::db::Database& db, QWidget* parent);
    void Reload();
    const COperatorArray& Operators() const { return m_operators; }
    // The number of the single selected row; empty otherwise.
    std::string SelectedNumber() const;

protected:
    bool IsCommandEnabled(int nId) override;
    void InitPopupMenu(QMenu& menu) override;
    void OnNew() override;
    void OnOpen() override { OnModify(); }
    void OnModify() override;
    void OnDelete() override;

private:
    void SelectNumber(const std::string& number);

    vo::db::Database& m_db;
    COperatorRec m_current;
    COperatorArray m_operators;
};

class CRightsList : public CVoListCtrl {
    Q_OBJECT
public:
    CRightsList(vo::db::Database& db, QWidget* parent);
    void SetCatalogue(const CStrArray& codes, const CStrArray& names);
    void SetGroups(const CStrArray& groups) { m_groups = groups; }
    void Show(const std::string& number, int tab);
    const std::string& Operator() const { return m_operator; }
    // Flips the check box of every selected row.
    void ToggleSelected();
    bool OnCommand(int nId) override;

protected:
    bool IsCommandEnabled(int nId) override;
    void InitPopupMenu(QMenu& menu) override;

private:
    void Refill();
    void OnItemChanged(QTreeWidgetItem* item, int column);

    vo::db::Database& m_db;
    int m_tab = 0;
    bool m_filling = false;
    std::string m_operator = kAdministratorNo;
    CStrArray m_groups, m_codes, m_names, m_shown;
};

class COperatorRightsDlg : public CVoDlg {
    Q_OBJECT
public:
    COperatorRightsDlg(vo::db::Database& db, QWidget* parent = nullptr);

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnOperatorChanged();

    vo::db::Database& m_db;
    QTabBar* m_tabs = nullptr;
    COperatorList* m_operators = nullptr;
    CRightsList* m_rights = nullptr;
    QLabel* m_caption = nullptr;
};

class COperatorEditDlg : public CPosDialog {
    Q_OBJECT
public:
    COperatorEditDlg(vo::db::Database& db, const std::string& number, const std::string& name, bool add,
                     QWidget* parent = nullptr);
    void SetNumber(const std::string& number);
    void SetName(const std::string& name);
    const std::string& Number() const { return m_number; }
    const std::string& Name() const { return m_name; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    vo::db::Database& m_db;
    bool m_add;
    std::string m_number, m_name, m_openNumber, m_openName;
    QLineEdit* m_numberEdit = nullptr;
    CMaskEdit* m_nameEdit = nullptr;
};

class CPasswordDlg : public CVoDlg {
    Q_OBJECT
public:
    // Change: the old password first, then the new one twice (command 43105).
    // First: at login, an operator without a password sets one; it may not
    // be empty.
    enum class Purpose { Change, First };
    CPasswordDlg(vo::db::Database& db, const std::string& number, QWidget* parent = nullptr,
                 Purpose purpose = Purpose::Change);

protected:
    void OnOK() override;

private:
    void ShowNewPasswordStage();

    vo::db::Database& m_db;
    std::string m_number;
    Purpose m_purpose;
    int m_stage = 0;
    CMaskEdit* m_first = nullptr;
    CMaskEdit* m_second = nullptr;
    QLabel* m_firstLabel = nullptr;
    QLabel* m_secondLabel = nullptr;
};
