#pragma once

// The head and foot fields of a sheet page as the views build and fill
// them: the fields marked as cells of the document (bIsSystem) become the
// cells of their head or foot row, placed by their stored place; the other
// fields are free texts, some of which the views fill (unit name, manager,
// operator, current time; the page numbers are the page plan's).

#include "sheet/formstruct.h"
#include "sheet/views/formgrid.h"

#include <string>
#include <vector>

class CHeadFootFields {
public:
    // What the free system fields read, gathered once for a drawing pass.
    struct Values {
        std::string unitName;
        std::string managerName;
        std::string operatorName;
        std::string operatorNo;
        // The year of the open year file.
        int fiscalYear = 0;
        // Today.
        int year = 0;
        int month = 0;
        int day = 0;
    };

    // The place of a field in thousandths of the printable width (its last
    // two digits are percent) and its width in characters (its hundreds).
    static CAreaField PlaceOf(const CHeadNoteItem& field);
    // The cells of each head (or foot) row: the fields of that part marked
    // bIsSystem, in the layout's order; one list per row of `rows`.
    static std::vector<CAreaRowFields> RowCells(const CFormStruct& form, bool foot, int rows);

    // The text of a free field by its name: "主体名" the unit name, "主管名"
    // the manager, "操作员" the operator's name and number, "当前时间" its
    // own text with "#yy", "#mm", "#dd" (today) and "#fy" (the year file's
    // year) written without leading zeros; any other name its own text.
    // Page numbers are not resolved here.
    static std::string SystemText(const std::string& name, const std::string& text, const Values& values);
    static std::string TimeText(const std::string& text, const Values& values);
};
