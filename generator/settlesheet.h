#pragma once

// The settlement sheets of the linked data set: a head row of
// MoneySheetDir and its lines in MoneySheet (which repeats the head's
// columns on every line). Read only.

#include <string>
#include <vector>

namespace vo::db {
class Database;
}

struct CSettleHeadRec {
    std::string Yw, JTT, JT, JNo, FNo, Op2, TT, Cer, Op3;
    void Clear() { *this = CSettleHeadRec(); }
};
using CSettleHeadArray = std::vector<CSettleHeadRec>;

struct CSettleLineRec {
    std::string FNo; // partner
    std::string KNo; // money account
    std::string PY, PTT, PT, GNo;
    int F = 0;
    double My = 0;
    void Clear() { *this = CSettleLineRec(); }
};
using CSettleLineArray = std::vector<CSettleLineRec>;

// Above 0 when the sheet exists; the head filled from the first row.
int LoadSettleSheetHead(int kind, const std::string& number, CSettleHeadRec& head, vo::db::Database& db);
// The heads of the kind in JNo order (the array emptied first). The suffix
// is a run of conditions written by code, each beginning with " And ", its
// values bound to its ? marks.
int LoadSettleSheetHeads(int kind, const std::string& suffix, const std::vector<std::string>& suffixValues,
                         CSettleHeadArray& heads, vo::db::Database& db);
// The sheet's lines in GNo order (the array emptied first); the head holds
// the head columns of the last line. Returns the number of lines.
int LoadSettleSheet(int kind, const std::string& number, CSettleHeadRec& head, CSettleLineArray& lines,
                    vo::db::Database& db);
