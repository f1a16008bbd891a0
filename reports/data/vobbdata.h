#pragma once

// One report sheet in memory: a grid of rows and columns whose cells hold
// texts, with the formats, lines, sizes, page layout, editing position and
// formula variables of the sheet. Every report passes through it: the report
// document edits one, report files (.LNR, .BSJ) are its archive forms and the
// tables bbInfo to bbInfo7 of the year data file its database form.
//
// Conventions: rows and columns count from 0; a cell is addressed by
// column + row * nColNum in every per-cell array; a grid point (i, j), the
// top-left corner of cell (i, j), by j + i * (nColNum + 1). Lengths on paper
// are tenths of a millimetre, colours 0x00BBGGRR.
//
// A cell text has up to four parts separated by \x01: the master-table text,
// the fetch formula, the audit formula and the sub-table value. A part may
// carry inline font codes (ESC, a letter O/P/Q, a value, FS).

#include "foundation/formulavar.h"
#include "foundation/intpairarray.h"
#include "foundation/strarray.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vo::db {
class Database;
class HeldFile;
}
namespace vo::fw {
class ArchiveReader;
class ArchiveWriter;
} // namespace vo::fw

// Four integers kept together: margins, title areas, a selected block.
struct BbRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const BbRect&) const = default;
};

// Paper width and length.
struct BbSize {
    std::int32_t cx = 0, cy = 0;
    bool operator==(const BbSize&) const = default;
};

// What reading a report file came to. Each but Ok and NotAReport has its
// message (BbReadMessage).
enum class BbReadResult {
    Ok,
    NotAReport,   // an empty file or a name that is neither .LNR nor .BSJ: no message
    NotOurs,      // the magic text is wrong
    Empty,        // a data block of no rows or no columns
    BadFormat,    // truncated, a count out of bounds, a wide-character text
    SizeMismatch, // a data file whose size is not that of the loaded layout
};

// The kind of a report file, by its name's extension in any letter case.
enum class BbFileKind { None, Full, Data };

// What reading only the header of a report file found.
enum class BbHeaderRead {
    Read,       // the header, passwords included, is in the sheet
    None,       // no report file there: no such file, not a plain file, or one that holds no report
    Unreadable, // a file is there whose header, passwords included, cannot be read
};

class CVobbData {
public:
    static constexpr const char* kMagic = "Vobb-> 1.0";
    // No sheet of the system has more rows or columns; files that say
    // otherwise are damaged.
    static constexpr int kMaxRowsCols = 9999;
    // The module number under which reports keep their formula variables.
    static constexpr int kSoft = 3;

    CVobbData();

    // An empty sheet: no rows or columns, one grid point, default page.
    void ResetSheet();

    // Pastes a grid text (rows by LF, cells by TAB, a cell of \x03 left
    // unchanged) from (row, column) on, clipped to the sheet, and returns the
    // text that pasted at the same place restores the old texts.
    std::string PasteText(const std::string& text, int column, int row);
    // The texts of `other` over the smallest block of cells whose texts
    // differ from this sheet's (\x03 for equal cells); "" when none differs.
    std::string GetChangedCellsText(const CVobbData& other, BbRect& block) const;

    // Every field equal, the variables in their order with their owner key.
    bool IsEqual(const CVobbData& other) const;
    // Forgets the current cell, the caret and the selection.
    void ClearEditing();

    // Sizes every format array to the sheet's rows and columns with the
    // values a cell or grid point has when nothing was set.
    void ResetFormats();
    // ResetFormats, every row height and column width 0, and the texts sized
    // to the cells (those there are kept).
    void ResetLayout();
    // Whether every per-cell and per-grid-point array has the sheet's size.
    bool HasConsistentSizes() const;

    // Compares a typed password with the report's, in constant time. An
    // empty report password accepts anything.
    bool CheckWritePassword(std::string_view typed) const;
    bool CheckReadPassword(std::string_view typed) const;

    // ---- report files ----

    static BbFileKind FileKindOf(std::string_view path);
    // Whether a file of another kind written at `path` would replace a report
    // file, by its name or by the name a link there leads to (a file there or
    // not), or anything else no writer of a named file may write
    // (vo::db::ForeignWriteRefusal); then why was shown ("该文件名无效!"
    // under the path for a report file). Writers of other files refuse it.
    static bool RefuseReportFileName(const std::string& path);
    // The same before the write: `judged` is the file the name led to when
    // it was judged, beside which the writer stages its file.
    static bool RefuseReportFileName(const std::string& path, std::string& judged);
    // That message, empty when the path names no report file.
    static std::string ReportFileNameRefusal(const std::string& path);
    // Whether a report window may not write its report file at `path`: a
    // name that cannot be a file (vo::db::UnwritableNameRefusal) or a file
    // the program keeps for itself, by the name or where it leads
    // (vo::db::KeptFileRefusal); then why was shown. Asked before the
    // modify password, which such a name has none of; a report file this
    // user cannot read is left to that check, which names it.
    static bool RefuseOwnFileName(const std::string& path);
    // The message a result shows; empty for Ok and NotAReport.
    static std::string BbReadMessage(BbReadResult result);

    void WriteHeader(vo::fw::ArchiveWriter& ar) const;
    void WriteData(vo::fw::ArchiveWriter& ar) const;
    void WriteFullReport(vo::fw::ArchiveWriter& ar) const;
    // Each reads into the sheet only when it succeeds, showing its message
    // when it does not. A data block must have the size of a loaded layout.
    bool ReadHeader(vo::fw::ArchiveReader& ar);
    bool ReadData(vo::fw::ArchiveReader& ar);
    bool ReadFullReport(vo::fw::ArchiveReader& ar);

