/*
 * Drives the editing code of CFormEdit without a window or a database. The base class reaches its
 * cells, edit permissions and outside answers through the overridden virtuals, and these read and
 * write plain public members. A test sets the members, acts through Type, Key, Select and
 * SelectText, and then looks at body, edits, entered, calculator or asked. SetCellText does the
 * storing while AfterCellEdit only logs, so the cell contents and the edit log can be checked
 * separately.
 */
#pragma once

// A grid with its cells in memory for the editing tests: body rows of a text
// column (MDBSTRING, 10 GBK bytes), an amount column (NUMBER) and a note
// column (STRING), one column-head row, head and foot fields; it records
// what the editing tells it and answers the clipboard, the calculator and
// the find dialog from members.

#include "sheet/views/formedit.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vo::test {

class EditGrid : public CFormEdit {
public:
    explicit EditGrid(int rows = 5)
    {
        // Every row must hold three strings: GetCellValue and SetCellText check the column against
        // 3, not against the row's own size.
        body.assign(static_cast<std::size_t>(rows), std::vector<std::string>(3));
        ResetViewState();
        m_bEditable = 1;
    }

    void InitLayout() override
    {
        m_screenMargins = {10, 10, 10, 10};
        // The row count is body's size at the moment of this call; later changes to body are not
        // followed from here.
        SetAreaCounts(static_cast<int>(body.size()), 1, 1, 2, 1);
        SetColumnWidths({10, 12, 8});
        SetAreaFields("HEAD", 0, {{0, 8}, {500, 8}});
        SetAreaFields("FOOT", 0, {{0, 6}, {300, 6}, {600, 6}});
        // Head row 1 has no fields.
    }
    bool HasFrame() const override { return true; }

