#pragma once

// Entry types (分录类型, table Flxz): a kind of accounting entry named by the
// account patterns of its debit and its credit side, with a rule for the
// entry itself and one for its reverse. Every voucher is tested against all
// types: saving warns and review refuses when one is broken.
//
// An account pattern is a code that may hold "?" (one character) and "*"
// (any run); it also covers the sub-accounts of what it names, so a line
// matches pattern p when its account matches p or p + "-*". Patterns of a
// side are separated by ";".

#include "ledger/vouchers/voucher.h"

#include <string>
#include <vector>

namespace vo::db {
class Database;
}

class CFlxzRec {
public:
    // Use0 (the entry) and Use1 (the reverse entry): 0 禁止使用 (a voucher
    // must not hold it), 1 分录取数 (it may, as long as its amount can be
    // told apart); Use1 also 2 不指定 (not tested).
    enum Rule { kForbidden = 0, kFetch = 1, kUnspecified = 2 };

    std::string KNO; // four digits, unique (顺序码)
    std::string NA;
    std::string KNOJ; // debit patterns
    std::string KNOD; // credit patterns
    int Use0 = kFetch;
    int Use1 = kFetch;

    void Clear() { *this = CFlxzRec(); }
    bool operator==(const CFlxzRec&) const = default;

    // Fills the record from the row of the code; false when there is none.
    bool Load(const std::string& code, vo::db::Database& db);
    // Inserts the record; a code in use is refused with "该顺序码已被使用！"
    // (shown), nothing changed.
    bool Insert(vo::db::Database& db);
    // Replaces the row of the old code by the record (the code may change);
    // a new code in use is refused with "目标顺序码已存在！", an old code
    // no longer stored with "该记录已被另一个程序或窗口删除！" (shown).
    bool Update(const std::string& oldCode, vo::db::Database& db);

    // One voucher's lines as an entry sees them: on each side (0 debit, 1
    // credit) whether lines of the entry's accounts stand there, with their
    // sum in fen, and whether other lines do. The entry types and the
    // ledger's correspondence functions measure entries alike.
    struct Sides {
        bool matched[2] = {false, false};
        bool unmatched[2] = {false, false};
        long long matchedFen[2] = {0, 0};

        // Lines of |MY| below 0.00001 say nothing of the voucher.
        void Add(bool debit, bool matched, double my);
        // 0: a side without a matched line; 2: other lines on both sides, so
        // the entry's amount cannot be told apart; else 1 with the amount:
        // the matched debit sum when the debit side has other lines, else
        // the matched credit sum.
        int Amount(long long& fen) const;
    };

    // How the lines hold the entry with debit patterns a and credit patterns
    // b, as Sides::Amount tells (the amount in yuan).
    static int MatchLines(const std::string& a, const std::string& b, const CVoucherLineArray& lines,
                          double& amount);
    // Whether the lines break this type: they hold its entry although it is
    // forbidden, or mixed with other lines on both sides; the same for the
    // reverse entry unless its rule is 不指定.
    bool IsBrokenBy(const CVoucherLineArray& lines) const;
    // True when the lines break no type; else false with the first broken
    // type copied into this record.
    bool CheckVoucher(const CVoucherLineArray& lines, vo::db::Database& db);
};
using CFlxzArray = std::vector<CFlxzRec>;

// Whether an account code matches one of the ";"-separated patterns, a
// pattern also covering the sub-accounts of what it names.
bool AccountMatchesPatterns(const std::string& account, const std::string& patterns);

// The code proposed for a new type: the highest plus one, four digits.
std::string NextFlxzCode(vo::db::Database& db);
// Appends the types in code order; where is a whole Where clause written by
// code (its values bound to its ? marks) or empty. Returns the array's size.
int LoadFlxzList(CFlxzArray& types, vo::db::Database& db, const std::string& where = {},
                 const std::vector<std::string>& params = {});
bool DeleteFlxz(const std::string& code, vo::db::Database& db);
// True when no two types that allow their entry (rule 1) cover one another;
// false with the indexes of the first such pair.
bool CheckFlxzOverlap(const CFlxzArray& types, int& first, int& second);
// 0 when every pattern of the pair a (debit, credit) is met by a pattern of
// the pair b on the same side, else 1.
int FlxzPatternsCovered(const std::string& aDebit, const std::string& aCredit, const std::string& bDebit,
                        const std::string& bCredit);
