#pragma once

// The column edit dialog (栏属性修改) of the column page: name, kind, value
// type, alignment, widths, decimals, scale, total and formula of one column
// of the working layout, new or changed, and its place among the columns.

#include "sheet/columnedit.h"
#include "ui/widgets/posdialog.h"

class CMaskEdit;
class CUpDownEdit;
class QComboBox;
class QRadioButton;

class CColumnEditDlg : public CPosDialog {
    Q_OBJECT
public:
    // index: the column changed, or in new mode the place the column goes in at.
    CColumnEditDlg(CVoDoc& doc, CFormStruct& layout, int index, bool newMode, QWidget* pParent = nullptr);
    ~CColumnEditDlg() override;

    // The column's place after OK (from 0).
    int NewPosition() const { return m_edit.NewPosition(); }
    const CColumnEdit& Edit() const { return m_edit; }

    CMaskEdit* NameEdit() const { return m_pName; }
    CMaskEdit* FormulaEdit() const { return m_pFormula; }
    QComboBox* KindCombo() const { return m_pKind; }
    QComboBox* ScaleCombo() const { return m_pScale; }
    QComboBox* TotalCombo() const { return m_pTotal; }
    CUpDownEdit* Order() const { return m_pOrder; }
    CUpDownEdit* DisplayWidth() const { return m_pDisplay; }
    CUpDownEdit* EditWidth() const { return m_pEditWidth; }
    CUpDownEdit* MinDecimals() const { return m_pMin; }
    CUpDownEdit* MaxDecimals() const { return m_pMax; }
    QRadioButton* NumberButton() const { return m_pNumber; }
    QRadioButton* TextButton() const { return m_pText; }
    QRadioButton* AlignButton(int align) const { return m_pAlign[align]; }

    // As leaving the decimal edits does: the other bound follows.
    void OnMinDecimalsLeft();
    void OnMaxDecimalsLeft();

protected:
    bool OnInitDialog() override;
    bool Validate() override;

private:
    CColumnEdit::Values Values() const;
    void OnTypeChanged();
    void Refuse(const CLayoutRefusal& refusal);

    CColumnEdit m_edit;
    CMaskEdit* m_pName = nullptr;
    CMaskEdit* m_pFormula = nullptr;
    QComboBox* m_pKind = nullptr;
    QComboBox* m_pScale = nullptr;
    QComboBox* m_pTotal = nullptr;
    CUpDownEdit* m_pOrder = nullptr;
    CUpDownEdit* m_pDisplay = nullptr;
    CUpDownEdit* m_pEditWidth = nullptr;
    CUpDownEdit* m_pMin = nullptr;
    CUpDownEdit* m_pMax = nullptr;
    QRadioButton* m_pNumber = nullptr;
    QRadioButton* m_pText = nullptr;
    QRadioButton* m_pAlign[3] = {};
};
