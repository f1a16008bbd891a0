#pragma once

// What the column page of the document properties changes in a working
// layout: which columns are shown, deleting a user's column, the document's
// default columns, and the column edit dialog (栏属性修改) from its first
// values through its checks to the record it stores and the place it moves
// the record to. The texts of a column's list row serve the column page and
// the column list of the save-as-text wizard.

#include "sheet/formstruct.h"
#include "sheet/layoutrefusal.h"

#include <string>
#include <vector>

class CVoDoc;

// The scale labels, index = scale exponent + 6 ("百万分之一" .. "百万倍").
const std::vector<std::string>& ScaleLabels();
// The label of a scale exponent; empty outside -6..6.
std::string ScaleLabel(int exponent);

// The texts of a column's row: position (from 1), name, formula, kind, value
// type, alignment, display and edit width, minimum and maximum decimals,
// scale and total kind.
std::vector<std::string> ColumnRowTexts(const CFormulaItem& item, int position);

class CColumnEdit {
public:
    // Controls of the column edit dialog.
    enum : int {
        kOrderEdit = 1010,
        kNameEdit = 1014,
        kFormulaEdit = 1016,
        kKindCombo = 1019,
        kDisplayEdit = 1020,
        kEditWidthEdit = 1022,
        kMinDecimalsEdit = 1024,
        kMaxDecimalsEdit = 1026,
        kScaleCombo = 1028,
        kTotalCombo = 1030,
    };
    enum Align : int { kLeft = 0, kMid = 1, kRight = 2 };

    struct Range {
        int low = 0;
        int high = 0;
        bool Fits(int value) const { return value >= low && value <= high; }
    };

    // What the dialog shows and the user changes.
    struct Values {
        std::string name;
        std::string formula;
        // The index chosen in the kind combo (-1: none).
        int kindIndex = -1;
        // Scale exponent + 6 (-1: none).
        int scaleIndex = -1;
        // 0 none, 1 vertical sum, 2 horizontal computation.
        int totalIndex = 0;
        bool number = true;
        int align = kLeft;
        int order = 1;
        int displayWidth = 10;
        int editWidth = 10;
        int minDecimals = 2;
        int maxDecimals = 2;
    };

    // ---- the column page ----

    // The shown state of every column with an id as the document wants it
    // (ColumnState 1 or 0); the list shows the layout after this.
    static void ApplyListStates(CVoDoc& doc, CFormStruct& layout);
    // The user ticks or clears a column; false (and no change) for a column
    // whose state the document decides.
    static bool SetShown(CVoDoc& doc, CFormStruct& layout, int index, bool shown);
    // Only the user's columns (id 0) may be deleted.
    static bool CanDelete(const CFormStruct& layout, int index);
    // Removes the column; returns the row to select (the same place, or the last row).
    static int Delete(CFormStruct& layout, int index);
    static void ApplyDefaults(CVoDoc& doc, CFormStruct& layout);

    // ---- the edit dialog, on the column at index (new: inserted there) ----

    CColumnEdit(CVoDoc& doc, CFormStruct& layout, int index, bool newMode);

    const Values& Initial() const { return m_initial; }
    bool IsNew() const { return m_bNew; }
    // A fixed column keeps its kind, type and formula.
    bool IsFixed() const { return m_bFixed; }
    // The kinds the kind combo offers.
    std::vector<std::string> KindChoices() const;

    Range m_order;
    Range m_displayWidth;
    Range m_editWidth;
    Range m_minDecimals{0, 4};
    Range m_maxDecimals{0, 4};

    // The decimal bounds follow each other as the user leaves their edits.
    // Returns the maximum's position, raised to the minimum when below it.
    int MinDecimalsLeft(int minDecimals, int maxDecimals);
    void MaxDecimalsLeft(int maxDecimals);

    // The checks of OK, in their order (the name loses its trailing blanks).
    CLayoutRefusal Validate(Values& values) const;
    // Builds the record, inserts or replaces it and moves it to the chosen
    // order; refuses a column text longer than the stored 200 bytes.
    CLayoutRefusal Apply(const Values& values);
    // The column's place after Apply (from 0).
    int NewPosition() const { return m_nNewPosition; }

private:
    CFormStruct& m_layout;
    int m_nIndex;
    bool m_bNew;
    bool m_bFixed = false;
    Values m_initial;
    int m_nNewPosition = 0;
};
