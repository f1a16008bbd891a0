#pragma once

// Dialog 956: adds or changes one project subject under a parent and, in
// the balance mode of the subject list, enters the subject's opening
// quantity, price and amount for an account. Dialog 963: the name and
// quantity flag of a project type.

#include "ui/widgets/posdialog.h"
#include "ui/widgets/vodlg.h"

#include <string>

namespace vo::db {
class Database;
}
class CMaskEdit;
class QCheckBox;
class QComboBox;
class QLabel;

class CYkPrgEditDlg : public CPosDialog {
    Q_OBJECT
public:
    // parent: the parent's code without the type digit (empty at the top);
    // code: the subject's own digits when changing.
    CYkPrgEditDlg(bool adding, int type, const std::string& parent, const std::string& code,
                  vo::db::Database* db, QWidget* parent_ = nullptr);
    ~CYkPrgEditDlg() override;

    void SetBalance(const std::string& account, int column, const std::string& otherProject,
                    const std::string& unit);
    // After OK: the full code stored, without its type digit.
    const std::string& StoredCode() const { return m_stored; }
    // The caption in front of the side box (and the quantity, where kept).
    QLabel* SideLabel() const { return m_quantityLabel; }

    CMaskEdit* m_pCode = nullptr;
    QLabel* m_pPrefix = nullptr;
    CMaskEdit* m_pName = nullptr;
    CMaskEdit* m_pUnit = nullptr;
    CMaskEdit* m_pQuantity = nullptr;
    QComboBox* m_pSide = nullptr;
    CMaskEdit* m_pPrice = nullptr;
    CMaskEdit* m_pAmount = nullptr;

protected:
    bool OnInitDialog() override;
    bool Validate() override;

private:
    void Recompute(int changed);

    bool m_bAdding;
    int m_nType;
    std::string m_parent;
    std::string m_code;
    vo::db::Database* m_pDatabase;
    bool m_bQuantity = false;
    bool m_bBalance = false;
    bool m_bRecomputing = false;
    int m_nColumn = 0;
    std::string m_account;
    std::string m_otherProject;
    std::string m_unit;
    std::string m_stored;
    QLabel* m_unitLabel = nullptr;
    QLabel* m_quantityLabel = nullptr;
    QLabel* m_priceLabel = nullptr;
    QLabel* m_amountLabel = nullptr;
};

class CYkPrgTypeDlg : public CVoDlg {
    Q_OBJECT
public:
    CYkPrgTypeDlg(int type, vo::db::Database* db, QWidget* parent = nullptr);

    CMaskEdit* m_pName = nullptr;
    QCheckBox* m_pQuantity = nullptr;

protected:
    bool OnInitDialog() override;
    bool Validate() override;

private:
    int m_nType;
    vo::db::Database* m_pDatabase;
};
