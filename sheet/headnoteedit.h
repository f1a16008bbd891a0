#pragma once

// What the head and foot page of the document properties changes in a
// working layout: the fields above and below the table, deleting a user's
// field, the document's default fields, copying and pasting fields through
// clipboard format 542, and the field edit dialog (表头表尾属性修改) from
// its first values through its checks to the field it stores.

#include "sheet/formstruct.h"
#include "sheet/layoutrefusal.h"

#include <string>
#include <vector>

class CVoDoc;

class CHeadNoteEdit {
public:
    static constexpr int kClipboardFormat = 542;
    // The position is kept as nColPecent modulo 100 beside the edit length,
    // so it stops at 99.
    static constexpr int kMaxPosition = 99;
    static constexpr int kMaxRow = 15;
    // Controls of the field edit dialog.
    enum : int {
        kRowEdit = 1039,
        kPositionEdit = 1041,
        kLengthEdit = 1045,
        kPromptEdit = 1047,
        kTextEdit = 1048,
    };

    struct Range {
        int low = 0;
        int high = 0;
        bool Fits(int value) const { return value >= low && value <= high; }
    };

    // What the dialog shows and the user changes.
    struct Values {
        std::string prompt;
        std::string text;
        bool foot = false;
        // Shown from 1.
        int row = 1;
        int position = 0;
        int length = 0;
        // Printed in overlay printing (套打).
        bool overlay = true;
    };

    // ---- the page ----

    // Prompt, text, side, row from 1, "%d％" position, edit length, overlay.
    static std::vector<std::string> RowTexts(const CHeadNoteItem& field);
    // The document's own fields cannot be deleted.
    static bool CanDelete(const CFormStruct& layout, int index);
    static void Delete(CFormStruct& layout, int index);
    static void ApplyDefaults(CVoDoc& doc, CFormStruct& layout);
    // Seven lines a field: prompt, text, foot flag, row, nColPecent, overlay flag, system flag.
    static std::string ClipboardText(const CFormStruct& layout, const std::vector<int>& indexes);
    // Appends the fields of a clipboard text unchecked; returns how many (0
    // when the lines are not groups of seven).
    static int Paste(CFormStruct& layout, const std::string& text);

    // ---- the edit dialog, on the field at index (new: appended) ----

    CHeadNoteEdit(CVoDoc& doc, CFormStruct& layout, int index, bool newMode);

    const Values& Initial() const { return m_initial; }
    // A system field keeps its prompt and text; only other fields' lengths are fixed.
    bool TextsEditable() const { return m_bNew || !m_bSystem; }
    bool LengthEditable() const { return !m_bNew && m_bSystem; }

    Range m_row{1, kMaxRow};
    Range m_position{0, kMaxPosition};
    Range m_length{0, 10};

    // The checks of OK in their order; prompt and text lose their trailing blanks.
    CLayoutRefusal Validate(Values& values) const;
    void Apply(const Values& values);

private:
    CFormStruct& m_layout;
    int m_nIndex;
    bool m_bNew;
    bool m_bSystem = false;
    Values m_initial;
};