    int GetCellValue(int row, int col, const std::string& area, std::string& text, std::string& type,
                     int& width, int& decimals, int flag) override
    {
        // Logged before the range checks and without the area, so a position that is then refused
        // is recorded too, and head cell 0,1 leaves the same entry as body cell 0,1.
        if (flag == 1)
            entered.emplace_back(row, col);
        // Text and decimals are reset even when the cell turns out not to exist; type and width
        // are then left as the caller passed them.
        text.clear();
        decimals = 0;
        if (area == "TEXT") {
            if (row < 0 || row >= static_cast<int>(body.size()) || col < 0 || col >= 3)
                return 0;
            text = body[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
            static const char* types[] = {"MDBSTRING", "NUMBER", "STRING"};
            type = types[col];
            width = col == 0 ? 10 : col == 1 ? 13 : 0;
            decimals = col == 1 ? 2 : 0;
            return 1;
        }
        // An unknown area leaves the pointer null and is answered with 0. Head and foot have
        // fields in row 0 only.
        auto* fields = area == "HEAD" ? &head : area == "FOOT" ? &foot : nullptr;
        if (!fields || row != 0 || col < 0 || col >= static_cast<int>(fields->size()))
            return 0;
        text = (*fields)[static_cast<std::size_t>(col)];
        type = "STRING";
        width = 20;
        return 1;
    }
    void SetCellText(int row, int col, const std::string& area, const std::string& text) override
    {
        // A position outside the area is dropped silently, so a stray write shows up only as a
        // missing change.
        if (area == "TEXT" && row >= 0 && row < static_cast<int>(body.size()) && col >= 0 && col < 3)
            body[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = text;
        else if (area == "HEAD" && row == 0 && col >= 0 && col < static_cast<int>(head.size()))
            head[static_cast<std::size_t>(col)] = text;
        else if (area == "FOOT" && row == 0 && col >= 0 && col < static_cast<int>(foot.size()))
            foot[static_cast<std::size_t>(col)] = text;
    }
    bool CanEditCell(int row, int col, const std::string& area) override
    {
        // Locks hold for the body only: {1, 2} in locked refuses body cell 1,2 but not the same
        // position in HEAD. While m_bDeleting is set, locked cells count as editable too.
        return m_bDeleting || !locked.count({row, col}) || area != "TEXT";
    }
    void AfterCellEdit(const std::string& text, int row, int col, const std::string& area) override
    {
        // An entry reads like "TEXT:2,1=12.50": area, row, column, new text.
        edits.push_back(area + ":" + std::to_string(row) + "," + std::to_string(col) + "=" + text);
    }
    void AddRowsAtEnd(int count) override
    {
        // A count of zero or less removes rows from the end but keeps at least one: 5 rows with -3
        // leave 2, with -5 leave 1.
        if (count > 0)
            body.resize(body.size() + static_cast<std::size_t>(count), std::vector<std::string>(3));
        else
            body.resize(std::max<std::size_t>(1, body.size() - static_cast<std::size_t>(-count)));
    }
    void MoveRows(int first, int last, int count) override
    {
        // Copies from the last row down, so that an overlapping range is not overwritten before it
        // is read. Rows up to last + count must already exist.
        for (int i = last; i >= first; --i)
            body[static_cast<std::size_t>(i + count)] = body[static_cast<std::size_t>(i)];
        // Clears only rows the block has left. Moving rows 1 to 3 by 1 empties row 1; moving rows
        // 1 to 2 by 3 empties both and leaves row 3 as it was.
        for (int i = first; i < first + count && i <= last; ++i)
            body[static_cast<std::size_t>(i)].assign(3, "");
    }
    bool CanInsertRows() override { return insertRows; }

    bool PutClipboardText(const std::string& text) override
    {
        clipboard = text;
        return true;
    }
    bool GetClipboardContent(std::string& text) override
    {
        text = clipboard;
        // An empty clipboard text counts as nothing to paste.
        return !clipboard.empty();
    }
    bool RunCalculator(bool sendBack, const std::string& expression, std::string& result) override
    {
        // The request is logged even when an empty calculatorResult makes the call report failure.
        calculator.emplace_back(sendBack, expression);
        result = calculatorResult;
        return !calculatorResult.empty();
    }
    bool AskFindText(bool findMode) override
    {
        // Counted before the answer, so a cancelled dialog is seen as well; cancelling changes
        // none of the search members.
        ++asked;
        if (!confirmFind)
            return false;
        if (findMode) {
            m_sFindText = find;
        } else {
            m_sReplaceFindText = find;
            m_sReplaceText = replacement;
        }
        m_bWholeMatch = whole;
        return true;
    }

    // Row texts of one column.
    std::vector<std::string> Column(int col) const
    {
        std::vector<std::string> texts;
        for (const auto& row : body)
            texts.push_back(row[static_cast<std::size_t>(col)]);
        return texts;
    }
    std::string Cell(int row, int col) const
    {
        return body.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(col));
    }
    // Hands over the whole text in one OnChar call, not one character at a time.
    void Type(const std::string& text) { OnChar(text); }
    void Key(int key, bool shift = false, bool ctrl = false) { OnKeyDown(key, shift, ctrl); }
    // Selects the characters from one caret to the other in a body cell.
    void SelectText(int row, int col, int from, int to)
    {
        MoveToCell(row, col, from, "TEXT", 0, 0, true);
        // The first move, made without Shift, sets the fixed end; the second extends from it. The
        // flag must be cleared again, or the next move would extend the selection too.
        m_bShiftHeld = true;
        MoveToCell(row, col, to, "TEXT", 0, 0, true);
        m_bShiftHeld = false;
    }
    // Makes a block from the anchor (r1, c1) to the current cell (r2, c2).
    void Select(int r1, int c1, int r2, int c2)
    {
        MoveToCell(r1, c1, 0, "TEXT", 0, 0, true);
        m_bShiftHeld = true;
        MoveToCell(r2, c2, 0, "TEXT", 0, 0, true);
        m_bShiftHeld = false;
    }

    std::vector<std::vector<std::string>> body;
    std::vector<std::string> head{"单位", "日期"};
    std::vector<std::string> foot{"制表", "审核", "主管"};
    std::set<std::pair<int, int>> locked;
    std::vector<std::string> edits;
    std::vector<std::pair<int, int>> entered;
    bool insertRows = true;
    std::string clipboard;
    std::vector<std::pair<bool, std::string>> calculator;
    std::string calculatorResult;
    int asked = 0;
    bool confirmFind = true;
    std::string find;
    std::string replacement;
    int whole = 0;
};

} // namespace vo::test
