// The sub-ledger book queries against the fastest plain SQLite for the same
// figures, on a year file of 1,000,000 sub-ledger lines (PM): 300 accounts
// kept by project and unit, two project types of three levels (3,150
// subjects each), 300 units, twelve months, reviewed and unreviewed lines,
// own and reported-in lines:
//   - the balance table's sums per sub-item of a busy account, by first
//     project, second project and unit (SumPmByDimension);
//   - the detail book of a busy selection (the floor makes the book's lines
//     from one range of the covering index, sorted, balanced and totalled
//     in C++) and its multi-column book;
//   - the detail table's aggregation of the year (AggregatePmFigures; the
//     floor reads the lines from the covering index and sums them in C++);
//   - the opening of the detail table by first project (two levels) and
//     unit, with five figure columns: its rows and figures as the document
//     makes them when its template opens (63,225 rows on the full year;
//     the floor reads the lines once and sums them in C++, up to the first
//     level; its time is printed beside the mark of a second, which does
//     not decide the exit status: a loaded machine can hold the floor
//     itself above it). The
//     goals hold for the full year: on small years the document's own work
//     per row outweighs the lines read.
// Where ours reads its lines inside one aggregate of the engine (the sums
// by sub-item and the detail table's opening), so does the floor: the
// bench's statement wrapped in one aggregate registered on the plain
// connection, the per-line work in its step function; the same statement
// stepped line by line is timed beside it and printed, deciding nothing.
// Rounds alternate the sides; both results are compared before any time is
// printed; the figure is the median of the per-round ratios (ours / plain).
//
//   bench_subledger_books_bench [--benchmark_...]
//   VORN_BENCH_LINES (default 1000000), VORN_BENCH_DIR (default /tmp/vorn_bench_data)
// Peak memory of the process after the first opening of the detail table
// (the first case, before its floor's first run): goal under 150 MiB.

#include "bench/bookyear.h"
#include "bench/paired.h"
#include "bench/plainscan.h"
#include "foundation/caculate.h"
#include "foundation/strhelp.h"
#include "ledger/accounts/zwsubt.h"
#include "ledger/ledgerschema.h"
#include "platform/db/database.h"
#include "platform/db/jetfunctions.h"
#include "sheet/formstruct.h"
#include "subledger/books/pmbooks.h"
#include "subledger/books/ykrptdoc.h"
#include "subledger/ykcodestructure.h"
#include "tests/ledger/book_docs.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