    // Reads the bytes of a report file of that kind into the sheet without
    // showing anything; the sheet changes only on Ok.
    BbReadResult ParseFile(std::string_view bytes, BbFileKind kind, bool headerOnly);
    // Reads a report file by its extension (or only its header, whatever the
    // extension); false after its message was shown, or silently for an
    // empty file or another extension. The sheet changes only on success.
    bool LoadFromFile(const std::string& path, bool headerOnly);
    // Reads only the header of the report file at `path`, without a word.
    BbHeaderRead ReadFileHeader(const std::string& path);
    // The bytes SaveToFile writes; empty after the message was shown.
    std::string FileBytes(BbFileKind kind) const;
    // Writes the file beside its target and renames it over it, so a failed
    // save leaves the old file. Refuses other extensions, sheets without
    // rows or columns and texts that GBK cannot hold, with a message.
    bool SaveToFile(const std::string& path) const;
    // The first half of SaveToFile: the file complete on the disk under a
    // fresh sibling name `staged`, held open by `held` (what PutInPlace
    // judges it by), not yet in place; false after its message.
    // `judged`: the real file the name led to when its password was asked,
    // beside which the file is staged (empty: where the name leads now).
    bool StageToFile(const std::string& path, std::string& staged, vo::db::HeldFile& held,
                     const std::string& judged = {}) const;

    // ---- the year data file ----

    // Loads report nNo (and with a path the values of that sub-table); false
    // when the report has no header row. With valuesOnly only the header and
    // the sub-table's values as whole texts. Database errors are thrown.
    bool LoadFromDatabase(int nNo, const std::string& sSubNo, bool valuesOnly, vo::db::Database& db);
    // Writes the whole report under nNo in one transaction (and the values
    // of a sub-table when a path is given), then the variables. False, with
    // the year file unchanged, after a message about a text that does not
    // fit its column; database errors are thrown after the rollback.
    bool SaveToDatabase(int nNo, const std::string& sSubNo, bool raw, vo::db::Database& db);
    // As SaveToDatabase, but writes only the parts that differ from the
    // baseline (all without one); the sub-table's values always.
    bool SaveChangesToDatabase(const CVobbData& baseline, bool hasBaseline, int nNo,
                               const std::string& sSubNo, vo::db::Database& db);
    // Merges the stored values of a sub-table into the cell texts (as part 3,
    // or as whole texts in raw mode) and reads its catalogue row.
    void LoadSubTableValues(int nNo, const std::string& sSubNo, bool raw, vo::db::Database& db);
    // Replaces the stored values of a sub-table and its catalogue row, in one
    // transaction; false after a message when a value does not fit.
    bool SaveSubTableValues(int nNo, const std::string& sSubNo, bool raw, vo::db::Database& db);
    // Replaces the catalogue row (nNo, sSubNo) with the sheet's names.
    bool WriteCatalogRow(int nNo, const std::string& sSubNo, vo::db::Database& db);
    // Fills the sheet with the size and the values of a report named in the
    // database form: year file path, report number, sub-table levels (or,
    // without a path, in `db`). False when the name is of another form, the
    // file cannot be opened or holds no such report.
    bool LoadByReference(const std::string& name, vo::db::Database* db);

    // ---- the sheet ----

    std::string sTableNa; // the table shown: the sub-table's name, else the report's
    std::string srptNo;   // reporting number (上报表号)
    std::string sExtText; // a free text the database form keeps
    std::string sNa;      // report name
    std::string sCopyRight;
    // Edit locks, not protection: they are stored in the clear because the
    // file and exchange formats carry them so. Never shown or logged.
    std::string sWritePsd;
    std::string sReadPsd;
    int nRowNum = 0;
    int nColNum = 0;
    std::vector<std::int32_t> aRowHeight;
    std::vector<std::int32_t> aColWidth;
    CIntPairArray aLineStyle; // per grid point: left edge, top edge
    CIntPairArray aLineColor; // per grid point
    std::vector<std::int32_t> aBackColor;
    CIntPairArray aAlign;     // horizontal, vertical code
    CIntPairArray aSpanFrom;  // first column, first row of the span
    CIntPairArray aSpanTo;    // last column, last row
    CIntPairArray aNumFormat; // least, most decimals; least < 0: as typed
    CStrArray aCellText;
    BbRect rectBound;  // margins
    BbRect rectStatic; // title columns and rows repeated on every page
    BbSize sizePaper;  // in the current orientation
    std::vector<std::int32_t> aColBreak;
    std::vector<std::int32_t> aRowBreak;
    std::int32_t bIsRowFirst = 0; // bit 0 across first; value / 2 nonzero: landscape
    std::int32_t nScrFact = 100;
    std::int32_t nLpFact = 100;
    std::int32_t nCurCol = 0, nCurRow = 0;
    std::int32_t nTextScroll = 0;
    std::int32_t nCaretPos = 0;
    std::int32_t nSelKind = 0;
    std::vector<BbRect> aSelBlocks;
    BbRect rectSel; // anchor column and row, other corner column and row
    std::int32_t nSelFrom = 0, nSelTo = 0;
    CFormulaVarTable varTable;

    int CellCount() const { return nRowNum * nColNum; }
    int GridCount() const { return (nRowNum + 1) * (nColNum + 1); }
};

// Part k (0 to 3) of a cell text; empty when the text has fewer parts.
std::string CellTextPart(std::string_view text, int k);
