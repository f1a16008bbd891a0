#pragma once

// The application's dialog rectangles as the position-remembering dialogs
// see them.

#include "admin/windowplacestore.h"
#include "ui/widgets/posdialog.h"

class CWindowPlaceRects : public CDialogRectStore {
public:
    explicit CWindowPlaceRects(CWindowPlaceStore& store) : m_store(store) {}

    bool GetRect(int nDialog, QRect& rect) const override;
    void PutRect(int nDialog, const QRect& rect) override;

private:
    CWindowPlaceStore& m_store;
};
