#pragma once

// Sums of book rows: the voucher lines of the ledger (P0), the journal rows
// of the cash and bank journals (PX) and the sub-ledger lines (PM), which
// share one row shape. Amounts stay DOUBLE in the files but are summed here
// exactly: every MY rounds half away from zero to the fen and every NU
// (quantity or foreign amount) to 1/10000, and the whole units add as 64-bit
// integers, so a balance, a turnover or a comparison of debit and credit
// never drifts however many rows it takes. The rounding and the adding run
// inside the database engine (FenOf, UnitsOf), so a sum over a year of
// lines reads back a few rows, not every line.

#include "foundation/fenbounds.h"
#include "foundation/vosql.h"

#include <string>
#include <utility>
#include <vector>

namespace vo::db {
class Database;
}

namespace zw {

// Decimals of NU kept in sums and stored balances.
inline constexpr int kQuantityDecimals = 4;
inline constexpr double kUnitsPerQuantity = 10000.0;

struct CBookTotals {
    long long debitFen = 0;  // MY of the debit rows (F = 1)
    long long creditFen = 0; // MY of the credit rows (F = -1)
    long long netFen = 0;    // F x MY of every row: the balance, debit positive
    long long debitUnits = 0;
    long long creditUnits = 0;
    long long netUnits = 0;

    // Adds one row of direction f. A total that would not fit in 64 bits
    // raises CSumOverflow (foundation/fenbounds.h), here and below.
    void Add(long long f, double my, double nu);
    // Adds the sums of the rows of direction f, already in fen and units.
    // Inline: a scan of the books adds every line it reads.
    void AddSums(long long f, long long fen, long long units)
    {
        if (f == 1) {
            AddOrThrow(debitFen, fen);
            AddOrThrow(debitUnits, units);
        } else if (f == -1) {
            AddOrThrow(creditFen, fen);
            AddOrThrow(creditUnits, units);
        }
        AddOrThrow(netFen, fen, f);
        AddOrThrow(netUnits, units, f);
    }
    CBookTotals& operator+=(const CBookTotals& other);
    bool operator==(const CBookTotals&) const = default;
};

// The side a book row stands on by its stored direction F: its sign. A
// damaged F (5, say) is a debit like 1, never five times its amount.
inline long long RowSide(double f)
{
    return f > 0 ? 1 : f < 0 ? -1 : 0;
}

// SQL of an amount in whole fen and of a quantity in whole units, as
// integers the engine sums exactly: Sum(F*FenOf("MY")).
std::string FenOf(const std::string& amount);
std::string UnitsOf(const std::string& quantity);

// Quantities back as numbers.
inline double UnitsToQuantity(long long units)
{
    return static_cast<double>(units) / kUnitsPerQuantity;
}

// The number a sheet cell shows, read back: "," groups are dropped; a text
// that is no number reads as 0.
double FigureValue(const std::string& figure);

// The whole fen of an amount figure of a book line. A figure past the bound
// of amounts (a sum the book shows as the sum sentence) holds its fen no
// longer exactly: reading it back raises CSumOverflow.
long long FigureFen(double yuan);

// The text of an amount figure of a book line: its fen as FenPlainText
// writes them with at least minDecimals decimals, or the sum sentence in
// place of a figure that is no amount.
std::string AmountFigureText(double yuan, int minDecimals = 0);

// The totals of the rows of `table` that `where` selects; an empty condition
// takes every row. The condition is SQL written by code with its values bound.
CBookTotals SumBookRows(vo::db::Database& db, const std::string& table, const CVoSql& where);

// The same per key: the rows grouped by the values of the key columns,
// right-trimmed and joined by "\", in text order of the keys.
std::vector<std::pair<std::string, CBookTotals>> SumBookRowsByKey(vo::db::Database& db,
                                                                  const std::string& table,
                                                                  const std::vector<std::string>& keyColumns,
                                                                  const CVoSql& where);

} // namespace zw
