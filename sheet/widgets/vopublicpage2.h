#pragma once

// The column page (栏 属 性) of the document properties: the columns of the
// working layout with a check box for shown, and new, change, delete and
// the document's default columns.

#include "ui/widgets/propertysheet.h"
#include "ui/widgets/volistctrl.h"

class CLayoutProperties;

class CColumnList : public CVoListCtrl {
    Q_OBJECT
public:
    static constexpr int kControlId = 1007;
    static constexpr int kCmdDefaults = 43406;

    CColumnList(CLayoutProperties& props, QWidget* pParent = nullptr);

    // Fills the rows from the working layout (the document deciding the
    // shown state of its own columns) and selects a row.
    void Refill(int nSelect = -1);

    bool OnCommand(int nId) override;
    bool HasCommand(int nId) const override;

protected:
    void InitPopupMenu(QMenu& menu) override;
    bool IsCommandEnabled(int nId) override;
    Qt::Alignment GetColumnFormat(int nColumn) override;
    void OnNew() override;
    void OnModify() override;
    void OnDelete() override;

private:
    void OnItemChanged(QTreeWidgetItem* pItem, int nColumn);
    void RunEdit(int nIndex, bool bNew);

    CLayoutProperties& m_props;
    bool m_bFilling = false;
};

class CVoPublicPage2 : public CVoPropertyPage {
    Q_OBJECT
public:
    explicit CVoPublicPage2(CLayoutProperties& props, QWidget* pParent = nullptr);
    CColumnList* List() const { return m_pList; }

protected:
    bool OnInitDialog() override;

private:
    CColumnList* m_pList = nullptr;
};
