#pragma once

// Dialog 851 查找 of the sheet views: the text to find, and in replace mode
// (caption 替换) the replacement, each with the histories of the year file
// in its drop-down list, and 全部匹配 for cells that must hold exactly the
// text. On OK the histories and the box are stored and the texts handed to
// the grid that opened the dialog.

#include "ui/widgets/vodlg.h"

class CFormEdit;
class QCheckBox;
class QComboBox;
class QLabel;

class CFindTextDlg : public CVoDlg {
    Q_OBJECT
public:
    static constexpr int kTemplate = 851;

    // findMode 1 finds, 0 replaces. The find text starts as the grid's
    // selected text, and so does the replacement.
    CFindTextDlg(CFormEdit* view, int findMode, QWidget* parent = nullptr);

    QString m_strFind;
    QString m_strReplace;

    QComboBox* FindBox() const { return m_pFind; }
    QComboBox* ReplaceBox() const { return m_pReplace; }
    QCheckBox* WholeMatchBox() const { return m_pWholeMatch; }

protected:
    bool OnInitDialog() override;
    bool UpdateData(bool bSaveAndValidate = true) override;
    bool Validate() override;

private:
    CFormEdit* m_pView;
    int m_nFindMode;
    QComboBox* m_pReplace;
    QComboBox* m_pFind;
    QLabel* m_pReplaceLabel;
    QCheckBox* m_pWholeMatch;
};
