#pragma once

// What the column-head page of the document properties changes in a working
// layout: the blocks (named rectangles of head rows by shown columns), their
// default of one block per shown column, copying and pasting them through
// clipboard format 541, and the block edit dialog (修改栏名、栏头单元块坐标)
// from its first values through its checks.

#include "sheet/formstruct.h"
#include "sheet/layoutrefusal.h"

#include <string>
#include <vector>

class CVoDoc;

class CTopWordEdit {
public:
    static constexpr int kClipboardFormat = 541;
    // Controls of the block edit dialog.
    enum : int {
        kCaptionEdit = 1027,
        kLeftEdit = 1029,
        kTopEdit = 1031,
        kRightEdit = 1033,
        kBottomEdit = 1035,
    };
    static constexpr const char* kGridFullText = "栏头单元块已被定义完毕！";

    struct Range {
        int low = 1;
        int high = 1;
        bool Fits(int value) const { return value >= low && value <= high; }
    };

    // ---- the page ----

    // Columns whose code divided by 100 is not 0.
    static int ShownColumnCount(const CFormStruct& layout);
    // The two blocks share a cell.
    static bool Overlap(const CTopWordItem& a, const CTopWordItem& b);
    // Caption, "(left,top)" and "(right,bottom)".
    static std::vector<std::string> RowTexts(const CTopWordItem& block);
    // One block per shown column over every head row, as the document builds them.
    static void ApplyDefaults(CVoDoc& doc, CFormStruct& layout);
    static void Delete(CFormStruct& layout, int index);
    // Two lines a block: the caption, then "left,top,right,bottom".
    static std::string ClipboardText(const CFormStruct& layout, const std::vector<int>& indexes);
    // Appends the blocks of a clipboard text unchecked; returns how many (0
    // for a text of an odd number of lines).
    static int Paste(CFormStruct& layout, const std::string& text);

    // ---- the edit dialog ----

    CTopWordEdit(CFormStruct& layout, int index, bool newMode);

    // In new mode: every cell of the grid is covered, so there is nothing to add.
    bool IsGridFull() const { return m_bFull; }
    const CTopWordItem& Initial() const { return m_initial; }
    // With one head row the row edits are fixed.
    bool RowsFixed() const { return m_rows.high <= 1; }

    Range m_columns;
    Range m_rows;

    // The checks of OK in their order; the caption loses its trailing
    // blanks. unchanged: a changed block equals the stored one, nothing to do.
    CLayoutRefusal Validate(CTopWordItem& block, bool& unchanged) const;
    // Appends the block (new) or replaces the one edited.
    void Apply(const CTopWordItem& block);

private:
    CFormStruct& m_layout;
    int m_nIndex;
    bool m_bNew;
    bool m_bFull = false;
    CTopWordItem m_initial;
};
