#pragma once

// Dialog 822: one formula variable, its name, expression, declared type and
// description, for adding or changing a variable of a variable table.

#include "foundation/formulavar.h"
#include "ui/widgets/posdialog.h"

class CMaskEdit;
class QPlainTextEdit;
class QRadioButton;

class CVarEditDlg : public CPosDialog {
    Q_OBJECT
public:
    // pTable is the working table the name must be new in; with bModify the
    // variable's own name may stay.
    CVarEditDlg(const QString& caption, const CFormulaVar& var, const CFormulaVarTable* pTable, bool bModify,
                QWidget* pParent = nullptr);

    CFormulaVar m_var;

    CMaskEdit* NameBox() const { return m_pName; }
    QPlainTextEdit* ExpressionBox() const { return m_pExpression; }
    CMaskEdit* NoteBox() const { return m_pNote; }
    QRadioButton* TypeButton(int nType) const;

protected:
    bool OnInitDialog() override;
    bool UpdateData(bool bSaveAndValidate = true) override;
    bool Validate() override;

private:
    const CFormulaVarTable* m_pTable;
    bool m_bModify;
    std::string m_strOldName;
    CMaskEdit* m_pName;
    QPlainTextEdit* m_pExpression;
    CMaskEdit* m_pNote;
    QRadioButton* m_pText;
    QRadioButton* m_pNumber;
    QRadioButton* m_pAuto;
};
