#pragma once

// The block edit dialog (修改栏名、栏头单元块坐标) of the column-head page:
// the caption and the corners of one block of the working layout.

#include "sheet/topwordedit.h"
#include "ui/widgets/posdialog.h"

class CMaskEdit;
class CUpDownEdit;

class CTopWordEditDlg : public CPosDialog {
    Q_OBJECT
public:
    CTopWordEditDlg(CFormStruct& layout, int index, bool newMode, QWidget* pParent = nullptr);
    ~CTopWordEditDlg() override;

    // In new mode with every cell covered: says so and ends as cancelled.
    int exec() override;

    CMaskEdit* CaptionEdit() const { return m_pCaption; }
    CUpDownEdit* Left() const { return m_pLeft; }
    CUpDownEdit* Top() const { return m_pTop; }
    CUpDownEdit* Right() const { return m_pRight; }
    CUpDownEdit* Bottom() const { return m_pBottom; }

protected:
    bool OnInitDialog() override;
    bool Validate() override;

private:
    CTopWordEdit m_edit;
    CMaskEdit* m_pCaption = nullptr;
    CUpDownEdit* m_pLeft = nullptr;
    CUpDownEdit* m_pTop = nullptr;
    CUpDownEdit* m_pRight = nullptr;
    CUpDownEdit* m_pBottom = nullptr;
};