namespace {

using benchbooks::Check;

constexpr int kAccounts = 300, kUnits = 300, kTop = 15, kSecond = 14, kThird = 14;
const char* const kBusy = "6601-101";

std::string Two(int n)
{
    return (n < 10 ? "0" : "") + std::to_string(n);
}
std::string Three(int n)
{
    return std::string(n < 10 ? "00" : n < 100 ? "0" : "") + std::to_string(n);
}

// Every subject code of a type, all three levels (2 digits each).
std::vector<std::string> Subjects(int type)
{
    std::vector<std::string> codes;
    for (int a = 1; a <= kTop; ++a) {
        codes.push_back(std::to_string(type) + Two(a));
        for (int b = 1; b <= kSecond; ++b) {
            codes.push_back(std::to_string(type) + Two(a) + Two(b));
            for (int c = 1; c <= kThird; ++c)
                codes.push_back(std::to_string(type) + Two(a) + Two(b) + Two(c));
        }
    }
    return codes;
}

void MakeYearFile(const std::string& path, long lines)
{
    sqlite3* db = benchbooks::MakeEmptyYearFile(path);
    Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    auto exec = [&](const std::string& sql) { Check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db); };
    exec("INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) VALUES('6601','管理费用',5,'0','0','','0',1,0,'','','')");
    for (int i = 1; i <= kAccounts; ++i)
        exec("INSERT INTO SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) VALUES('6601-" + std::to_string(100 + i) + "','费用" +
             std::to_string(i) + "',5,'a','0','','0'," + (i % 7 ? "1" : "-1") + ",0,'3','4','1')");
    for (int type : {3, 4})
        for (const std::string& code : Subjects(type))
            exec("INSERT INTO PRG(KNO,NA,UN) VALUES('" + code + "','项目" + code + "','件')");
    for (int u = 1; u <= kUnits; ++u)
        exec("INSERT INTO YKDW(KNO,NA,Path) VALUES('" + Three(u) + "','单位" + std::to_string(u) + "','')");
    sqlite3_stmt* ins = nullptr;
    Check(sqlite3_prepare_v2(db,
                             "INSERT INTO PM(T,CER,RN,MRY,KNO,KNO0,KNO1,DW,F,MY,NU,MK,TT,OPNO,LY,bz,JC) "
                             "VALUES(?,?,?,'报销差旅费（张三）',?,?,?,?,?,?,?,?,?,'102','0',?,?)",
                             -1, &ins, nullptr),
          db);
    const std::vector<std::string> p0 = Subjects(3), p1 = Subjects(4);
    std::vector<std::string> leaves0, leaves1;
    for (const auto& c : p0)
        if (c.size() == 7)
            leaves0.push_back(c);
    for (const auto& c : p1)
        if (c.size() == 7)
            leaves1.push_back(c);
    unsigned long long seed = 42;
    auto next = [&seed] {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return seed >> 33;
    };
    for (long i = 0; i < lines; ++i) {
        const int month = 1 + static_cast<int>(i * 12 / lines);
        const bool opening = i % 97 == 0;
        const std::string tt = Two(month), t = "2024" + tt + Two(1 + static_cast<int>(next() % 28));
        const std::string cer = opening ? "" : std::string(4 - std::to_string(i / 4 % 9999 + 1).size(), '0') +
                                                   std::to_string(i / 4 % 9999 + 1);
        const std::string account = i % 5 == 0 ? std::string(kBusy) : "6601-" + std::to_string(101 + static_cast<int>(next() % kAccounts));
        const std::string& k0 = leaves0[next() % leaves0.size()];
        const std::string& k1 = leaves1[next() % leaves1.size()];
        const std::string dw = Three(1 + static_cast<int>(next() % kUnits));
        const long long f = next() % 3 ? 1 : -1;
        const double my = static_cast<double>(100 + next() % 999900) / 100.0;
        const double nu = static_cast<double>(next() % 50000) / 10000.0;
        const std::string mk = next() % 10 ? "4" : "0", jc = next() % 20 ? "0" : "1",
                          bz = std::to_string(next() % 3);
        sqlite3_bind_text(ins, 1, t.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 2, cer.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(ins, 3, i % 4 + 1);
        sqlite3_bind_text(ins, 4, account.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 5, k0.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 6, k1.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 7, dw.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(ins, 8, f);
        sqlite3_bind_double(ins, 9, my);
        sqlite3_bind_double(ins, 10, nu);
        sqlite3_bind_text(ins, 11, mk.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 12, tt.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 13, bz.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(ins, 14, jc.c_str(), -1, SQLITE_TRANSIENT);
        Check(sqlite3_step(ins), db);
        sqlite3_reset(ins);
    }
    sqlite3_finalize(ins);
    Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

std::string EnsureYearFile(long lines)
{
    const char* env = std::getenv("VORN_BENCH_DIR");
    const std::string dir = (env && *env ? std::string(env) : std::string("/tmp/vorn_bench_data")) + "/subledger_" +
                            std::to_string(lines);
    std::filesystem::create_directories(dir);
    const std::string path = dir + "/2024.ykd";
    bool reuse = std::filesystem::exists(path);
    if (reuse) {
        auto db = vo::db::Database::Open(path);
        reuse = db->IndexExists("PM", "PM4") && db->Query("Select Count(*) From PM").GetLong(0) == lines;
    }
    if (!reuse) {
        MakeYearFile(path, lines);
        std::printf("made %s with %ld sub-ledger lines\n", path.c_str(), lines);
    }
    return path;
}

struct Data {
    std::string path;
    std::unique_ptr<vo::db::Database> db;
    sqlite3* plain = nullptr;
    std::vector<std::string> subjects[2];
    std::vector<std::string> units;
};

Data& TheData()
{
    static Data d;
    return d;
}

sqlite3_stmt* Prepare(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* st = nullptr;
    Check(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr), db);
    return st;
}

std::string Text(sqlite3_stmt* st, int col)
{
    const unsigned char* t = sqlite3_column_text(st, col);
    return t ? reinterpret_cast<const char*>(t) : "";
}

// ---- the balance table by dimension ----

std::string OursByDimension(int dimension)
{
    Data& d = TheData();
    CStrArray codes, names;
    if (dimension == 2)
        codes.assign(d.units.begin(), d.units.end());
    else
        codes.assign(d.subjects[dimension].begin(), d.subjects[dimension].end());
    names.assign(codes.size(), "名");
    std::vector<zw::CBookTotals> sums;
    int flag = 1;
    SumPmByDimension({kBusy, "", "", "", false, "01", "12"}, false, false, "20240401", "20240930", *d.db, dimension,
                     9, flag, codes, names, sums);
    std::string out;
    for (std::size_t i = 0; i < codes.size(); ++i)
        out += codes[i] + ":" + std::to_string(sums[i].debitFen) + "," + std::to_string(sums[i].creditFen) + "," +
               std::to_string(sums[i].netFen) + "," + std::to_string(sums[i].netUnits) + ";";
    return std::to_string(out.size()) + "/" + std::to_string(std::hash<std::string>()(out));
}

// The lines of the busy account read from the covering index and summed
// per stored code in C++; each code then adds to every item it begins with.
// The floor hands the lines to C++ from inside one aggregate over them, as
// ours reads them (plainscan.h); the stepping form beside it steps them.
const char* const kByDimensionGroups[] = {"KNO0", "KNO1", "DW"};

std::string ByDimensionFrom()
{
    return "FROM PM WHERE KNO=? AND JC='0' AND MK='4' AND T<='20240930'";
}

std::string ByDimensionColumns(int dimension)
{
    return std::string("F,MY,NU,T>='20240401' AND CER<>'',") + kByDimensionGroups[dimension];
}

using DimensionSums = std::array<long long, 4>;

struct ByValue {
    std::unordered_map<std::string, DimensionSums> sums;
    DimensionSums* current = nullptr;
    std::string currentValue;

    void Add(std::string_view value, long long f, double my, double nu, bool turnover)
    {
        if (current == nullptr || value != currentValue) {
            currentValue.assign(value);
            current = &sums[currentValue];
        }
        const long long fen = std::llround(my * 100);
        if (turnover)
            (*current)[f > 0 ? 0 : 1] += fen;
        (*current)[2] += f * fen;
        (*current)[3] += f * std::llround(nu * 10000);
    }
};

std::string ByDimensionText(int dimension, const ByValue& byValue)
{
    Data& d = TheData();
    const std::vector<std::string>& items = dimension == 2 ? d.units : d.subjects[dimension];
    std::unordered_map<std::string, std::size_t> at;
    for (std::size_t i = 0; i < items.size(); ++i)
        at.emplace(items[i], i);
    std::vector<DimensionSums> sums(items.size(), {0, 0, 0, 0});
    for (const auto& [v, s] : byValue.sums)
        for (std::size_t len = 0; len <= v.size(); ++len) {
            auto it = at.find(v.substr(0, len));
            if (it == at.end())
                continue;
            for (std::size_t k = 0; k < 4; ++k)
                sums[it->second][k] += s[k];
        }
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i)
        out += (dimension < 2 ? items[i].substr(1) : items[i]) + ":" + std::to_string(sums[i][0]) + "," +
               std::to_string(sums[i][1]) + "," + std::to_string(sums[i][2]) + "," + std::to_string(sums[i][3]) + ";";
    return std::to_string(out.size()) + "/" + std::to_string(std::hash<std::string>()(out));
}

std::string PlainByDimension(int dimension)
{
    ByValue byValue;
    vo::bench::PlainScan(
        TheData().plain, ByDimensionColumns(dimension), ByDimensionFrom(),
        [](sqlite3_stmt* st) { sqlite3_bind_text(st, 1, kBusy, -1, SQLITE_STATIC); },
        [&](sqlite3_value** row) {
            byValue.Add(vo::bench::ValueText(row[4]), sqlite3_value_int64(row[0]),
                        sqlite3_value_double(row[1]), sqlite3_value_double(row[2]),
                        sqlite3_value_int64(row[3]) != 0);
        });
    return ByDimensionText(dimension, byValue);
}

std::string PlainByDimensionStepped(int dimension)
{
    sqlite3_stmt* st =
        Prepare(TheData().plain, "SELECT " + ByDimensionColumns(dimension) + " " + ByDimensionFrom());
    sqlite3_bind_text(st, 1, kBusy, -1, SQLITE_STATIC);
    ByValue byValue;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const char* v = reinterpret_cast<const char*>(sqlite3_column_text(st, 4));
        byValue.Add(std::string_view(v ? v : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 4))),
                    sqlite3_column_int64(st, 0), sqlite3_column_double(st, 1), sqlite3_column_double(st, 2),
                    sqlite3_column_int64(st, 3) != 0);
    }
    sqlite3_finalize(st);
    return ByDimensionText(dimension, byValue);
}

