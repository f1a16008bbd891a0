#pragma once

// The base of the dialogs that browse a table of hierarchical codes ("1001",
// "1001-02") one level at a time: forward into a code, back to its parent,
// new, modify, delete, cut, copy and paste of codes, also from another year
// file, and in choosing mode the code the user picks. A derived dialog fills
// the list and does the table's own work through the virtual operations.

#include "ui/widgets/vodlg.h"
#include "ui/widgets/volistctrl.h"

#include <memory>
#include <string>

namespace vo::db {
class Database;
}

class CCodeListDlg;
class QMenu;

// The list of a code-list dialog: it forwards most decisions to the dialog.
class CCodeListCtrl : public CVoListCtrl {
    Q_OBJECT
public:
    CCodeListCtrl(CCodeListDlg& dlg, QWidget* pParent = nullptr);

    vo::db::Database* m_pDatabase = nullptr;

    // Commands from menus and keys are first offered to the dialog's IsCodeCommandEnabled.
    bool OnCommand(int nId) override;
    bool IsCommandAvailable(int nId) override;

    // The list's own clipboard transfer, for the dialog's defaults.
    void ListCutCopy(bool bCut) { CVoListCtrl::CutCopy(bCut); }
    int ListGetClipboardRows(QStringList& rows, bool& bCut)
    {
        return CVoListCtrl::GetClipboardRows(rows, bCut);
    }

protected:
    void CutCopy(bool bCut) override;
    int GetClipboardRows(QStringList& rows, bool& bCut) override;
    void InitPopupMenu(QMenu& menu) override;
    bool IsCommandEnabled(int nId) override;
    int GetListNumber() override;
    QString GetDatabaseName() override;
    Qt::Alignment GetColumnFormat(int nColumn) override;
    void GetIcons(QList<QIcon>& icons) override;
    void OnNew() override;
    void OnOpen() override;
    void OnModify() override;
    void OnDelete() override;
    void OnCut() override;
    void OnCopy() override;
    void OnPaste() override;
    void OnMoveUp() override;   // back
    void OnMoveDown() override; // forward
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    CCodeListDlg& m_dlg;
};

class CCodeListDlg : public CVoDlg {
    Q_OBJECT
    friend class CCodeListCtrl;

public:
    // Modes: 0 browse; 1 choose a code the dialog accepts as lowest; above 1 choose any code.
    CCodeListDlg(unsigned nTemplate, unsigned nListId, vo::db::Database* pDatabase, int nMode,
                 QWidget* pParent = nullptr);
    ~CCodeListDlg() override;

    CCodeListCtrl& List() { return m_list; }
    unsigned GetListId() const { return m_nListId; }
    int GetMode() const { return m_nMode; }

    // The code whose children the list shows; after OK in a choosing mode the chosen code.
    QString m_strCode;
    QString m_strSeparator = QStringLiteral("-");
    QString m_strLevelMark = QString(QChar(25));

    // The commands of the list, as the menu, the keys and the buttons run them.
    void Open();
    void Forward();
    void Back();
    void NewCode();
    void ModifyCode();
    void DeleteCodes();
    void CutCopyCodes(bool bCut);
    void PasteCodes();

    // The codes of the selected rows, in list order.
    QStringList SelectedCodes() const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

    virtual bool IsCodeCommandEnabled(int nId);
    virtual void InitColumns();
    // Shows the children of m_strCode.
    virtual void FillList();
    virtual void AddMenuItems(QMenu& menu);
    virtual bool IsListCommandEnabled(int nId);
    virtual void GetIcons(QList<QIcon>& icons);
    virtual Qt::Alignment GetColumnFormat(int nColumn);
    virtual int GetListNumber();
    virtual void CloseOk();
    virtual bool CodeExists(const QString& code);
    virtual bool IsCodeReferenced(const QString& code);
    virtual bool IsLowestCode(const QString& code);
    virtual bool CanDrillDown(const QString& code);
    virtual QString GetParentCode(const QString& code);
    // True when a code was created or changed; the code then names it.
    virtual bool EditCode(QString& code, bool bNew);
    virtual bool CanDeleteCode(const QString& code);
    virtual void DeleteCode(const QString& code);
    // True when the code was written; newCode then names the code stored
    // (a copy onto itself may take the next free code).
    virtual bool PasteCode(vo::db::Database& source, const QString& oldCode, QString& newCode, bool bCut);
    virtual bool CheckCutTarget();
    // The file codes are pasted from when it is not this one; the default
    // takes a year file under the data root.
    virtual std::unique_ptr<vo::db::Database> OpenPasteSource(const std::string& path);
    virtual void CutCopy(bool bCut);
    virtual int GetClipboardRows(QStringList& rows, bool& bCut);
    virtual void BeforeInitList();
    virtual void AfterInitList();

    vo::db::Database* m_pDatabase = nullptr;
    vo::db::Database* m_pDatabaseAtOpen = nullptr;

private:
    // The list above OK and Cancel, for a derived dialog that lays out nothing itself.
    void MakeDefaultLayout();
    void SelectFirstRow();
    void SelectOnly(const QStringList& codes);
    void ShowDbError(const std::exception& e);

    unsigned m_nListId;
    int m_nMode;
    CCodeListCtrl m_list;
};
