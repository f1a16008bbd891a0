#pragma once

// The tree of the system's catalogues: one context menu whose items follow
// fixed rules and the derived tree's say, the list keys, the calculator on
// F12, and clipboard transfer of the selected item's path (its texts from the
// root down) between trees and data files. A derived tree fills the items and
// implements the item commands.

#include "ui/widgets/voitemctrl.h"

#include <QIcon>

class CVoTreeCtrl : public CVoItemCtrl {
    Q_OBJECT
public:
    explicit CVoTreeCtrl(QWidget* pParent = nullptr);
    ~CVoTreeCtrl() override;

    // Once, after the tree exists.
    virtual void InitTree();
    virtual void LoadImageLists();
    // The icons of the last LoadImageLists; the derived tree attaches them.
    const QList<QIcon>& FirstImages() const { return m_firstImages; }
    const QList<QIcon>& SecondImages() const { return m_secondImages; }

    // The texts from the root down to the item (the selected one when null); their count.
    virtual int GetItemPath(QStringList& path, QTreeWidgetItem* pItem = nullptr);
    // The selected item's label; 0 without a selection.
    virtual int GetSelectedText(QString& text);
    // Reads the clipboard rows in the tree's format; 1 on success.
    virtual int GetClipboardRows(QStringList& rows, bool& bCut);

    // Runs a tree command; false when the tree has no such command.
    bool OnCommand(int nId) override;
    bool UpdateCommand(vo::fw::CommandState& state) override;
    bool RunCommand(int nId) override;
    bool HasCommand(int nId) const override;

    // Copies of the menu's items as shown last, for the owner and for checks.
    using CVoItemCtrl::ContextMenu;

protected:
    virtual void OnCalculator();
    virtual void GetIcons(QList<QIcon>& first, QList<QIcon>& second);
    bool HasSelection() const override;
    void CutCopy(bool bCut) override;

    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void ShowContextMenu(const QPoint& globalPos);

    QList<QIcon> m_firstImages;
    QList<QIcon> m_secondImages;
    int m_nIcons = 0;
};