// ---- the detail book of a busy selection ----

const CPmSelection kBook{kBusy, "301", "", "", false, "01", "12"};

std::string OursBook()
{
    CLedgerTextRowArray rows;
    BuildPmBookRows(kBook, rows, *TheData().db);
    long long debit = 0, credit = 0;
    for (const CLedgerTextRow& r : rows)
        if (!r.sCer.empty()) {
            debit += ToFen(r.dDebit);
            credit += ToFen(r.dCredit);
        }
    return std::to_string(rows.size()) + "/" + std::to_string(debit) + "/" + std::to_string(credit) + "/" +
           std::to_string(ToFen(rows.back().dBalance));
}

// The book's lines made as ours makes them, from one range of the covering
// index (account, status, first project) with the lines' own columns: the
// opening (every line before the first month or without a voucher number)
// summed, the lines sorted here by date, number and row (digits of fixed
// width: byte order is their order), then the running balance, a total for
// every month of more than one line and the year's total from the second
// month on.
struct PlainBookLine {
    std::string date, cer, summary, op, tt;
    long long rn = 0, debit = 0, credit = 0, balance = 0;
};

std::string Trimmed(sqlite3_stmt* st, int col)
{
    std::string t = Text(st, col);
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
}

std::string PlainBook()
{
    Data& d = TheData();
    sqlite3_stmt* st =
        Prepare(d.plain, "SELECT T,CER,RN,MRY,F,MY,TT,OPNO FROM PM INDEXED BY \"PM$PM4\" WHERE "
                         "KNO=?1 AND JC='0' AND MK='4' AND KNO0>='301' AND KNO0<'302'");
    sqlite3_bind_text(st, 1, kBusy, -1, SQLITE_STATIC);
    const std::string first = kBook.fromMonth, last = kBook.toMonth;
    PlainBookLine opening;
    long long openingCount = 0;
    std::vector<PlainBookLine> lines;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const long long f = sqlite3_column_int64(st, 4);
        const long long fen = std::llround(sqlite3_column_double(st, 5) * 100);
        std::string cer = Trimmed(st, 1), tt = Text(st, 6);
        if (cer.empty() || tt < first) {
            ++openingCount;
            opening.balance += f * fen;
            if (!cer.empty())
                (f > 0 ? opening.debit : opening.credit) += fen;
            continue;
        }
        if (tt > last)
            continue;
        PlainBookLine& l = lines.emplace_back();
        l.date = Text(st, 0);
        l.cer = std::move(cer);
        l.rn = sqlite3_column_int64(st, 2);
        l.summary = Trimmed(st, 3);
        l.op = Trimmed(st, 7);
        l.tt = std::move(tt);
        (f > 0 ? l.debit : l.credit) = fen;
    }
    sqlite3_finalize(st);
    std::sort(lines.begin(), lines.end(), [](const PlainBookLine& a, const PlainBookLine& b) {
        return std::tie(a.date, a.cer, a.rn) < std::tie(b.date, b.cer, b.rn);
    });
    std::vector<PlainBookLine> book;
    book.reserve(lines.size() + 2 * 12 + 1);
    long long balance = opening.balance;
    PlainBookLine month, year = opening;
    int inMonth = 0, closed = 0;
    auto close = [&] {
        const std::string date = book.back().date;
        if (inMonth > 1) {
            month.summary = "  本 月 合 计";
            month.date = date;
            book.push_back(month);
        }
        year.debit += month.debit;
        year.credit += month.credit;
        year.balance = month.balance;
        if (closed++ > 0) {
            year.summary = "  本 年 累 计";
            year.date = date;
            book.push_back(year);
        }
        month = PlainBookLine();
        inMonth = 0;
    };
    if (openingCount > 0) {
        opening.summary = "期 初 余 额 汇 总";
        book.push_back(opening);
    }
    std::string tt;
    for (PlainBookLine& l : lines) {
        if (l.tt != tt && inMonth > 0)
            close();
        tt = l.tt;
        ++inMonth;
        balance += l.debit - l.credit;
        l.balance = balance;
        month.debit += l.debit;
        month.credit += l.credit;
        month.balance = balance;
        book.push_back(std::move(l));
    }
    if (inMonth > 0)
        close();
    long long debit = 0, credit = 0;
    for (const PlainBookLine& l : book)
        if (!l.cer.empty()) {
            debit += l.debit;
            credit += l.credit;
        }
    return std::to_string(book.size()) + "/" + std::to_string(debit) + "/" + std::to_string(credit) + "/" +
           std::to_string(book.back().balance);
}

