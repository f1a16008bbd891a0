#pragma once

// The stored layout of one sheet in a year file: its VoFormList row (title,
// listed flag, column-head row count), column records, column-head blocks
// and head and foot fields, keyed by template number (nFlag) and layout
// number (nForm; a document's entry number).

#include <span>
#include <string>
#include <vector>

namespace vo::db {
class Database;
}

// One column: its code (id modulo 100, plus 100 when shown), display width
// x 100 + edit width, minimum and maximum decimals and its column text.
struct CFormulaItem {
    int nType = 0;
    int nFact = 0;
    int nLess = 0;
    int nMore = 0;
    std::string sFormula;
    void Set(int type, int fact, int less, int more, const std::string& formula)
    {
        nType = type;
        nFact = fact;
        nLess = less;
        nMore = more;
        sFormula = formula;
    }
    bool operator==(const CFormulaItem&) const = default;
};

// A block of the column head over shown columns nCol1..nCol2 and head rows
// nRow1..nRow2 (from 1).
struct CTopWordItem {
    int nCol1 = 0;
    int nRow1 = 0;
    int nCol2 = 0;
    int nRow2 = 0;
    std::string sWords;
    bool operator==(const CTopWordItem&) const = default;
};

// A head (bIsTail 0) or foot field: row, edit length x 100 + position in
// percent, printed in overlay printing, filled by the document (bIsSystem),
// its prompt and its text.
struct CHeadNoteItem {
    int bIsTail = 0;
    int nRow = 0;
    int nColPecent = 0;
    int bIsUse = 0;
    int bIsSystem = 0;
    std::string sNote;
    std::string sWords;
    void Set(int isTail, int row, int colPercent, int isUse, int isSystem, const std::string& note,
             const std::string& words)
    {
        bIsTail = isTail;
        nRow = row;
        nColPecent = colPercent;
        bIsUse = isUse;
        bIsSystem = isSystem;
        sNote = note;
        sWords = words;
    }
    bool operator==(const CHeadNoteItem&) const = default;
};

using CFormulaArray = std::vector<CFormulaItem>;
using CTopWordArray = std::vector<CTopWordItem>;
using CHeadNoteArray = std::vector<CHeadNoteItem>;

// The parts of a column text "caption/type/alignment/<total><kind>/scale/formula".
struct CColumnSpec {
    std::string sCaption;
    std::string sType = "MDBSTRING";
    std::string sAlign = "LEFT";
    // 0 fixed, 1 formula, 2 computed.
    int nKind = 0;
    std::string sFormula;
    // The power of ten the figures are shown in (-6 to 6).
    int nScale = 0;
    // 0 none, 1 vertical sum, 2 horizontal computation; numeric columns only.
    int nTotal = 1;
    bool operator==(const CColumnSpec&) const = default;
};

class CFormStruct {
public:
    CFormStruct() = default;
    CFormStruct(vo::db::Database* db, int flag, int form) { SetKey(db, flag, form); }
    void SetKey(vo::db::Database* db, int flag, int form);

    // Every field and record; the database is not compared.
    bool operator==(const CFormStruct& other) const;

    // Reads the title, nOpen and nTopNum of the key; a leading tab of the
    // stored title is the page-sum flag. 1 when the row exists, else 0 (the
    // fields then empty).
    int ReadListRow();
    int LoadFormulas();
    // A column as LoadFormulas reads it: nType, nFact, nLess, nMore and
    // sFormula from column `first` of a row on.
    template <class Row> static CFormulaItem FormulaOf(const Row& row, int first)
    {
        CFormulaItem item;
        item.Set(static_cast<int>(row.GetLong(first)), static_cast<int>(row.GetLong(first + 1)),
                 static_cast<int>(row.GetLong(first + 2)), static_cast<int>(row.GetLong(first + 3)),
                 row.GetText(first + 4));
        return item;
    }
    int LoadTopWords();
    int LoadHeadNotes();
    // The list row, columns, blocks and fields together; false without a list row.
    bool LoadAll();

    void InsertListRow() const;
    // Each replaces the layout's rows of its table, in one transaction.
    void SaveFormulas() const;
    // SaveFormulas of each layout into db, in one transaction, with the rows
    // those in turn leave. The table has no index on the key: the columns of
    // many layouts go by one delete, not a walk of the table a layout.
    static void SaveFormulas(vo::db::Database& db, std::span<const CFormStruct> layouts);
    void SaveTopWords() const;
    void SaveHeadNotes() const;
    // The list row (replacing one of the key), columns, blocks and fields, in
    // one transaction: a failure leaves the stored layout as it was.
    void SaveAll() const;

    // One more than the highest row of the head (foot) fields, counting only
    // fields printed in overlay printing unless all is set; 0 without fields.
    int GetHeadFootRowCount(bool foot, bool all) const;

    // Layouts chosen by template number alone: makes sure exactly one layout
    // of nFlag is the open one (nOpen 1) and takes its number; with none
    // stored this layout is stored as number 0.
    void SelectOpenForm();
    // SelectOpenForm, then ReadListRow.
    int OpenCurrent();

    // Deletes the layout and its page, font and width settings, in one transaction.
    static void DeleteForm(int nFlag, int nForm, vo::db::Database& db);
    // Deletes layout nForm of this template and moves every later layout, with
    // its settings, one number down; in one transaction.
    void RenumberAfterDelete(int form);
    // Copies layout (nFlag, nForm) with its settings into another (or the
    // same) year file as number nTarget, replacing what stood there; in one
    // transaction of the target. False when the source has no such layout.
    static bool CopyForm(vo::db::Database& from, int nFlag, int nForm, vo::db::Database& to, int nTarget);

    // The column text of a record and back. Formatting a formula or computed
    // column drops the record's column id.
    static CColumnSpec ParseColumnSpec(const CFormulaItem& item);
    static void FormatColumnSpec(const CColumnSpec& spec, CFormulaItem& item);
    // The caption: the column text up to its first "/".
    static std::string CaptionOf(const CFormulaItem& item);
    // A value type of numbers ("NUMBER" and the types beginning with it).
    static bool IsNumberType(const std::string& type) { return type.compare(0, 6, "NUMBER") == 0; }

    vo::db::Database* m_pDatabase = nullptr;
    int nFlag = 0;
    int nForm = 0;
    // The title (标题名称).
    std::string sFna;
    int nOpen = 0;
    // Rows of the column head.
    int nTopNum = 0;
    // The page-sum flag: printed totals cover the rows of each page.
    int m_nMarker = 0;
    CFormulaArray m_formulas;
    CTopWordArray m_topWords;
    CHeadNoteArray m_headNotes;

private:
    vo::db::Database& Db() const;
};
