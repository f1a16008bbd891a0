#pragma once

// What the report's formatting and page-setup dialogs check before they
// close, and the page layout they edit as a copy of the sheet's. Each check
// gives the first failure's message and the control to put the focus on.

#include "reports/data/vobbdata.h"

#include <string>
#include <vector>

struct CBbCheck {
    std::string message;
    int field = 0;
    bool Ok() const { return message.empty(); }
};

// Rows and columns (dialog 825): positions from 0, counts to insert or delete.
CBbCheck CheckRowColOp(bool insert, int rowCount, int columnCount, int startRow, int startColumn, int rows,
                       int columns);

// Row heights and column widths (dialog 829), sizes in tenths of a millimetre.
struct CBbSizeChoice {
    BbRect rect;          // first and last column, first and last row, from 0
    int width = 0, height = 0;
    bool setWidth = false, setHeight = false;
};
CBbCheck CheckRowColSizes(const CBbSizeChoice& c, int rowCount, int columnCount);

// The number format's decimals (dialog 833): whether an up-down step is
// allowed (least: up to the most and at most 6, down to 0; most: up to 6,
// down to the least).
bool BbDecimalStepAllowed(bool least, bool up, int leastValue, int mostValue);

// The page layout as dialog 831 edits it: paper in the orientation shown.
struct CBbPageSetup {
    bool acrossFirst = false;
    bool landscape = false;
    std::vector<std::int32_t> rowBreaks, columnBreaks;
    BbRect margins;  // left, top, right, bottom
    BbRect fixed;    // left columns, top rows, right columns, bottom rows
    BbSize paper;    // width and length as shown
    int scale = 100;
    int rows = 0, columns = 0;
};
CBbPageSetup PageSetupOf(const CVobbData& s);
// Stores the layout (paper upright again); whether anything changed.
bool StorePageSetup(CVobbData& s, const CBbPageSetup& p);
CBbCheck CheckPageSetup(const CBbPageSetup& p);