// ---- the multi-column book by unit, per month ----

std::string OursColumns()
{
    Data& d = TheData();
    CZwSubt account(1);
    account.LoadSubLedgerAccount(kBusy, d.db.get());
    CStrArray codes(d.units.begin(), d.units.end());
    CLedgerColumnRowArray rows;
    BuildPmColumnBookRows(kBook, account, 2, codes, rows, *d.db, true);
    long long sum = 0;
    for (double v : rows.back().aColumns)
        sum += ToFen(v);
    return std::to_string(rows.size()) + "/" + std::to_string(sum) + "/" + std::to_string(ToFen(rows.back().dBalance));
}

// The lines of the selection read from the covering index and summed in
// C++: the months met, whether there are opening lines, the year's total.
std::string PlainColumns()
{
    Data& d = TheData();
    sqlite3_stmt* st = Prepare(d.plain, "SELECT TT,F,MY,CER='' COLLATE BINARY FROM PM INDEXED BY \"PM$PM4\" "
                                        "WHERE KNO=?1 AND MK='4' COLLATE BINARY AND KNO0>='301' COLLATE BINARY "
                                        "AND KNO0<'302' COLLATE BINARY");
    sqlite3_bind_text(st, 1, kBusy, -1, SQLITE_STATIC);
    // Opening rows are in month 01 only here; all lines count in the year's columns.
    long long sum = 0;
    std::array<char, 100> months{};
    bool opening = false;
    while (sqlite3_step(st) == SQLITE_ROW) {
        sum += sqlite3_column_int64(st, 1) * std::llround(sqlite3_column_double(st, 2) * 100);
        const unsigned char* tt = sqlite3_column_text(st, 0);
        if (sqlite3_column_bytes(st, 0) == 2)
            months[static_cast<std::size_t>((tt[0] - '0') * 10 + (tt[1] - '0')) % 100] = 1;
        opening = opening || sqlite3_column_int(st, 3) != 0;
    }
    sqlite3_finalize(st);
    const auto monthCount = std::count(months.begin(), months.end(), 1);
    return std::to_string((opening ? 1 : 0) + 2 * monthCount) + "/" + std::to_string(sum) + "/" +
           std::to_string(sum);
}

