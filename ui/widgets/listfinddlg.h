#pragma once

// The find dialog of the lists: a drop-down of the texts searched before in
// the same window, and a note naming the column searched.

#include "ui/widgets/vodlg.h"

class QComboBox;
class QLabel;

class CListFindDlg : public CVoDlg {
    Q_OBJECT
public:
    // nColumn is 0-based; pParent is the window the list stands in, whose
    // title keys the find history.
    CListFindDlg(int nColumn, QWidget* pParent = nullptr);

    QString m_strFind;

    QComboBox* FindBox() const { return m_pCombo; }
    QString NoteText() const;
    QString HistoryTitle() const;

protected:
    bool OnInitDialog() override;
    bool UpdateData(bool bSaveAndValidate = true) override;
    bool Validate() override;

private:
    int m_nColumn;
    QComboBox* m_pCombo;
    QLabel* m_pNote;
};
