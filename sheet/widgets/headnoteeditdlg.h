#pragma once

// The field edit dialog (表头表尾属性修改) of the head and foot page: the
// prompt, text, side, row, position, edit length and overlay printing of one
// head or foot field of the working layout.

#include "sheet/headnoteedit.h"
#include "ui/widgets/posdialog.h"

class CMaskEdit;
class CUpDownEdit;
class QRadioButton;

class CHeadNoteEditDlg : public CPosDialog {
    Q_OBJECT
public:
    CHeadNoteEditDlg(CVoDoc& doc, CFormStruct& layout, int index, bool newMode, QWidget* pParent = nullptr);
    ~CHeadNoteEditDlg() override;

    CMaskEdit* PromptEdit() const { return m_pPrompt; }
    CMaskEdit* TextEdit() const { return m_pText; }
    CUpDownEdit* Row() const { return m_pRow; }
    CUpDownEdit* Position() const { return m_pPosition; }
    CUpDownEdit* Length() const { return m_pLength; }
    QRadioButton* HeadButton() const { return m_pHead; }
    QRadioButton* FootButton() const { return m_pFoot; }
    QRadioButton* OverlayButton() const { return m_pOverlay; }
    QRadioButton* NoOverlayButton() const { return m_pNoOverlay; }

protected:
    bool OnInitDialog() override;
    bool Validate() override;

private:
    CHeadNoteEdit m_edit;
    CMaskEdit* m_pPrompt = nullptr;
    CMaskEdit* m_pText = nullptr;
    CUpDownEdit* m_pRow = nullptr;
    CUpDownEdit* m_pPosition = nullptr;
    CUpDownEdit* m_pLength = nullptr;
    QRadioButton* m_pHead = nullptr;
    QRadioButton* m_pFoot = nullptr;
    QRadioButton* m_pOverlay = nullptr;
    QRadioButton* m_pNoOverlay = nullptr;
};
