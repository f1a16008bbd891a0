#pragma once

// The interest table (templates 128 and 108) on screen and paper: the
// options of the table as checked context commands that compute it again,
// 子目 and 后退 through the levels of the chart, 查账, and in the cash
// journals 记账, which posts the interest as journal rows once per view.

#include "sheet/views/widgets/forthview.h"

#include <functional>
#include <string>

class CVoxmDoc3;
namespace vo::db {
class Database;
}

class CVoxmView3 : public CForthView {
    Q_OBJECT
public:
    static constexpr int kCmdSubAccounts = 43013;
    static constexpr int kCmdBack = 43012;
    static constexpr int kCmdNextLevel = 43515;
    static constexpr int kCmdAllLevels = 43516;
    static constexpr int kCmdOptionA = 43512;
    static constexpr int kCmdOptionB = 43513;
    static constexpr int kCmdDropZero = 43517;
    static constexpr int kCmdCheckBook = 43111;
    static constexpr int kCmdPost = 43519;

    // Dialog 867: true after OK with the posting date and summary.
    using PostDialog = std::function<bool(vo::db::Database& db, const std::string& defaultDate, std::string& date,
                                          std::string& summary)>;
    static PostDialog SetPostDialog(PostDialog dialog);

    CVoxmView3();
    CVoxmDoc3* InterestDoc() const;

    void InitLayout() override;
    void ResolveSystemField(vo::fw::DrawContext& dc, CHeadNoteItem& field) override;
    bool PaintCellCustom(vo::fw::DrawContext& dc, int row, int col, const std::string& area) override;
    void AddContextMenuItems(QMenu* popup) override;
    bool IsCommandEnabled(int id) override;

    void Recompute();
    void OnPost();
    bool HasPosted() const { return m_bPosted; }

private:
    void Run(int id);
    bool m_bPosted = false;
};