// ---- the detail table's aggregation ----

std::string OursAggregate()
{
    CYkRptParams p;
    p.month = "12";
    p.elements = {0, 2, -1};
    p.types = {3, -1};
    CYkAggregate data;
    AggregatePmFigures(*TheData().db, p, data);
    long long total = 0;
    for (std::size_t g = 0; g < data.Size(); ++g)
        for (long long v : data.GroupFigures(g))
            total += v;
    return std::to_string(data.Size()) + "/" + std::to_string(total);
}

// The lines read from the covering index (in its order, so that the lines
// of an account, projects and unit come together) and summed per group and
// bz in C++: the year's turnover, the month's and the year's debit and
// credit, of amounts and quantities.
std::string PlainAggregate()
{
    sqlite3_stmt* st = Prepare(TheData().plain,
                               "SELECT KNO,KNO0,KNO1,DW,bz,F,CER<>'' COLLATE BINARY,TT='12' COLLATE BINARY,MY,NU FROM PM INDEXED BY \"PM$PM4\" "
                               "WHERE TT<='12' COLLATE BINARY AND JC='0' COLLATE BINARY AND MK='4' COLLATE BINARY "
                               "AND KNO0>='3' COLLATE BINARY AND KNO0<'4' COLLATE BINARY");
    using Sums = std::array<long long, 10>;
    std::array<std::string, 4> group;
    std::vector<std::pair<std::string, Sums>> byMark;
    long long groups = 0, total = 0;
    auto flush = [&] {
        groups += static_cast<long long>(byMark.size());
        for (const auto& m : byMark)
            for (long long v : m.second)
                total += v;
        byMark.clear();
    };
    while (sqlite3_step(st) == SQLITE_ROW) {
        bool same = !byMark.empty();
        for (int i = 0; i < 4 && same; ++i)
            same = group[static_cast<std::size_t>(i)] ==
                   std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                    static_cast<std::size_t>(sqlite3_column_bytes(st, i)));
        if (!same) {
            flush();
            for (int i = 0; i < 4; ++i)
                group[static_cast<std::size_t>(i)] = Text(st, i);
        }
        const std::string_view mark(reinterpret_cast<const char*>(sqlite3_column_text(st, 4)),
                                    static_cast<std::size_t>(sqlite3_column_bytes(st, 4)));
        auto at = std::find_if(byMark.begin(), byMark.end(), [&](const auto& m) { return m.first == mark; });
        if (at == byMark.end()) {
            byMark.emplace_back(std::string(mark), Sums{});
            at = byMark.end() - 1;
        }
        const long long f = sqlite3_column_int64(st, 5);
        const bool voucher = sqlite3_column_int(st, 6) != 0, month = sqlite3_column_int(st, 7) != 0;
        const long long v[2] = {std::llround(sqlite3_column_double(st, 8) * 100),
                                std::llround(sqlite3_column_double(st, 9) * 10000)};
        for (std::size_t q = 0; q < 2; ++q) {
            Sums& s = at->second;
            s[5 * q] += f * v[q];
            if (!voucher)
                continue;
            const std::size_t credit = f < 0 ? 1 : 0;
            if (month)
                s[5 * q + 1 + credit] += v[q];
            s[5 * q + 3 + credit] += v[q];
        }
    }
    flush();
    sqlite3_finalize(st);
    return std::to_string(groups) + "/" + std::to_string(total);
}

