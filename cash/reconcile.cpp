#include "cash/reconcile.h"

#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "ledger/books/booksums.h"
#include "platform/db/database.h"

#include <cmath>
#include <optional>

using vo::db::Value;

namespace {

struct Item {
    std::string date;
    std::string summary;
    double amount = 0;
};

// Rows of the account in the period with the mark and direction: their
// number and their sum in fen.
long CountAndFen(vo::db::Database& db, const std::vector<Value>& key, int f, const char* mark, long long& fen)
{
    auto rs =
        db.Query("Select Count(*),Sum(" + zw::FenOf("MY") +
                     ") From PX Where KNO=? And T>=? And T<=? And RN>0 And F=? And Trim(CER)=?",
                 std::vector<Value>{key[0], key[1], key[2], static_cast<long long>(f), std::string(mark)});
    const long count = rs.IsEOF() ? 0 : static_cast<long>(rs.GetLong(0));
    fen = count > 0 && !rs.IsNull(1) ? rs.GetLong(1) : 0;
    return count;
}

// A sum as the statement shows it: past the bound of amounts (or past 64
// bits, none) it is no amount, and the sheet shows the sum sentence.
double Shown(std::optional<long long> fen)
{
    return fen ? FenToYuan(*fen) : HUGE_VAL;
}

// balance + in - out in whole fen; none past 64 bits.
std::optional<long long> Adjusted(long long balance, long long in, long long out)
{
    return CheckedAdd(balance, in) && CheckedAdd(balance, out, -1) ? std::optional(balance) : std::nullopt;
}

// The unmatched items of one side: receipts first, then payments, each by date.
std::vector<Item> Items(vo::db::Database& db, const std::vector<Value>& key, const char* mark)
{
    std::vector<Item> items;
    auto rs = db.Query("Select T,Rtrim(MRY),MY From PX Where KNO=? And T>=? And T<=? And RN>0 And Trim(CER)=? "
                       "Order By -1*F,T",
                       std::vector<Value>{key[0], key[1], key[2], std::string(mark)});
    for (; !rs.IsEOF(); rs.MoveNext()) {
        const std::string t = rs.IsNull(0) ? std::string() : RightTrimmed(rs.GetText(0));
        Item item;
        item.date = t.size() >= 8 ? t.substr(0, 4) + "." + t.substr(4, 2) + "." + t.substr(6, 2) : t;
        item.summary = rs.IsNull(1) ? std::string() : rs.GetText(1);
        item.amount = rs.IsNull(2) ? 0 : rs.GetDouble(2);
        items.push_back(std::move(item));
    }
    return items;
}

// One half of the listing as it walks its items.
struct Half {
    enum State { Advancing, Held, Ended };
    const std::vector<Item>* items = nullptr;
    std::size_t next = 0;
    State state = Advancing;
    long labelAt = 0;
    double payments = 0;

    // The half's cells of line n.
    Item Cell(long n)
    {
        if (n == labelAt) {
            if (state == Advancing)
                state = Held;
            return {"", "减：未达支出", payments};
        }
        if (state == Ended)
            return {};
        state = Advancing;
        return (*items)[next];
    }
    void Step()
    {
        if (state == Advancing)
            ++next;
    }
    void EndWhenExhausted()
    {
        if (next >= items->size())
            state = Ended;
    }
};

void Append(CReconcileRowArray& rows, const Item& own, const Item& other)
{
    CReconcileRow row;
    row.ownDate = own.date;
    row.ownSummary = own.summary;
    row.ownAmount = own.amount;
    row.otherDate = other.date;
    row.otherSummary = other.summary;
    row.otherAmount = other.amount;
    rows.push_back(std::move(row));
}

} // namespace

void CalcReconcileSums(const std::string& start, const std::string& stop, const std::string& account,
                       double otherBalance, vo::db::Database& db, CReconcileRowArray& rows)
{
    // The own book: every row up to the stop date but the other party's
    // (a missing mark is an opening row).
    CVoSql own;
    own.Bind("KNO=?", account);
    own.Bind(" And T<=? And (CER Is Null Or Trim(CER)<>'1')", stop);
    const long long balance = zw::SumBookRows(db, "PX", own).netFen;
    const std::vector<Value> key{account, start, stop};
    long long in1 = 0, out1 = 0, in0 = 0, out0 = 0;
    const long m = CountAndFen(db, key, 1, "1", in1);
    CountAndFen(db, key, -1, "1", out1);
    const long u = CountAndFen(db, key, 1, "0", in0);
    CountAndFen(db, key, -1, "0", out0);
    const std::vector<Item> left = Items(db, key, "1");
    const std::vector<Item> right = Items(db, key, "0");
    const long long other = ToFen(otherBalance);

    Append(rows, {"", "调节前本账户余额", FenToYuan(balance)}, {"", "调节前对方账户余额", FenToYuan(other)});
    Append(rows, {"", "加：未达收入", FenToYuan(in1)}, {"", "加：未达收入", FenToYuan(in0)});
    Half l{&left, 0, Half::Advancing, m, FenToYuan(out1)};
    Half r{&right, 0, Half::Advancing, u, FenToYuan(out0)};
    for (long n = 0;; ++n) {
        l.EndWhenExhausted();
        r.EndWhenExhausted();
        if (l.state == Half::Ended && r.state == Half::Ended && !(n == m && n == u))
            break;
        const Item ownCell = l.Cell(n);
        const Item otherCell = r.Cell(n);
        Append(rows, ownCell, otherCell);
        l.Step();
        r.Step();
        if (l.state == Half::Ended && r.state == Half::Ended)
            break;
    }
    Append(rows, {"", "调节后本账户余额", Shown(Adjusted(balance, in1, out1))},
           {"", "调节后对方账户余额", Shown(Adjusted(other, in0, out0))});
}
