#pragma once

// The ledger's tables in a year data file: accounts, voucher lines and heads,
// voucher classes, entry templates and types, currencies and rates, the
// voucher generator's links, fixed-asset cards and the project and unit
// sub-ledger tables. One check creates them in a new file and brings an
// older file up to the current shape; the application runs it when a year
// file is made (also for a new year, a restore or a layout file) and after
// every login.

namespace vo::db {
class Database;
}

// Creates or upgrades the ledger tables. Each upgrade step asks the user's
// attention once (an information message) and runs in its own transaction,
// and every added column is tested on its own, so a step that failed half
// way is completed at the next login. A refused statement raises the
// database error; the steps before it stay done.
void CheckLedgerSchema(vo::db::Database& db);

// The statements of the project and unit sub-ledger tables PRG, YKDW and PM
// with their indexes, run in order without checks of their own.
void CreateSubLedgerTables(vo::db::Database& db);