// ---- the opening of the detail table ----

const char* const kTableFormulas[] = {"y(6601)", "fj(6601)", "fd(6601,1)", "y(6601-101)", "nj(6601-101;6601-102)"};

// The detail table as its template opens it, with a stored layout of five
// figure columns.
class BenchTable : public booktest::OpenedDoc<CYkRptDoc> {
public:
    BenchTable(vo::db::Database* db, CStrArray& state) : OpenedDoc(db, state, 13, kTemplate, CDocEntry()) {}
    void DefaultColumns(CFormStruct& layout) override
    {
        for (const char* formula : kTableFormulas) {
            CFormulaItem item;
            item.Set(100, 1515, 0, 2, std::string("金额/NUMBER/RIGHT/1/0/") + formula);
            layout.m_formulas.push_back(item);
        }
        CYkRptDoc::DefaultColumns(layout);
    }
};

std::string OursTable()
{
    CYkRptDoc::SetOpenDialog([](vo::db::Database&, CYkRptParams& p) {
        p = CYkRptParams();
        p.month = "12";
        p.elements = {0, 2, -1};
        p.types = {3, -1};
        p.levels = {1, 1};
        p.amountUnit = 0; // 分: figures in yuan to the fen
        return p.Validate().empty();
    });
    CStrArray state;
    BenchTable doc(TheData().db.get(), state);
    if (!doc.Open())
        return "not opened";
    std::vector<int> figures;
    for (int d = 0; d < doc.m_nDataCols; ++d)
        if (!doc.m_formulaTexts.GetAt(doc.LayoutColumn(d)).empty())
            figures.push_back(d);
    std::string out;
    for (int r = 0; r < doc.GetRowCount(); ++r) {
        const std::array<std::string, 3> codes = doc.RowCodes(r);
        out += codes[0] + "|" + codes[1];
        for (int d : figures)
            out += "," + std::to_string(ToFen(CCaculate::ReadNumber(doc.m_rows[static_cast<std::size_t>(r)].GetAt(d))));
        out += ";";
    }
    return std::to_string(doc.GetRowCount()) + "/" + std::to_string(out.size()) + "/" +
           std::to_string(std::hash<std::string>()(out));
}

// The peak after the first opening, before the floor has run at all.
double& OpeningPeakMiB()
{
    static double peak = 0;
    return peak;
}

// A code of digits as a number (-1 when it holds another character).
int Digits(const unsigned char* text, std::size_t from, std::size_t to)
{
    int n = 0;
    for (std::size_t i = from; i < to; ++i) {
        if (text[i] < '0' || text[i] > '9')
            return -1;
        n = n * 10 + (text[i] - '0');
    }
    return n;
}

