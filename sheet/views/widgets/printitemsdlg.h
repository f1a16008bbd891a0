#pragma once

// Dialog 819, the special print settings (特殊打印设置): the print items the
// modules offer, the print fields of the chosen item with their place, font
// and width, and the item's paper size. Fields are added, changed and
// deleted in the field list (dialog 821 edits one), the module's default
// fields can be restored, and a coordinate chart printed to lay a form on.
// Every change goes to the year file at once: nothing is saved on closing.

#include "ui/printfield.h"
#include "ui/widgets/vodlg.h"
#include "ui/widgets/volistctrl.h"

class CPrintFieldDlg;
class QComboBox;
class QLabel;
class QPushButton;
namespace vo::db {
class Database;
}

class CPrintFieldList : public CVoListCtrl {
    Q_OBJECT
public:
    static constexpr int kCmdCoordChart = 43019;
    static constexpr int kCmdRestoreDefaults = 43203;

    CPrintFieldList(vo::db::Database& db, QWidget* pParent = nullptr);

    // The item whose fields are listed; -1 for none.
    void SetItemCode(int code) { m_nItemCode = code; }
    int ItemCode() const { return m_nItemCode; }
    // Lists the item's fields; an item without fields gets its module's defaults first.
    void Fill();
    // The number in the first column of the row, or -1.
    int NumberAt(int row) const;

    bool OnCommand(int nId) override;
    bool HasCommand(int nId) const override;

signals:
    // The list was filled again (the item's paper may have changed with its defaults).
    void Filled();

protected:
    // Runs the field dialog; the dialog's result. Tests answer it.
    virtual int RunFieldDialog(CPrintFieldDlg& dialog);
    // Prints the coordinate chart directly.
    virtual void PrintCoordChart();

    bool IsCommandEnabled(int nId) override;
    void InitPopupMenu(QMenu& menu) override;
    QString GetDatabaseName() override;
    void OnNew() override;
    void OnOpen() override { OnModify(); }
    void OnModify() override;
    void OnDelete() override;

private:
    void RestoreDefaults();
    void SelectNumber(int number);

    vo::db::Database& m_db;
    int m_nItemCode = -1;
};

class CSpecialPrintDlg : public CVoDlg {
    Q_OBJECT
public:
    CSpecialPrintDlg(vo::db::Database& db, QWidget* pParent = nullptr);
    ~CSpecialPrintDlg() override;

    // The chosen item's code, -1 for none.
    int ReadItemCode() const;
    bool IsPaperState() const { return m_bPaperState; }
    // Button 1009: 纸张 starts editing the paper, 确认 stores the typed paper.
    void OnPaperButton();
    // Button 1010: the paper as it was.
    void OnPaperCancel();

    CPrintFieldList* FieldList() const { return m_pList; }
    QComboBox* ItemBox() const { return m_pItems; }
    QComboBox* PaperBox() const { return m_pPaper; }
    QPushButton* PaperButton() const { return m_pPaperButton; }
    QPushButton* PaperCancelButton() const { return m_pCancelButton; }

protected:
    bool OnInitDialog() override;
    // OK and Enter never close the dialog: they change the selected field.
    void OnOK() override;

private:
    // The list again for the chosen item, and its paper.
    void FillFields();
    void ShowItemPaper();
    void ShowPaper(int width, int length);
    void SetPaperState(bool on);
    void OnItemChanged();

    vo::db::Database& m_db;
    QPushButton* m_pPaperButton = nullptr;
    QPushButton* m_pCancelButton = nullptr;
    CPrintFieldList* m_pList = nullptr;
    QComboBox* m_pItems = nullptr;
    QComboBox* m_pPaper = nullptr;
    QLabel* m_pNoItems = nullptr;
    QString m_strPaper;
    bool m_bPaperState = false;
};
