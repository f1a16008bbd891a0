#pragma once

// Builds linked inventory data sets for tests, benchmarks and trying the
// generator in the running program: a file "<year>.CHD" holding the tables
// and columns the generator reads and writes (document heads and lines,
// settlement sheets, the four directories, operators, SysCsTab rows for
// options, calendar, note captions and cost sheets), from a small
// description or in bulk; and the year file's side (accounts, links, the
// data-file path and the kind in use).

#include <iosfwd>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vo::db {
class Database;
}

namespace genfix {

struct DocLine {
    std::string cno, kno, fno, mry;
    int f = 1;
    double nu = 1, my = 0, mys = 0, tax = 0;
};

struct Doc {
    int yw = 0;
    std::string gno, ptt = "01", pt, fno, op0 = "102", op1 = "102";
    std::string tt, cer, stt, scer; // voucher references, empty while none
    bool nullRefs = false;          // the references Null instead of empty
    std::vector<std::string> notes;
    std::vector<DocLine> lines;
};

struct SettleLine {
    std::string kno, gno;
    int f = 1;
    double my = 0;
};

struct Settle {
    int yw = 0;
    std::string jno, jtt = "01", jt, fno, op2 = "102";
    std::string tt, cer;
    bool nullRefs = false;
    std::vector<SettleLine> lines;
};

struct CodeName {
    std::string code, name;
};

struct Partner {
    int yw = 0; // 0 suppliers, 1 customers, 2 retail outlets, 3 using units
    std::string code, name;
    bool group = false;
};

// A cost row of P3 (documents of types 1 to 4 summed by month).
struct CostRow {
    int yw = 1;
    std::string ptt = "01", kno, cno, fno;
    int f = 1;
    double my = 0, mys = 0;
};

struct LinkedSet {
    int year = 2024;
    std::vector<CodeName> warehouses;
    std::vector<CodeName> items;
    std::vector<Partner> partners;
    std::vector<CodeName> moneyAccounts;
    std::vector<CodeName> operators{{"102", "张三"}, {"103", "李四"}};
    std::vector<std::pair<int, std::string>> options; // Cs=1 rows: option, value
    std::string ledgerPattern;                        // Cs=0 CsN=0, none when empty
    std::vector<std::pair<int, int>> noteCounts;      // Cs=5 rows: CsN, count
    std::vector<std::pair<int, std::vector<std::string>>> captions; // Cs and its texts
    std::vector<std::pair<std::string, std::string>> costSheets;    // month "01", CsNa (CsVal "102")
    std::vector<Doc> docs;
    std::vector<Settle> settles;
    std::vector<CostRow> costRows;
    bool withCalendar = true;
};

// Makes the linked data set's tables in an empty database.
void CreateLinkedTables(vo::db::Database& db);
// Fills the tables from the description, in one transaction.
void FillLinkedSet(vo::db::Database& db, const LinkedSet& set);
// "<folder>/<year>.CHD", where the program looks for the year's data set.
std::string LinkedFilePath(const std::string& folder, int year);
// Writes "<folder>/<year>.CHD" (the name given instead when not empty);
// returns its path. Refuses to write over a file unless told to replace it.
std::string WriteLinkedFile(const std::string& folder, const LinkedSet& set, const std::string& name = {},
                            bool replace = false);

// A small set: two warehouses, items 01 (with 01-01, 01-02) and 02,
// partners of every kind, two money accounts, purchase, sale, stock-loss
// documents, two settlement sheets and cost rows of January.
LinkedSet SampleSet(int year);
// A month of purchase documents in bulk: documents of linesPerDoc lines
// over the given numbers of items and warehouses.
LinkedSet BulkPurchases(int year, int documents, int linesPerDoc, int items, int warehouses);

// The side of a fresh test year file for SampleSet: the accounts missing,
// the links not yet there, the kind in use (9131, left when below 0) and the
// data-file path (9130, left when empty). Needs the ledger's tables; one
// transaction.
void PrepareYearFile(vo::db::Database& year, int kindInUse, const std::string& dataFilePath = {});

// The same for a user's year file, through the program's own checks: a
// sample account the chart lacks stands for the user's account of the same
// name and level where there is one, else it is added as the chart adds it
// (not as the first sub-account of an account with lines, which would take
// them over); a sample link is added only to a link type that has no link
// of the user's, and the kind in use is set when kindInUse is 0 or more.
// A link names a lowest-level account: where the user's account has
// sub-accounts, the first by code that the link type may take. Nothing is
// removed. Returns what was done and left, one line each; notLinked gets
// the lines of the sample links that could not be joined, with why.
std::vector<std::string> LinkSampleSet(vo::db::Database& year, vo::db::Database& linked, int kindInUse,
                                       std::vector<std::string>* notLinked = nullptr);

// The command line of vorn-linked-fixture, without the program's name:
// [--link] [--replace] YEARFILE [KIND [DOCUMENTS LINES]], or --help for the
// usage (on out, exit code 0). Writes the data set beside the year file (an
// existing one only with --replace; --link links an existing one as it is)
// and links it with --link, holding the year file as a login does; a year
// file another program holds is refused with the words the program's second
// run is told. Reports go to out, failures and the usage of a wrong command
// line to err, in the program's language; returns the exit code (2 for a
// wrong command line).
int RunFixtureTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

} // namespace genfix
