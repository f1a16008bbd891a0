#pragma once

// The item directory of the linked data set (dialog 917, "存货目录..."):
// the groups and items of CH level by level, for picking an item or group
// code in the link dialog and, with the right 0702, for adding groups
// (增类组) and items (增存货), changing and deleting them (dialog 918), and
// for copying and moving them through the clipboard (format 515). A text in
// "名称中包含：" lists every item whose name holds it, in code order, and
// stops navigation and editing while it stands.

#include "ui/widgets/codelistdlg.h"

#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

class CInventoryDirDlg : public CCodeListDlg {
public:
    static constexpr int kCmdAddItem = 44218;
    static constexpr int kClipboardFormat = 515;

    CInventoryDirDlg(vo::db::Database* linked, int mode, const QString& code, QWidget* parent = nullptr);

    // 增类组 and 增存货: the list's New for a group or an item.
    void AddGroup();
    void AddItem();
    void SetSearchText(const QString& text);
    const QString& SearchText() const { return m_search; }
    QLineEdit* SearchEdit() const { return m_pSearch; }
    QPushButton* Button(int id) const;

protected:
    // Ctrl+N in the list is 增存货, as the menu shows it.
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool IsCodeCommandEnabled(int nId) override;
    bool IsListCommandEnabled(int nId) override;
    void AddMenuItems(QMenu& menu) override;
    Qt::Alignment GetColumnFormat(int nColumn) override;
    int GetListNumber() override { return kClipboardFormat; }
    void InitColumns() override;
    void FillList() override;
    bool CodeExists(const QString& code) override;
    bool IsCodeReferenced(const QString& code) override;
    bool IsLowestCode(const QString& code) override;
    bool CanDrillDown(const QString& code) override;
    bool EditCode(QString& code, bool bNew) override;
    bool CanDeleteCode(const QString& code) override;
    void DeleteCode(const QString& code) override;
    bool PasteCode(vo::db::Database& source, const QString& oldCode, QString& newCode, bool bCut) override;

private:
    void UpdateButtons();

    bool m_bEditRight = false;
    // New rows are items, except while 增类组 runs.
    bool m_bAddItem = true;
    QString m_search;
    std::vector<std::string> m_noteCaptions;
    QLabel* m_pParent = nullptr;
    QLineEdit* m_pSearch = nullptr;
    std::vector<std::pair<int, QPushButton*>> m_buttons;
};
