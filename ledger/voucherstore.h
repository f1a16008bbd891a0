#pragma once

// The voucher store: voucher heads (CERDIR) and their lines (P0).

namespace vo::db {
class Database;
}

// Fills P0.OPNO of a year file that has just been given the column: the
// opening and carried rows without an operator take the smallest operator
// number other than the administrator's 101, and the lines of every voucher
// take the voucher's maker. With no operator but 101 nothing changes.
void FillEntryOperators(vo::db::Database& db);
