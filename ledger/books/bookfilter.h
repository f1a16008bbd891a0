#pragma once

// What the account books and the balance table take from the user's choices,
// checked before it reaches SQL: lists of account codes and patterns, single
// account codes and business months. Every value is bound to the statement;
// a text outside these forms is refused with CBookFilterError, whose text is
// the message to show.

#include "foundation/vosql.h"

#include <stdexcept>
#include <string>
#include <vector>

class CBookFilterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The items of a code list: codes and patterns of digits, "-", "*" and "?"
// separated by ";" (empty items are passed over). A list without an item or
// with any other character is refused.
std::vector<std::string> SplitAccountList(const std::string& list);

// A table name the books read (P0, PX, PM): the callers name it in code, so
// anything but a plain name is a caller's fault, refused before it reaches SQL.
const std::string& CheckBookTable(const std::string& table);

// A code of the chart: digits in levels joined by "-", no level beginning
// with 0 (CheckCodeSeparators). Refused otherwise.
void CheckAccountCode(const std::string& code);

// A business month "1" to "12" (one or two digits) as two digits; refused
// with the query dialog's text for the first or the last month otherwise.
std::string CheckMonthText(const std::string& month, bool last);

// "Val(TT)>=? And Val(TT)<=?" over the business months first to last (two
// digits each, as CheckMonthText gives them). Months compare as numbers, and
// so the accounts of a book, not its months, choose the index: a book reads
// the rows of a few accounts in every month, not every row of some months.
CVoSql MonthsBetween(const std::string& first, const std::string& last);

// Bounds of the code column that hold every code the items select with
// their descendants: a range the index of the code serves, put before the
// exact test. False when an item begins with a wildcard (no bound).
bool CodeListRange(const std::vector<std::string>& items, std::string& low, std::string& high);

// "(KNO>=? And KNO<? And (KNO=? Or KNO Like ?))": the account of the code and
// every account below it, on the column given.
CVoSql AccountAndBelow(const std::string& column, const std::string& code);

// The SQL text of the code column cut after the level just below the
// account (an empty account: after the top level): the code of the
// next-level account a row belongs to. Only the account's length enters
// the text.
std::string NextLevelCodeOf(const std::string& column, const std::string& account);
