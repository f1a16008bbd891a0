#pragma once

// The sheet of 按户录入数据 (template 120): the view of CVoxmDoc1. Only the
// logged-in operator's rows may be typed (others' are grey); a day outside
// the month or the year is blue; the exchange rate of the day fills an empty
// rate cell of a foreign-currency account; 查账 opens the account book.

#include "cash/widgets/journalview.h"

class CVoxmDoc1;

class CVoxmView1 : public CJournalView {
    Q_OBJECT
public:
    CVoxmView1() = default;

    CVoxmDoc1* EntryDoc() const;

    void InitLayout() override;
    bool CanEditCell(int row, int col, const std::string& area) override;
    void AfterCellEdit(const std::string& text, int row, int col, const std::string& area) override;
    void OnEnterCell(int row, int col, const std::string& area) override;
    void OnLeaveCell(int row, int col, const std::string& area) override;
    vo::fw::ColorRef GetCellTextColor(int row, int col, const std::string& area) override;
    void AddContextMenuItems(QMenu* popup) override;
    bool IsCommandEnabled(int id) override;

    int MarkCode() const override;
    int CaptionCode() const override;
    bool DocumentFieldText(const std::string& name, std::string& text) const override;
    void OnCheckBook() override;

    // After an edit of the day cell: the cell is marked blue (with a beep) when invalid.
    void CheckDay(int row, const std::string& text);
};