// The five figures of every subject of the second level and unit, from the
// lines read once and summed in C++ into a table by the digits of the
// subject (type digit and two levels of two) and of the unit (three); the
// first level sums its subjects. The floor hands the lines to C++ from
// inside one aggregate over them, as ours reads them (plainscan.h); the
// stepping form beside it steps them.
const char* const kTableColumns = "KNO,KNO0,DW,F,CER<>'' COLLATE BINARY,TT='12' COLLATE BINARY,MY";
const char* const kTableFrom =
    "FROM PM INDEXED BY \"PM$PM4\" WHERE TT<='12' COLLATE BINARY AND JC='0' COLLATE "
    "BINARY AND MK='4' COLLATE BINARY AND KNO0>='3' COLLATE BINARY AND KNO0<'4' COLLATE "
    "BINARY";

struct TableSums {
    using Sums = std::array<long long, 5>;
    std::vector<int> subjectId = std::vector<int>(10000, -1); // by the digits, in the order met
    std::vector<int> subjectOf;
    std::vector<Sums> table; // per subject met, 1000 units
    std::vector<char> used;

    void Add(std::string_view kno, std::string_view kno0, std::string_view dw, long long f, bool voucher,
             bool month, double my)
    {
        const auto* k0 = reinterpret_cast<const unsigned char*>(kno0.data());
        const auto* u = reinterpret_cast<const unsigned char*>(dw.data());
        const int subject = kno0.size() >= 5 ? Digits(k0, 1, 5) : -1;
        const int unit = dw.size() == 3 ? Digits(u, 0, 3) : -1;
        if (subject < 0 || unit < 0) {
            std::fprintf(stderr, "a code the bench did not write\n");
            std::exit(1);
        }
        int& id = subjectId[static_cast<std::size_t>(subject)];
        if (id < 0) {
            id = static_cast<int>(subjectOf.size());
            subjectOf.push_back(subject);
            table.resize(table.size() + 1000, Sums{});
            used.resize(table.size(), 0);
        }
        const std::size_t at = static_cast<std::size_t>(id) * 1000 + static_cast<std::size_t>(unit);
        Sums& s = table[at];
        used[at] = 1;
        const long long fen = std::llround(my * 100);
        s[0] += f * fen;
        if (f > 0 && voucher && month)
            s[1] += fen;
        if (f < 0 && voucher)
            s[2] += fen;
        if (kno == "6601-101")
            s[3] += f * fen;
        if (voucher && month && (kno == "6601-101" || kno == "6601-102"))
            s[4] += f * fen;
    }

    std::string Text() const
    {
        std::map<std::string, std::map<std::string, Sums>> bySubject; // subject -> unit -> sums
        std::map<std::string, Sums> byTop;
        char code[16];
        for (std::size_t at = 0; at < table.size(); ++at) {
            if (!used[at])
                continue;
            std::snprintf(code, sizeof code, "3%04d", subjectOf[at / 1000]);
            const std::string subject = code;
            std::snprintf(code, sizeof code, "%03zu", at % 1000);
            bySubject[subject][code] = table[at];
            Sums& top = byTop[subject.substr(0, 3)];
            for (std::size_t i = 0; i < 5; ++i)
                top[i] += table[at][i];
        }
        std::string out;
        long long rows = 0;
        auto put = [&](const std::string& subject, const std::string& unit, const Sums& s) {
            ++rows;
            out += subject + "|" + unit;
            for (long long v : s)
                out += "," + std::to_string(v);
            out += ";";
        };
        for (const auto& [top, topSums] : byTop) {
            put(top, "", topSums);
            for (auto it = bySubject.lower_bound(top);
                 it != bySubject.end() && it->first.compare(0, 3, top) == 0; ++it) {
                Sums s{};
                for (const auto& [unit, u] : it->second)
                    for (std::size_t k = 0; k < 5; ++k)
                        s[k] += u[k];
                put(it->first, "", s);
                for (const auto& [unit, u] : it->second)
                    put(it->first, unit, u);
            }
        }
        return std::to_string(rows) + "/" + std::to_string(out.size()) + "/" +
               std::to_string(std::hash<std::string>()(out));
    }
};

std::string PlainTable()
{
    TableSums sums;
    vo::bench::PlainScan(TheData().plain, kTableColumns, kTableFrom, {}, [&](sqlite3_value** row) {
        sums.Add(vo::bench::ValueText(row[0]), vo::bench::ValueText(row[1]), vo::bench::ValueText(row[2]),
                 sqlite3_value_int64(row[3]), sqlite3_value_int(row[4]) != 0, sqlite3_value_int(row[5]) != 0,
                 sqlite3_value_double(row[6]));
    });
    return sums.Text();
}

