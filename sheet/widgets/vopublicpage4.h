#pragma once

// The head and foot page (表头表尾属性) of the document properties: the
// fields above and below the table, with new, change, delete, copy and paste
// (clipboard format 542) and the document's default fields.

#include "ui/widgets/propertysheet.h"
#include "ui/widgets/volistctrl.h"

class CLayoutProperties;

class CHeadNoteList : public CVoListCtrl {
    Q_OBJECT
public:
    static constexpr int kControlId = 1009;
    static constexpr int kCmdDefaults = 43406;

    CHeadNoteList(CLayoutProperties& props, QWidget* pParent = nullptr);

    // Fills the rows from the working layout and selects the rows from nFirst to nLast.
    void Refill(int nFirst = -1, int nLast = -1);

    bool OnCommand(int nId) override;
    bool HasCommand(int nId) const override;

protected:
    void CutCopy(bool bCut) override;
    void InitPopupMenu(QMenu& menu) override;
    bool IsCommandEnabled(int nId) override;
    int GetListNumber() override;
    Qt::Alignment GetColumnFormat(int nColumn) override;
    void OnNew() override;
    void OnModify() override;
    void OnDelete() override;
    void OnPaste() override;

private:
    CLayoutProperties& m_props;
};

class CVoPublicPage4 : public CVoPropertyPage {
    Q_OBJECT
public:
    explicit CVoPublicPage4(CLayoutProperties& props, QWidget* pParent = nullptr);
    CHeadNoteList* List() const { return m_pList; }

protected:
    bool OnInitDialog() override;

private:
    CHeadNoteList* m_pList = nullptr;
};
