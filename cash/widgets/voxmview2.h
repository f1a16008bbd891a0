#pragma once

// The sheet of 按日期录入数据 (template 121): the view of CVoxmDoc2. An
// account code typed per row brings its name (shown in the code cell while
// the name column is hidden) and, for a quantity or foreign-currency
// account, the layout with quantity and rate columns; F2 lists the
// accounts; Ctrl+PageUp and Ctrl+PageDown step to the previous and next day.

#include "cash/widgets/journalview.h"

#include <functional>

class CVoxmDoc2;
namespace vo::db {
class Database;
}

class CVoxmView2 : public CJournalView {
    Q_OBJECT
public:
    static constexpr int kCmdAccountList = 43507; // F2
    static constexpr int kCmdPreviousDay = 43012; // Ctrl+PageUp
    static constexpr int kCmdNextDay = 43013;     // Ctrl+PageDown

    // The journal accounts, to pick (pick true: true after OK with the
    // chosen code) or only to look at.
    using AccountPicker = std::function<bool(vo::db::Database& db, std::string& code, bool pick, QWidget* parent)>;
    static AccountPicker SetAccountPicker(AccountPicker picker);

    CVoxmView2();

    CVoxmDoc2* EntryDoc() const;

    void InitLayout() override;
    bool CanEditCell(int row, int col, const std::string& area) override;
    void AfterCellEdit(const std::string& text, int row, int col, const std::string& area) override;
    void OnEnterCell(int row, int col, const std::string& area) override;
    void OnLeaveCell(int row, int col, const std::string& area) override;
    void AddContextMenuItems(QMenu* popup) override;
    bool IsCommandEnabled(int id) override;
    bool OnEnterKey() override;
    bool PaintCellCustom(vo::fw::DrawContext& dc, int row, int col, const std::string& area) override;

    int MarkCode() const override;
    int CaptionCode() const override;
    bool DocumentFieldText(const std::string& name, std::string& text) const override;
    void OnCheckBook() override;

    void OnAccountList();
    // 43013 (next) and 43012: the sheet of the next or previous day.
    void StepDay(bool next);

protected:
    // Each layout keeps its own page settings.
    void BeforeLoadSettings() override;

private:
    void ShowAccountInfo(const std::string& code);
};