std::string PlainTableStepped()
{
    sqlite3_stmt* st = Prepare(TheData().plain, std::string("SELECT ") + kTableColumns + " " + kTableFrom);
    TableSums sums;
    auto text = [st](int col) {
        return std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(st, col)),
                                static_cast<std::size_t>(sqlite3_column_bytes(st, col)));
    };
    while (sqlite3_step(st) == SQLITE_ROW)
        sums.Add(text(0), text(1), text(2), sqlite3_column_int64(st, 3), sqlite3_column_int(st, 4) != 0,
                 sqlite3_column_int(st, 5) != 0, sqlite3_column_double(st, 6));
    sqlite3_finalize(st);
    return sums.Text();
}

void Register()
{
    using vo::bench::PairedCase;
    // The opening of the detail table first, so that the peak memory after
    // its first opening is its own (the process's peak stays as the largest
    // case left it). Its time is shown beside its mark of a second.
    PairedCase table{"detail table opening",
                     [] {
                         std::string r = OursTable();
                         if (OpeningPeakMiB() == 0)
                             OpeningPeakMiB() = vo::bench::PeakMiB();
                         return r;
                     },
                     PlainTable};
    table.goal = 1.5;
    table.otherName = "stepping floor";
    table.other = PlainTableStepped;
    benchmark::RegisterBenchmark(table.name.c_str(), [table](benchmark::State& s) {
        for (auto _ : s) {
            const vo::bench::PairedFigures fig = vo::bench::RunPaired(table);
            s.SetIterationTime(fig.oursMedian);
            s.counters["ratio_med"] = fig.ratioMedian;
            char line[200];
            std::snprintf(line, sizeof line, "detail table opening %.3f s (median), mark 1 s: %s",
                          fig.oursMedian, fig.oursMedian < 1.0 ? "within" : "above");
            vo::bench::SummaryLines().push_back(line);
            std::snprintf(line, sizeof line,
                          "peak memory of the process after its first opening %.1f MiB, goal under 150 MiB: %s",
                          OpeningPeakMiB(), vo::bench::Verdict(OpeningPeakMiB() < 150));
            vo::bench::SummaryLines().push_back(line);
        }
    })->UseManualTime()->Iterations(1);

    static const char* const dims[] = {"first project", "second project", "unit"};
    for (int dim = 0; dim < 3; ++dim) {
        PairedCase c;
        c.name = std::string("balance by ") + dims[dim];
        c.ours = [dim] { return OursByDimension(dim); };
        c.floor = [dim] { return PlainByDimension(dim); };
        c.otherName = "stepping floor";
        c.other = [dim] { return PlainByDimensionStepped(dim); };
        c.goal = 1.5;
        benchmark::RegisterBenchmark(c.name.c_str(), [c](benchmark::State& s) { vo::bench::RunPairedBenchmark(s, c); })
            ->UseManualTime()
            ->Iterations(1);
    }
    PairedCase book{"detail book", OursBook, PlainBook};
    book.goal = 2;
    PairedCase columns{"multi-column book", OursColumns, PlainColumns};
    columns.goal = 2;
    PairedCase aggregate{"detail table year", OursAggregate, PlainAggregate};
    aggregate.goal = 1.5;
    for (const PairedCase& c : {book, columns, aggregate})
        benchmark::RegisterBenchmark(c.name.c_str(), [c](benchmark::State& s) { vo::bench::RunPairedBenchmark(s, c); })
            ->UseManualTime()
            ->Iterations(1);
}

} // namespace

int main(int argc, char** argv)
{
    vo::bench::ReadSettingsAsTheProgramDoes();
    QCoreApplication app(argc, argv);
    const char* env = std::getenv("VORN_BENCH_LINES");
    const long lines = env && *env ? std::atol(env) : 1000000;
    Data& d = TheData();
    d.path = EnsureYearFile(lines);
    d.db = vo::db::Database::Open(d.path);
    GetYkCodeStructure().LoadCodeStructure(*d.db);
    Check(vo::bench::OpenPlainAsOurs(d.path, SQLITE_OPEN_READONLY, &d.plain), d.plain);
    // Making the year file is not the program's memory.
    vo::bench::ResetPeak();
    d.subjects[0] = Subjects(3);
    d.subjects[1] = Subjects(4);
    for (int u = 1; u <= kUnits; ++u)
        d.units.push_back(Three(u));
    Register();
    const int rc = vo::bench::PairedMain(argc, argv);
    sqlite3_close(d.plain);
    return rc != 0 ? rc : vo::bench::ExitStatus();
}
