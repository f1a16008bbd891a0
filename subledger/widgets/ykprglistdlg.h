#pragma once

// Dialog 955 "项目科目表": the project subjects of one type, one level at a
// time, with the type's name (dialog 963) and the digits of each level;
// subjects are added and changed through dialog 956 (right "0111"). As a
// picker (mode 1) OK returns a lowest-level subject; in the balance mode it
// shows the opening of every subject for one account and project column,
// and a lowest subject opens its opening balance in dialog 956.

#include "ui/widgets/codelistdlg.h"

#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CYkPrgListDlg : public CCodeListDlg {
    Q_OBJECT
public:
    // The code: a full project code (type digit first) or a type digit;
    // empty means type 0. Mode 0 plain, 1 picking a lowest subject.
    CYkPrgListDlg(const std::string& code, int mode, vo::db::Database* db, QWidget* parent = nullptr);
    ~CYkPrgListDlg() override;

    // Command 43802: the plain list at the top of type 0.
    static void Run(vo::db::Database& db);
    // The opening balances of the account in the column (0 first project,
    // 1 second), filtered by the other column's project and the unit.
    void SetBalanceMode(const std::string& account, int column, const std::string& otherProject,
                        const std::string& unit);
    void AllowTypeChange(bool allow) { m_bTypeChangeable = allow; }

    int Type() const { return m_nType; }
    // After OK in picking mode: the chosen code without its type digit.
    std::string PickedCode() const { return m_strCode.toStdString(); }

    QComboBox* TypeCombo() const { return m_pType; }
    QComboBox* LevelCombo() const { return m_pLevel; }
    QLineEdit* ParentEdit() const { return m_pParent; }
    QLabel* TotalSide() const { return m_pTotalSide; }
    QLabel* TotalAmount() const { return m_pTotalAmount; }

protected:
    bool OnInitDialog() override;
    void InitColumns() override;
    void FillList() override;
    bool IsCodeCommandEnabled(int nId) override;
    bool IsListCommandEnabled(int nId) override;
    Qt::Alignment GetColumnFormat(int nColumn) override;
    void GetIcons(QList<QIcon>& icons) override;
    bool CodeExists(const QString& code) override;
    bool IsCodeReferenced(const QString& code) override;
    bool IsLowestCode(const QString& code) override;
    bool CanDrillDown(const QString& code) override;
    QString GetParentCode(const QString& code) override;
    bool EditCode(QString& code, bool bNew) override;
    bool CanDeleteCode(const QString& code) override;
    void DeleteCode(const QString& code) override;
    void AddMenuItems(QMenu& menu) override;
    // The clipboard carries full codes (type digit first), so subjects go
    // to another type or year file as they are.
    void CutCopy(bool bCut) override;
    bool PasteCode(vo::db::Database& source, const QString& oldCode, QString& newCode, bool bCut) override;

private:
    std::string Full(const QString& code) const;
    void ShowLevel();
    void ChangeType();
    void ChangeLevelLength();
    void EditBalance(const QString& code);

    vo::db::Database* m_pDb;
    int m_nType = 0;
    bool m_bEdit = false;
    bool m_bTypeChangeable = true;
    bool m_bQuantity = false;
    int m_nBalanceColumn = -1;
    std::string m_account;
    std::string m_otherProject;
    std::string m_unit;

    QComboBox* m_pType = nullptr;
    QComboBox* m_pLevel = nullptr;
    QLineEdit* m_pParent = nullptr;
    QPushButton* m_pTypeName = nullptr;
    QPushButton* m_pClose = nullptr;
    QLabel* m_pTotalCaption = nullptr;
    QLabel* m_pTotalSide = nullptr;
    QLabel* m_pTotalAmount = nullptr;
};
