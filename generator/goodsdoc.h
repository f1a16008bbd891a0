#pragma once

// The inventory documents of the linked data set as the generator reads
// them: a head row of GdDir (CGoodsDocRec) and its lines in P3
// (CGenDocLine). Nothing here writes.

#include <string>
#include <vector>

namespace vo::db {
class Database;
}

struct CGoodsDocRec {
    std::string Yw, GNo, PTT, PT, TT, T, Cer, STT, ST, SCer, DPY, DNo, FNo, Op0, Op1, Op2, Op3;
    std::vector<std::string> notes;

    // Empties every text; the notes keep their number.
    void Clear();
};
using CGoodsDocArray = std::vector<CGoodsDocRec>;

struct CGenDocLine {
    std::string CNo; // warehouse
    std::string KNo; // item
    std::string FNO; // partner or unit of the line
    std::string MRY; // summary
    double Nu = 0;
    int F = 0; // +1 or -1
    double My = 0;
    double Mym = 0;
    double MyPercent = 0;
    double Mys = 0;
    double Tax = 0;

    void Clear() { *this = CGenDocLine(); }
};
using CGenDocLineArray = std::vector<CGenDocLine>;

// The number of note columns of a document type (Cs=5, CsN=40+type), 0 when
// missing or negative.
int DocNoteCount(int type, vo::db::Database& db);
// True when the document exists; the head is cleared and filled.
bool LoadDocRec(int type, const std::string& number, CGoodsDocRec& head, vo::db::Database& db);
// Appends the heads of the type in GNo order. The suffix is a run of
// conditions written by code, each beginning with " And ", its values bound
// to its ? marks.
int LoadDocList(int type, const std::string& suffix, const std::vector<std::string>& suffixValues,
                CGoodsDocArray& heads, vo::db::Database& db);
// The captions of the type's notes, "未定义" for each one missing.
int GetDocNoteCaptions(const std::string& type, std::vector<std::string>& captions, vo::db::Database& db);
// Appends the P3 lines of the document in Rn order.
int LoadDocLines(int type, const std::string& number, CGenDocLineArray& lines, vo::db::Database& db);
