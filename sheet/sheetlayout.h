#pragma once

// Default layouts of sheet documents are written as tables:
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
    // 1 for a field the operator types.
    int field = 0;
};

inline CFormulaItem SheetColumn(int code, int fact, int less, int more, const char* text)
{
    CFormulaItem item;
    item.Set(code, fact, less, more, text);
    return item;
}

inline void AddHeadFootField(CFormStruct& layout, const SheetField& f)
{
    CHeadNoteItem item;
    item.Set(f.foot, f.row, f.position, f.inUse, f.field, f.prompt, f.words);
    layout.m_headNotes.push_back(item);
}

// The layout's fields become these.
inline void SetHeadFootFields(CFormStruct& layout, std::initializer_list<SheetField> fields)
{
    layout.m_headNotes.clear();
    for (const SheetField& f : fields)
        AddHeadFootField(layout, f);
}

// The state of a layout column by its code (modulo 100): 1 (always shown)
// for the codes in shown; for those in optional 1 while they are on, else 0
// (hidden); 2 (the operator's choice) for any other.
inline int ColumnStateByCode(const CFormStruct& layout, int column, std::initializer_list<int> shown,
                             std::initializer_list<int> optional = {}, bool optionalOn = false)
{
    const int code = layout.m_formulas.at(static_cast<std::size_t>(column)).nType % 100;
    for (int c : shown)
        if (c == code)
            return 1;
    for (int c : optional)
        if (c == code)
            return optionalOn ? 1 : 0;
    return 2;
}
