#pragma once

// The column-head page (栏头属性) of the document properties: the blocks of
// the working layout's column head, with new, change, delete, copy and paste
// (clipboard format 541) and the default blocks of the shown columns.

#include "ui/widgets/propertysheet.h"
#include "ui/widgets/volistctrl.h"

class CLayoutProperties;

class CTopWordList : public CVoListCtrl {
    Q_OBJECT
public:
    static constexpr int kControlId = 1008;
    static constexpr int kCmdDefaults = 43406;

    CTopWordList(CLayoutProperties& props, QWidget* pParent = nullptr);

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

class CVoPublicPage3 : public CVoPropertyPage {
    Q_OBJECT
public:
    explicit CVoPublicPage3(CLayoutProperties& props, QWidget* pParent = nullptr);
    CTopWordList* List() const { return m_pList; }

protected:
    bool OnInitDialog() override;

private:
    CTopWordList* m_pList = nullptr;
};
