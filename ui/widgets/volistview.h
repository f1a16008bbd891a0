#pragma once

// The list of a document window: rows in report mode with the lists' context
// menu rules, view modes, find and printing. It sets itself up at its first
// update from its own GetColumns and FillRows and leaves keyboard shortcuts to
// the frame, so it binds neither cut, copy, paste, the printer setup, the
// calculator nor moving rows; a derived view binds those it wants in OnCommand.

#include "ui/widgets/volistctrl.h"

class CVoListView : public CVoListCtrl {
    Q_OBJECT
public:
    explicit CVoListView(QWidget* pParent = nullptr);
    ~CVoListView() override;

    // Builds the menu, images and columns and asks for the rows.
    virtual void OnInitialUpdate();

    void InsertItems(const QStringList& row, int nImage = -1) { InsertRow(row, nImage); }
    int SelectItemByText(const QString& text, bool bOrdered) { return FindAndSelect(text, bOrdered); }

    bool OnCommand(int nId) override;
    bool HasCommand(int nId) const override;
    bool IsCommandAvailable(int nId) override;

protected:
    virtual void GetColumns(QList<int>& widths, QStringList& titles);
    virtual void FillRows();
    void InitPopupMenu(QMenu& menu) override;
    void OnOpen() override;

    void keyPressEvent(QKeyEvent* event) override;

private:
    static bool IsUnbound(int nId);
};
