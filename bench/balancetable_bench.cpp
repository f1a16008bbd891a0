// The balance table document (template 106) opening on a year file of
// 1,000,000 voucher lines and about 2,000 accounts in 4 levels (the year file
// of books_bench): the query taken as the dialog takes it, the layout built
// and the rows filled, as the template opens the document. Three tables:
// the balance and turnover table of the top level and of every level for a
// month range, and the balance table of every level at the range's end.
// Each is paired with plain SQLite computing the closing balances of the same
// accounts the fastest plain way (the chart read once, one pass over the
// covering index whose rows are handed to C++ from inside one aggregate over
// them, as ours reads them, and summed there): the closing balances of both
// are checked equal before any time is taken, rounds alternate between them,
// and the figures are medians of the rounds. Goal: the balance and turnover
// tables within 1.2 times the floor. The same pass stepped row by row is
// timed beside them and printed, deciding nothing. The times themselves are printed beside the
// marks they aim at (the balance and turnover tables under 0.3 s, the
// balance table under a second), but they do not decide the exit status:
// on a loaded machine the floor itself can need more than the mark.
//
//   bench_balancetable_bench [lines] [rounds] [first month] [last month]

#include "bench/bookyear.h"
#include "bench/paired.h"
#include "foundation/strhelp.h"
#include "ledger/books/bookquery.h"
#include "ledger/books/zwfashengedoc.h"
#include "platform/db/database.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace benchbooks;

struct Table {
    const char* name;
    const char* scope;
    bool withTurnover;
};

const Table kTables[] = {
    {"balance and turnover table, top level", "1", true},
    {"balance and turnover table, every level", "0", true},
    {"balance table, every level", "0", false},
};

// The document as its template makes it on the open year file.
class BenchBalanceDoc : public CZwFaShengEDoc {
public:
    BenchBalanceDoc(vo::db::Database* db, CStrArray& params)
    {
        m_pDatabase = db;
        m_nModule = 1;
        m_nTemplate = kTemplate;
        m_entry = CDocEntry(0, "账簿余额及发生额表", "账簿余额及发生额表", 1, "0106", 630);
        m_nOpen = 1;
        SetStateItems(&params);
        SetAutoDelete(false);
    }
    bool Open()
    {
        InitFromModule();
        if (!AskParams(1))
            return false;
        BuildStructure();
        FillRows();
        return true;
    }
};

// Opens the table: the dialog takes the range and the kind as the user types them.
std::unique_ptr<BenchBalanceDoc> OpenTable(vo::db::Database& db, const Table& t, const std::string& start,
                                           const std::string& end)
{
    CZwFaShengEDoc::SetQueryDialog([&](CBookQuery& query) {
        query.m_sStartYear = start.substr(0, 4);
        query.m_sStartMonth = start.substr(4, 2);
        query.m_sStartDay = start.substr(6, 2);
        query.m_sEndYear = end.substr(0, 4);
        query.m_sEndMonth = end.substr(4, 2);
        query.m_sEndDay = end.substr(6, 2);
        query.m_sAccount.clear();
        query.m_sScope = t.scope;
        query.m_nOptA = 0;
        query.m_nBalanceOnly = t.withTurnover ? 0 : 1;
        query.ApplyTableKind();
        CBookQuery::Refusal refusal;
        return query.Validate(refusal);
    });
    static CStrArray params;
    auto doc = std::make_unique<BenchBalanceDoc>(&db, params);
    if (!doc->Open()) {
        std::fprintf(stderr, "the table did not open\n");
        std::exit(1);
    }
    return doc;
}

// The closing balances in fen, as a short text both sides must give alike:
// how many, their sum and a digest of their order.
std::string Digest(const std::vector<long long>& closing)
{
    long long sum = 0;
    unsigned long long digest = 1469598103934665603ULL;
    for (long long fen : closing) {
        sum += fen;
        digest = (digest ^ static_cast<unsigned long long>(fen)) * 1099511628211ULL;
    }
    return std::to_string(closing.size()) + " balances, sum " + std::to_string(sum) + " fen, digest " +
           std::to_string(digest);
}

// The plain floor: the chart read once and the closing balances of the same
// accounts from one pass over the covering index summed in C++ (the
// fastest plain way, bookyear.h); or the same pass stepped row by row.
std::string PlainClosing(sqlite3* plain, const Table& t, const std::string& start, const std::string& end,
                         bool stepped = false)
{
    const std::vector<Account> accounts = PlainChart(plain, std::string(t.scope) == "1");
    const std::string& from = t.withTurnover ? start : end;
    std::vector<long long> closing;
    for (const Figures& f : stepped ? PlainRowsTableStepped(plain, accounts, from, end)
                                    : PlainRowsTable(plain, accounts, from, end))
        closing.push_back(f[4]);
    return Digest(closing);
}

std::string DocumentClosing(const CZwFaShengEDoc& doc)
{
    std::vector<long long> closing;
    for (int row = 0; row < doc.GetRowCount(); ++row)
        closing.push_back(ToFen(StrToDouble(doc.m_rows[static_cast<std::size_t>(row)].GetAt(
            doc.m_nDataCols + CZwFaShengEDoc::HiddenClosing))));
    return Digest(closing);
}

} // namespace

int main(int argc, char** argv)
{
    vo::bench::ReadSettingsAsTheProgramDoes();
    QCoreApplication app(argc, argv);
    const BenchArgs args = ParseArgs(argc, argv);
    const long lines = args.lines;
    const int rounds = args.rounds;
    OpenedBooksYear year = OpenBooksYear(args);
    auto& [chart, path, db, plain, start, end] = year;

    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf(
        "%zu accounts, %ld voucher lines, %s to %s, %d alternating rounds, load average %.2f %.2f %.2f\n",
        chart.size(), lines, start.c_str(), end.c_str(), rounds, load[0], load[1], load[2]);
    for (const Table& t : kTables) {
        vo::bench::PairedCase c;
        c.name = t.name;
        c.ours = [&] { return DocumentClosing(*OpenTable(*db, t, start, end)); };
        c.floor = [&] { return PlainClosing(plain, t, start, end); };
        c.otherName = "stepping floor";
        c.other = [&] { return PlainClosing(plain, t, start, end, true); };
        c.rounds = rounds;
        if (t.withTurnover)
            c.goal = 1.2;
        const double mark = t.withTurnover ? 0.3 : 1.0;
        const vo::bench::PairedFigures fig = vo::bench::RunPaired(c);
        const int rows = OpenTable(*db, t, start, end)->GetRowCount();
        std::printf(
            "%s: %d rows; the document opens in %.3f s (fastest %.3f s, mark %.1f s: %s), plain SQLite's "
            "sums %.3f s (stepped %.3f s); document / plain, median of the rounds: %.2f%s (stepped: %.2f)\n",
            t.name, rows, fig.oursMedian, fig.oursMin, mark, fig.oursMedian < mark ? "within" : "above",
            fig.floorMedian, fig.otherMedian, fig.ratioMedian,
            c.goal > 0 ? (fig.ratioMedian <= c.goal ? " (goal 1.2: met)" : " (goal 1.2: NOT MET)") : "",
            fig.otherRatioMedian);
    }
    sqlite3_close(plain);
    return vo::bench::ExitStatus();
}
