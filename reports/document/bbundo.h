#pragma once

// One undo step of a report and the texts that describe what restores the
// other state: sizes (kind 3), alignments and spans (4), borders and
// backgrounds (5). An encoder compares copies taken before a change with the
// sheet after it; an applier sets what a text names. Replaying a step gives
// the step that goes back again.

#include "foundation/intpairarray.h"

#include <cstdint>
#include <string>
#include <vector>

class CVobbData;

struct CBbUndoRec {
    // The kinds of step.
    static constexpr int kCell = 0;
    static constexpr int kTyping = 1;
    static constexpr int kRange = 2;
    static constexpr int kSizes = 3;
    static constexpr int kCellLayout = 4;
    static constexpr int kBorders = 5;
    static constexpr int kNumberFormat = 6;
    static constexpr int kStructure = 10;
    static constexpr int kCalculation = 102;
    static constexpr int kAudit = 103;

    int caret = 0;
    int column = 0;
    int row = 0;
    int editPart = 0;
    int kind = 0;
    std::string text;
};

// Each encoder empties the text, writes a line for every entry that differs
// from its copy (with the copy's value), sets the kind and says whether it
// wrote any.
bool EncodeSizes(const CVobbData& s, const std::vector<std::int32_t>& widths,
                 const std::vector<std::int32_t>& heights, CBbUndoRec& rec);
void ApplySizes(CVobbData& s, const CBbUndoRec& rec);
bool EncodeCellLayout(const CVobbData& s, const CIntPairArray& align, const CIntPairArray& spanFrom,
                      const CIntPairArray& spanTo, CBbUndoRec& rec);
void ApplyCellLayout(CVobbData& s, const CBbUndoRec& rec);
bool EncodeBorders(const CVobbData& s, const CIntPairArray& styles, const CIntPairArray& colors,
                   const std::vector<std::int32_t>& backgrounds, CBbUndoRec& rec);
void ApplyBorders(CVobbData& s, const CBbUndoRec& rec);

// Whether a pasted undo text changes no cell (every cell \x03).
bool IsUnchangedGrid(const std::string& text);
