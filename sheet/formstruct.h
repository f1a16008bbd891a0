#pragma once

// The stored structure of one sheet layout in a year file: its VoFormList
// row, column formulas, column-head blocks and head and foot fields, keyed
// by template number (nFlag) and entry number (nForm).

#include <string>
#include <vector>

namespace vo::db {
class Database;
}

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
};

struct CTopWordItem {
    int nCol1 = 0;
    int nRow1 = 0;
    int nCol2 = 0;
    int nRow2 = 0;
    std::string sWords;
};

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
};

class CFormStruct {
public:
    void SetKey(vo::db::Database* db, int nFlag, int nForm);

    // Reads sFna, nOpen and nTopNum of the key; a leading TAB of the name sets
    // the marker flag. Positive when the row exists, 0 when it does not.
    int ReadListRow();
    int LoadFormulas();
    int LoadTopWords();
    int LoadHeadNotes();
    // The list row, formulas, blocks and fields together; false without a list row.
    bool LoadAll();

    void InsertListRow() const;
    void SaveFormulas() const;
    void SaveTopWords() const;
    void SaveHeadNotes() const;
    // The list row (replacing one of the key), formulas, blocks and fields, in one transaction.
    void SaveAll() const;

    // Deletes the layout from every table that holds part of it, in one transaction.
    static void DeleteForm(int nFlag, int nForm, vo::db::Database& db);

    vo::db::Database* m_pDatabase = nullptr;
    int nFlag = 0;
    int nForm = 0;
    std::string sFna;
    int nOpen = 0;
    int nTopNum = 0;
    int m_nMarker = 0;
    std::vector<CFormulaItem> m_formulas;
    std::vector<CTopWordItem> m_topWords;
    std::vector<CHeadNoteItem> m_headNotes;

private:
    vo::db::Database& Db() const;
};
