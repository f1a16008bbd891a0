#pragma once

// The default layouts of the cash journals' sheets are written as tables:
// a column record and the head and foot fields of a layout.

#include "sheet/formstruct.h"

#include <initializer_list>

struct SheetField {
    int foot;
    int row;
    int position;
    const char* prompt;
    const char* words;
    int inUse = 1;
};

inline CFormulaItem SheetColumn(int code, int fact, int less, int more, const char* text)
{
    CFormulaItem item;
    item.Set(code, fact, less, more, text);
    return item;
}

// The layout's fields become these, none of them a field the document fills.
inline void SetHeadFootFields(CFormStruct& layout, std::initializer_list<SheetField> fields)
{
    layout.m_headNotes.clear();
    for (const SheetField& f : fields) {
        CHeadNoteItem item;
        item.Set(f.foot, f.row, f.position, f.inUse, 0, f.prompt, f.words);
        layout.m_headNotes.push_back(item);
    }
}
