#pragma once

// The cash and bank journals' tables in a year data file: the journal
// accounts XM (the shape of the ledger's SUBT) and the journal rows PX (the
// shape of P0), and the currency tables WBT and WBR of a new file that has
// none yet. One check creates them in a new file and brings an older file up
// to the current shape; the application runs it when a year file is made and
// after every login.

namespace vo::db {
class Database;
}

// Creates or upgrades the journal tables; in an existing file then replaces
// the superseded defaults of the journals' print set-ups and layouts
// (xm::ReplaceSupersededDefaults). Each upgrade runs in its own transaction;
// a refused statement raises the database error and leaves the step undone.
void CheckCashSchema(vo::db::Database& db);
