#pragma once

// The view of the account directory table: today's date in the head, and
// "前进" (down into the current row's account), "后退" (up to the parent's
// level) and "刷新" in the context menu.

#include "sheet/views/widgets/forthview.h"

class CZwSubtPrnDoc;

class CZwSubtPrnView : public CForthView {
    Q_OBJECT
public:
    enum Command : int { kCmdForward = 43013, kCmdBack = 43012, kCmdRefresh = 43112 };

    CZwSubtPrnView();
    ~CZwSubtPrnView() override;

    CZwSubtPrnDoc* DirectoryDoc() const;

    // "日期": today as "%d 年 %d 月 %d 日".
    void AdjustFieldText(CHeadNoteItem& field) override;
    void AddContextMenuItems(QMenu* popup) override;
    bool IsCommandEnabled(int id) override;

    void OnForward();
    void OnBack();
    void OnRefresh();

private:
    // The rows changed: the view takes their count, the choice list empties.
    void TakeRows();
};
