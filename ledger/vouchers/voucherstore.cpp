/*
 * Stores vouchers as one head row in CerDir plus numbered lines in P0, tied together by the month
 * TT and the number CER. A save goes through line checks, number rules, the head row, the lines
 * and then the caller's step, all in one transaction that is committed last, so a refusal at any
 * stage leaves no part of the voucher behind. Replacing is a delete and a fresh write under the
 * same lock, and review only changes marks on stored rows. Module tables registered with the
 * application follow deletes, renumbering and review through ForLinkedTables, while source
 * documents are told of a new number through the registered IVoucherSourceRefs. Refusals come back
 * as texts meant for the user.
 */
#include "ledger/vouchers/voucherstore.h"

#include "admin/calendar.h"
#include "admin/rootapp.h"
#include "admin/yearfile.h"
#include "foundation/dbset.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "foundation/vodata.h"
#include "ledger/books/bookquery.h"
#include "ledger/vouchers/flxzrec.h"
#include "ledger/vouchers/voucherclass.h"
#include "ledger/accounts/zwsubt.h"
#include "platform/db/database.h"
#include "platform/db/jetfunctions.h"
#include "platform/text/gbk.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

using vo::db::Database;
using vo::db::Value;

namespace {

// Length of a whole voucher number, class letters included: the longer the letters, the fewer
// digits are left for the sequence.
constexpr int kNumberWidth = 4;
// Widths of the P0 columns a line fills, in GBK bytes.
constexpr std::size_t kSummaryWidth = 40;
constexpr std::size_t kAccountWidth = 25;

// ReadHeadRow takes these columns by position, so a change of their order here must be made there
// too.
const char* const kHeadColumns = "Select trim(T),trim(TT),trim(CER),trim(OPP),trim(OPN),"
                                 "trim(LY),Rtrim(MK),Rtrim(bz),PN From CerDir";

// Not owned. Null means that no source documents are attached, and the code that uses it tests for
// that first.
IVoucherSourceRefs* g_sourceRefs = nullptr;

// Fills the head from a row selected with kHeadColumns; the recordset must stand on a row.
void ReadHeadRow(const vo::db::Recordset& rs, CVoucherHead& head)
{
    head.T = rs.GetText(0);
    head.TT = rs.GetText(1);
    head.CER = rs.GetText(2);
    head.OPP = rs.GetText(3);
    head.OPN = rs.GetText(4);
    head.LY = rs.GetText(5);
    head.MK = rs.GetText(6);
    head.bz = rs.GetText(7);
    head.PN = static_cast<std::int32_t>(rs.GetLong(8));
}

// The highest sequence that fits after the class letters: 9999, 999 or 99.
long LastSequence(std::size_t letters)
{
    // For one letter the loop runs three times: 1 becomes 1000 and the result is 999. With four
    // letters or more it does not run, the result is 0, and NumberOfSequence then refuses any
    // sequence.
    long last = 1;
    for (std::size_t i = letters; i < kNumberWidth; ++i)
        last *= 10;
    return last - 1;
}

// The number of a sequence after the class letters, or empty with the
// refusal when the class has no number left.
std::string NumberOfSequence(const std::string& prefix, long sequence, const std::string& month,
                             std::string* refusal)
{
    // Callers pass the last used sequence plus one, so a full class arrives here as 10000 without
    // letters, or 1000 with one letter. The empty result stands for "no number", and the reason is
    // worded with or without the class.
    if (sequence > LastSequence(prefix.size()) || sequence < 1) {
        if (refusal)
            *refusal = prefix.empty() ? month + "月的凭证号已用完，不能再增加凭证！"
                                      : month + "月“" + prefix + "”类的凭证号已用完，不能再增加凭证！";
        return {};
    }
    // The digits fill what the letters leave of the four characters: sequence 7 is 0007 without
    // letters and takes three digits, 007, after a single letter.
    std::string digits;
    IntToPaddedStr(static_cast<int>(sequence), digits, kNumberWidth - static_cast<int>(prefix.size()), true);
    // Cleared on success, so a text left in the caller's string by an earlier attempt is not taken
    // for a refusal.
    if (refusal)
        refusal->clear();
    return prefix + digits;
}

// Both the exact length and digits alone are required; NumberRules relies on this when it compares
// months as text.
bool IsDigits(const std::string& text, std::size_t size)
{
    return text.size() == size && IsAllDigits(text);
}

// The written amount in fen and quantity in 1/10000; both 0 leave the line out.
long long LineFen(const CVoucherLine& line)
{
    // Whole fen instead of the double, so that sums and tests for zero are exact.
    return ToFen(line.MY);
}
long long LineQuantity(const CVoucherLine& line)
{
    return ToUnits(line.NU, 4);
}

// Runs f for every module table answering the purpose with at least the
// given number of columns (month, number and the target column), when the
// year file holds the table.
template <class F> void ForLinkedTables(Database& db, const char* purpose, std::size_t columns, F&& f)
{
    // Without an application object there is no table registry, and just CerDir and P0 are
    // changed.
    CRootApp* app = GetRootApp();
    if (!app)
        return;
    // The column count is tested before f runs because the callbacks index the columns by
    // position. A registered table that this year file does not hold is passed over instead of
    // failing the statement.
    for (const CRootApp::LinkedTable& linked : app->LinkedTables(purpose))
        if (linked.columns.size() >= columns && TableExists(&db, linked.table))
            f(linked);
}

// Sets the review state of a voucher in CERDIR, P0 and every module table
// that follows it: reviewer and "4", or empty and "0".
void WriteReviewState(Database& db, const std::string& month, const std::string& number,
                      const std::string& reviewer, const std::string& mark)
{
    const std::vector<Value> key{month, number};
    // A failing statement here must undo the ones before it, so callers open a transaction first;
    // otherwise head, lines and module tables could show different review states.
    db.Execute("Update CerDir Set MK=?,OPN=? Where TT=? And CER=?", vo::db::kFailOnError,
               std::vector<Value>{mark, reviewer, month, number});
    db.Execute("Update P0 Set MK=? Where TT=? And CER=?", vo::db::kFailOnError,
               std::vector<Value>{mark, month, number});
    // Each purpose names the tables that keep one of the two values: the first list receives the
    // reviewer, the second the mark.
    const std::pair<const char*, std::string> follow[] = {{"CERDIR_UPDATE_OPNO", reviewer},
                                                          {"CERDIR_UPDATE_MK", mark}};
    // Plain names, not a structured binding: clang before 16 cannot capture one in a lambda.
    for (const auto& item : follow) {
        const std::string& value = item.second;
        ForLinkedTables(db, item.first, 3, [&](const CRootApp::LinkedTable& t) {
            // ForLinkedTables lets through tables with three columns or more; here the third is
            // the target, and a longer list is left alone.
            if (t.columns.size() != 3)
                return;
            // Table and column names cannot be bound as parameters, so they are joined into the
            // text from the registry, while the values stay bound.
            db.Execute("Update " + t.table + " Set " + t.columns[2] + "=? where " + t.columns[0] + "=? And " +
                           t.columns[1] + "=?",
                       vo::db::kFailOnError, std::vector<Value>{value, month, number});
        });
    }
}

// Month 03 and number 0007 give "凭证：03_0007", a line break and a tab, after which the reason
// follows.
std::string ReviewPrefix(const std::string& month, const std::string& number)
{
    return "凭证：" + month + "_" + number + "\n\t";
}

} // namespace

std::string LoggedOperator()
{
    // Empty without an application object; the maker checks then match only a head whose maker is
    // empty too.
    CRootApp* app = GetRootApp();
    return app ? app->YearFile().GetOperatorNo() : std::string();
}

std::string CVoucherRefusal::Message() const
{
    // Lines count from 1, which leaves 0 to mean the voucher as a whole; such a text goes out
    // without a line number.
    return line > 0 ? "第" + std::to_string(line) + "行：" + text : text;
}

// ----- Reading ---------------------------------------------------------------

bool ReadVoucherHead(Database& db, const std::string& month, const std::string& number, CVoucherHead& head)
{
    // Cleared before the query, so after a miss the caller does not go on with the values of an
    // earlier voucher.
    head.Clear();
    auto rs =
        db.Query(std::string(kHeadColumns) + " Where TT=? And CER=?", std::vector<Value>{month, number});
    if (rs.IsEOF())
        return false;
    ReadHeadRow(rs, head);
    return true;
}

// Appends to heads without clearing it, and returns just the number of rows this call added. The
// condition becomes part of the SQL text, so its values belong in params, in the order of their
// question marks.
int ReadVoucherHeads(Database& db, const std::string& condition, const std::vector<Value>& params,
                     CVoucherHeadArray& heads)
{
    std::string sql = kHeadColumns;
    if (!condition.empty())
        sql += " Where " + condition;
    // Month and number order is part of the result: lists of vouchers can be shown as they were
    // read.
    sql += " Order By TT,CER";
    auto rs = db.Query(sql, params);
    int n = 0;
    for (; !rs.IsEOF(); rs.MoveNext(), ++n) {
        CVoucherHead head;
        ReadHeadRow(rs, head);
        heads.push_back(std::move(head));
    }
    return n;
}

int ReadVoucherHeadsOfMonth(Database& db, const std::string& month, CVoucherHeadArray& heads)
{
    return ReadVoucherHeads(db, "TT=?", {month}, heads);
}

namespace {

// CER is last and is not part of a line; ReadVoucherLinesOfMonth needs it to sort the rows by
// voucher. ReadLineRow takes the six columns before it by position.
const char* const kLineColumns = "Select rtrim(MRY),rtrim(KNO),rtrim(OPNO),F,MY,NU,CER From P0";

CVoucherLine ReadLineRow(const vo::db::Recordset& rs)
{
    CVoucherLine line;
    line.MRY = rs.GetText(0);
    line.KNO = rs.GetText(1);
    line.OPNO = rs.GetText(2);
    line.F = static_cast<std::int32_t>(rs.GetLong(3));
    line.MY = rs.GetDouble(4);
    line.NU = rs.GetDouble(5);
    return line;
}

} // namespace

int ReadVoucherLines(Database& db, const std::string& month, const std::string& number,
                     CVoucherLineArray& lines)
{
    // RN is the order in which the lines were written, so a voucher reads back as it was entered.
    // The lines are appended, and a return of 0 means that none are stored.
    auto rs = db.Query(std::string(kLineColumns) + " Where TT=? And CER=? Order By RN",
                       std::vector<Value>{month, number});
    int n = 0;
    for (; !rs.IsEOF(); rs.MoveNext(), ++n)
        lines.push_back(ReadLineRow(rs));
    return n;
}

// One query for the whole month instead of one per voucher. A voucher without lines in P0 has no
// entry in the map, so look it up with find when that matters.
std::map<std::string, CVoucherLineArray> ReadVoucherLinesOfMonth(Database& db, const std::string& month)
{
    std::map<std::string, CVoucherLineArray> lines;
    auto rs = db.Query(std::string(kLineColumns) + " Where TT=? Order By CER,RN", std::vector<Value>{month});
    // The rows arrive by RN within each number, so appending keeps the line order of each voucher.
    for (; !rs.IsEOF(); rs.MoveNext())
        lines[rs.GetText(6)].push_back(ReadLineRow(rs));
    return lines;
}

bool ReadVoucher(Database& db, const CVoucherKey& key, CVoucher& voucher)
{
    // Emptied first because ReadVoucherLines appends: a reused object would otherwise keep its old
    // lines.
    voucher = CVoucher();
    // The head decides whether the voucher exists. One with a head and no lines is still read with
    // true and an empty line list.
    if (!ReadVoucherHead(db, key.TT, key.CER, voucher.head))
        return false;
    ReadVoucherLines(db, key.TT, key.CER, voucher.lines);
    return true;
}

// ----- Numbering -------------------------------------------------------------

std::string NextVoucherNumber(Database& db, const std::string& classCode, const std::string& month,
                              std::string* refusal)
{
    const std::string prefix = ResolveVoucherClass(db, classCode);
    // Highest sequence in use, 0 when the class has no voucher in the month; gaps are not filled.
    // With 0001, 0002 and 0005 stored the next number is 0006, where FirstFreeVoucherNumber gives
    // 0003. Right takes the characters after the letters, and LikeLiteral keeps the letters from
    // acting as a pattern.
    const long last = QueryLong(
        &db, "Select iif(Count(*)>0,Max(Val(Right(CER,?))),0) From Cerdir Where TT=? And Cer Like ?",
        {static_cast<long long>(kNumberWidth - prefix.size()), month, CVoData::LikeLiteral(prefix) + "*"});
    return NumberOfSequence(prefix, last + 1, month, refusal);
}

std::string FirstFreeVoucherNumber(Database& db, const std::string& classCode, const std::string& month,
                                   std::string* refusal)
{
    const std::string prefix = ResolveVoucherClass(db, classCode);
    // End of the unbroken run 1, 2, ..., k found so far. The walk relies on ascending sequences:
    // for 0, 1, 2, 5 it skips 0, raises k to 2, stops at 5 and returns number 3.
    long k = 0;
    // A sequence of 0 (stored before zero was refused) sorts first and does
    // not end the walk: the gap is looked for among 1, 2, 3, ...
    for (const int sequence : VoucherSequences(db, prefix, month)) {
        // A sequence not above k, such as a repeated one, meets neither branch and is passed over.
        if (sequence == k + 1)
            ++k;
        else if (sequence > k + 1)
            break;
    }
    return NumberOfSequence(prefix, k + 1, month, refusal);
}

void InitNewVoucherHead(Database& db, CVoucherHead& head, const std::string& date)
{
    // The clock is read once, so month and day belong to the same day even around midnight.
    const QDate today = QDate::currentDate();
    InitNewVoucherHead(db, head, date, today.month(), today.day());
}

void InitNewVoucherHead(Database& db, CVoucherHead& head, const std::string& date, int todayMonth,
                        int todayDay)
{
    head.Clear();
    // A date of eight characters is taken as given. For any other length today's month and day are
    // placed in the year of the year file, which need not be the current year.
    if (date.size() == 8) {
        head.T = date;
    } else {
        const int year = YearOfYearFile(db);
        // 29 February of a year file of a common year is its 28th.
        head.T = FormatPeriodDate(year, todayMonth,
                                  std::min(todayDay, std::max(1, DaysInMonth(year, todayMonth))));
    }
    // The accounting month comes from the periods of the year file and not from the digits of the
    // date. A date outside them is moved together with its month, before period 1 to month 1 and
    // after period 12 to month 12, so that T and TT agree.
    int month = GetPeriodOfDate(head.T, db);
    if (month < 1) {
        month = 1;
        head.T = GetPeriodDate(db, 1, false);
    } else if (month > 12) {
        month = 12;
        head.T = GetPeriodDate(db, 12, true);
    }
    IntToPaddedStr(month, head.TT, 2, true);
    head.OPP = LoggedOperator();
    // Last, because the number depends on TT. It stays empty when the month has no number left,
    // and it is a proposal, not a reservation: another user may save under it first, which is why
    // InsertVoucher can look for a free one again.
    head.CER = FirstFreeVoucherNumber(db, std::string(), head.TT);
}

// ----- Changing --------------------------------------------------------------

void SetVoucherSourceRefs(IVoucherSourceRefs* refs)
{
    g_sourceRefs = refs;
}

IVoucherSourceRefs* GetVoucherSourceRefs()
{
    return g_sourceRefs;
}

CVoucherSourcesOpen::CVoucherSourcesOpen(Database& db, const std::string& origin, int kind) : m_db(db)
{
    IVoucherSourceRefs* refs = GetVoucherSourceRefs();
    // A given origin of "0" has no sources to open. With an empty origin the kind decides instead,
    // and a negative one opens nothing. Neither case counts as a failure.
    if (!refs || (origin.empty() ? kind < 0 : origin == "0"))
        return;
    if (!refs->OpenSources(db, origin, kind)) {
        m_failed = true;
        return;
    }
    // Set only after a successful open, so that the destructor closes what this object opened and
    // nothing else.
    m_refs = refs;
}

CVoucherSourcesOpen::~CVoucherSourcesOpen()
{
    if (m_refs)
        m_refs->CloseSources(m_db);
}

namespace {

// What the numbers of new heads are checked against: the class letters of
// the year file, read once for a voucher or a batch.
class NumberRules {
public:
    // The class list is read only when numbers carry letters; without them Check has nothing to
    // compare it with.
    explicit NumberRules(Database& db) : m_letters(static_cast<std::size_t>(VoucherClassLength(db)))
    {
        if (m_letters > 0)
            ReadVoucherClasses(db, m_classes);
    }

    // The refusal of the head's date, month or number; null when it may be inserted.
    const char* Check(const CVoucherHead& head) const
    {
        if (!IsDigits(head.T, 8))
            return "凭证日期无效，不能存盘！";
        // With exactly two digits the comparison as text orders months as numbers do: "00" and
        // "13" are refused, "01" to "12" pass.
        if (!IsDigits(head.TT, 2) || head.TT < "01" || head.TT > "12")
            return "凭证月份无效，不能存盘！";
        // Class letters, then digits up to 4 characters, and a sequence above 0.
        if (head.CER.size() != kNumberWidth || m_letters > kNumberWidth)
            return kInvalidNumber;
        // An empty code is skipped because comparing zero characters succeeds, and it would let
        // any letters through.
        if (m_letters > 0 && std::none_of(m_classes.begin(), m_classes.end(), [&](const CCodeName& c) {
                return !c.code.empty() && head.CER.compare(0, c.code.size(), c.code) == 0;
            }))
            return kInvalidNumber;
        const std::string sequence = head.CER.substr(m_letters);
        if (!IsAllDigits(sequence))
            return kInvalidNumber;
        // FirstFreeVoucherNumber counts from 1 and passes over 0, so a voucher numbered 0000 would
        // stand outside the numbering.
        if (StrToInt(sequence) == 0)
            return "凭证号的顺序号不能为0，不能存盘！";
        return nullptr;
    }

private:
    static constexpr const char* kInvalidNumber = "凭证号无效，不能存盘！";
    std::size_t m_letters;
    CCodeNameArray m_classes;
};

// The numbers of the months a batch writes into, each month read once
// inside the batch's transaction (no other writer changes them until it
// ends), compared as the engine compares them.
class BatchNumbers {
public:
    explicit BatchNumbers(Database& db) : m_db(db) {}

    // The numbers of the head's month, read before its first head is written.
    void Load(const std::string& month)
    {
        // A month already present was loaded by an earlier voucher. Reading it again would find
        // heads the batch has just written, whose numbers Take has recorded already.
        const auto [at, made] = m_months.try_emplace(month);
        if (!made)
            return;
        for (auto rs = m_db.Query("Select CER From CerDir Where TT=? And CER Is Not Null", std::vector<Value>{month});
             !rs.IsEOF(); rs.MoveNext())
            at->second.insert(rs.GetText(0));
    }
    // Whether the number was free in the month; it is taken from then on.
    bool Take(const std::string& month, const std::string& number) { return m_months[month].insert(number).second; }

private:
    // The engine's own comparison, so two numbers the database treats as equal also count as the
    // same number here.
    struct JetLess {
        bool operator()(const std::string& a, const std::string& b) const { return vo::db::JetCompare(a, b) < 0; }
    };
    Database& m_db;
    // Taken numbers by month. Months use the engine's comparison as well, as the Where condition
    // in Load does.
    std::map<std::string, std::set<std::string, JetLess>, JetLess> m_months;
};

// Inserts the head inside the caller's transaction, which undoes the row
// when the number proves taken. A batch knows the numbers of the month:
// no other head may have the number (what the count of the month's heads
// of that number tells a single save).
bool InsertHeadRow(Database& db, const NumberRules& rules, const CVoucherHead& head, CVoucherRefusal* refusal,
                   BatchNumbers* batch = nullptr)
{
    auto refuse = [&](const char* text) {
        if (refusal)
            *refusal = {0, text};
        return false;
    };
    if (const char* bad = rules.Check(head))
        return refuse(bad);
    // This must come before the insert: loaded afterwards, the set would hold the head's own
    // number, and Take would report it as taken.
    if (batch)
        batch->Load(head.TT);
    // A row refused for a width is skipped, and the count tells.
    const long long written =
        db.Execute("Insert Into CerDir(T,TT,CER,OPP,OPN,PN,LY,MK,bz) Values(?,?,?,?,?,?,?,?,?)", vo::db::kDenyWrite,
                   std::vector<Value>{head.T, head.TT, head.CER, head.OPP, head.OPN, static_cast<long long>(head.PN),
                                      head.LY, head.MK, head.bz});
    // A head whose row did not go in is never written over another's number.
    if (written != 1 || (batch ? !batch->Take(head.TT, head.CER)
                               : QueryLong(&db, "Select Count(*) From CerDir Where TT=? And Cer=?",
                                           {head.TT, head.CER}) != 1))
        return refuse(kVoucherNumberTaken);
    return true;
}

} // namespace

bool InsertVoucherHead(Database& db, const CVoucherHead& head, CVoucherRefusal* refusal)
{
    // The early return below leaves the transaction without a commit, which removes a row inserted
    // under a taken number.
    vo::db::Transaction tx(db);
    if (!InsertHeadRow(db, NumberRules(db), head, refusal))
        return false;
    tx.Commit();
    return true;
}

// Checks what can be told from the lines alone; accounts and balance are left to CVoucherChecks.
// An empty text in the result means that the lines passed.
CVoucherRefusal CheckVoucherLines(const CVoucherLineArray& lines)
{
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const CVoucherLine& line = lines[i];
        const int n = static_cast<int>(i) + 1;
        // Before any conversion to whole units: NaN and infinity have no integer value, and a
        // quantity of 1e13 becomes 1e17 units of 1/10000, which still fits a long long.
        if (!std::isfinite(line.MY) || !std::isfinite(line.NU) || std::fabs(line.NU) > 1e13)
            return {n, "金额或数量不是有效的数！"};
        if (!IsAmountInBounds(line.MY))
            return {n, kAmountOutOfBounds};
        if (LineFen(line) == 0 && LineQuantity(line) == 0)
            continue; // not written
        // F is the sign an amount enters the balance with, so any other value would distort the
        // sum.
        if (line.F != 1 && line.F != -1)
            return {n, "借贷方向不明！"};
        // Counted in GBK bytes and not in the characters of the string: a Chinese character takes
        // two, so 20 of them fill the 40.
        if (vo::text::GbkLength(line.MRY) > kSummaryWidth)
            return {n, "摘要超过" + std::to_string(kSummaryWidth) + "个字节！"};
        if (vo::text::GbkLength(line.KNO) > kAccountWidth)
            return {n, "会计科目超过" + std::to_string(kAccountWidth) + "个字节！"};
    }
    return {};
}

CVoucherChecks::CVoucherChecks(Database& db)
{
    // All account codes are read once, so one object can check a whole batch without a query per
    // line. The set shows the accounts as they were at this moment, and its order is what Check
    // searches by.
    for (auto rs = db.Query("Select RTrim(KNO) From Subt"); !rs.IsEOF(); rs.MoveNext())
        m_accounts.insert(rs.GetText(0));
}

CVoucherRefusal CVoucherChecks::Check(const CVoucher& voucher) const
{
    // Comes first because the loop below converts amounts and uses F as a sign, which needs the
    // bounds and the direction already checked.
    if (CVoucherRefusal bad = CheckVoucherLines(voucher.lines); !bad.text.empty())
        return bad;
    // In fen, debits added and credits subtracted: a debit of 100.00 against credits of 60.00 and
    // 39.99 leaves 10000 - 6000 - 3999 = 1, and the voucher is refused.
    long long balance = 0;
    for (std::size_t i = 0; i < voucher.lines.size(); ++i) {
        const CVoucherLine& line = voucher.lines[i];
        const int n = static_cast<int>(i) + 1;
        const long long fen = LineFen(line);
        if (fen == 0 && LineQuantity(line) == 0)
            continue; // not written
        if (!m_accounts.count(line.KNO))
            return {n, "会计科目不存在！"};
        // Codes sort before their sub-accounts' ("1002" < "1002-1"), so a
        // sub-account, if any, is the next code starting with "1002-".
        const std::string below = line.KNO + "-";
        if (const auto next = m_accounts.lower_bound(below);
            next != m_accounts.end() && next->compare(0, below.size(), below) == 0)
            return {n, "会计科目非最低级！"};
        if (!CheckedAdd(balance, fen, line.F))
            return {0, kSumOutOfBounds};
    }
    if (balance != 0)
        return {0, DebitLessCreditText(balance, true, "，借贷不平！")};
    return {};
}

int InsertVoucherLines(Database& db, const CVoucherHead& head, const CVoucherLineArray& lines)
{
    // Counts written lines only, so RN has no gaps: if the second of three lines is empty, the
    // others get 1 and 2. The result is also how WriteVoucher learns that nothing was written.
    int rn = 0;
    // The head's values once; each line's put in place (the texts keep their buffers).
    std::vector<Value> values{head.T,         head.TT,       head.CER, head.MK, 0LL,  std::string(), std::string(),
                              head.OPP,       head.LY,       head.bz,  0LL,     0.0,  0.0};
    for (const CVoucherLine& line : lines) {
        const long long fen = LineFen(line);
        const long long quantity = LineQuantity(line);
        if (fen == 0 && quantity == 0)
            continue;
        // The indexes follow the column list of the statement below. OPNO comes from the maker of
        // the head, so the OPNO carried in the line is not used.
        values[4] = static_cast<long long>(++rn);
        values[5] = line.MRY;
        values[6] = line.KNO;
        values[10] = static_cast<long long>(line.F);
        // Written from the rounded units and not from the line's doubles, so the stored values are
        // the ones that were tested and summed.
        values[11] = FenToYuan(fen);
        values[12] = static_cast<double>(quantity) / 10000.0;
        db.Execute(
            "Insert Into P0(T,TT,CER,MK,RN,MRY,KNO,OPNO,LY,bz,F,MY,NU) Values(?,?,?,?,?,?,?,?,?,?,?,?,?)",
            vo::db::kFailOnError, values);
    }
    return rn;
}

namespace {

// Head, lines and the caller's step inside the caller's transaction.
bool WriteVoucher(Database& db, const NumberRules& rules, const CVoucher& voucher, CVoucherRefusal* refusal,
                  const VoucherWriteStep& step, BatchNumbers* batch = nullptr)
{
    // The head goes first, so a taken number is found before any line is written. On false the
    // rows written so far are still in the transaction, and the caller must leave it without a
    // commit.
    if (!InsertHeadRow(db, rules, voucher.head, refusal, batch))
        return false;
    if (InsertVoucherLines(db, voucher.head, voucher.lines) == 0) {
        if (refusal)
            *refusal = {0, kNoWritableLines};
        return false;
    }
    // Runs after head and lines are in place, so the step can build on the stored rows, and its
    // failure takes them back as well. The refusal has an empty text, so callers must go by the
    // returned false and not by the text.
    if (step && !step(db, voucher.head, voucher.lines)) {
        if (refusal)
            *refusal = {0, std::string()};
        return false;
    }
    return true;
}

bool HasWritableLine(const CVoucherLineArray& lines)
{
    // The same test by which InsertVoucherLines skips a line; the two must agree, or
    // ReplaceVoucher would take an empty voucher for a writable one.
    return std::any_of(lines.begin(), lines.end(),
                       [](const CVoucherLine& l) { return LineFen(l) != 0 || LineQuantity(l) != 0; });
}

bool CheckLines(const CVoucher& voucher, CVoucherRefusal* refusal)
{
    CVoucherRefusal bad = CheckVoucherLines(voucher.lines);
    if (bad.text.empty())
        return true;
    if (refusal)
        *refusal = std::move(bad);
    return false;
}

} // namespace

namespace {

// The voucher under the first free number of its class when its month has
// its number by now; the caller's transaction holds the write lock, so no
// other connection takes the number before the head is written.
bool TakeFreeNumber(Database& db, CVoucher& voucher, CVoucherRefusal* refusal)
{
    CVoucherHead found;
    // A number that is still free is kept as the user saw it; only a taken one is exchanged.
    if (!ReadVoucherHead(db, voucher.head.TT, voucher.head.CER, found))
        return true;
    std::string why;
    // The class is derived from the old number, so the voucher keeps its letters. If 0003 was
    // taken meanwhile and 0001, 0002, 0003 and 0005 exist, it becomes 0004.
    const std::string number = FirstFreeVoucherNumber(db, VoucherClassOfNumber(db, voucher.head.CER),
                                                      voucher.head.TT, &why);
    if (number.empty()) {
        if (refusal)
            *refusal = {0, why.empty() ? std::string(kVoucherNumberTaken) : why};
        return false;
    }
    voucher.head.CER = number;
    return true;
}

} // namespace

// storedNumber also chooses the behaviour: with it a taken number is replaced by a free one and
// reported back, without it a taken number is a refusal.
bool InsertVoucher(Database& db, const CVoucher& voucher, CVoucherRefusal* refusal,
                   const VoucherWriteStep& step, std::string* storedNumber)
{
    // Checked before the transaction opens, so a voucher with bad lines does not hold up other
    // writers.
    if (!CheckLines(voucher, refusal))
        return false;
    vo::db::Transaction tx(db);
    CVoucher written = voucher;
    if (storedNumber && !TakeFreeNumber(db, written, refusal))
        return false;
    if (!WriteVoucher(db, NumberRules(db), written, refusal, step))
        return false;
    tx.Commit();
    // Set after the commit, so the caller never holds a number that was not stored.
    if (storedNumber)
        *storedNumber = written.head.CER;
    return true;
}

// All or nothing: the first refused voucher ends the call, failed receives its index counted from
// 0, and those written before it are undone too. A taken number is not exchanged here but refused.
bool InsertVouchers(Database& db, const std::vector<CVoucher>& vouchers, CVoucherRefusal* refusal,
                    int* failed, const VoucherWriteStep& step)
{
    // One transaction for all: no voucher needs a savepoint of its own.
    vo::db::Transaction tx(db);
    const NumberRules rules(db);
    // Every voucher of a batch meets the checks of a save, whoever made it.
    const CVoucherChecks checks(db);
    BatchNumbers numbers(db);
    for (std::size_t i = 0; i < vouchers.size(); ++i) {
        CVoucherRefusal bad = checks.Check(vouchers[i]);
        const bool refused = !bad.text.empty();
        if (refused && refusal)
            *refusal = std::move(bad);
        // WriteVoucher is not reached after a failed check, so the reason set just above is not
        // overwritten.
        if (refused || !WriteVoucher(db, rules, vouchers[i], refusal, step, &numbers)) {
            if (failed)
                *failed = static_cast<int>(i);
            return false;
        }
    }
    tx.Commit();
    return true;
}

bool ReplaceVoucher(Database& db, const CVoucher& read, const CVoucher& voucher, CVoucherRefusal* refusal,
                    const VoucherWriteStep& step, std::string* storedNumber, const VoucherReadCheck& check)
{
    if (!CheckLines(voucher, refusal))
        return false;
    auto refuse = [&](const std::string& text) {
        if (refusal)
            *refusal = {0, text};
        return false;
    };
    // The key under which the voucher was read; the new head may carry another month or number.
    const CVoucherKey stored = read.head.Key();
    // Read under the transaction's write lock: nobody changes the voucher
    // between this look and the replacement.
    vo::db::Transaction tx(db);
    CVoucher now;
    if (!ReadVoucher(db, stored, now))
        return refuse(kStoredVoucherDeleted);
    const CVoucherHead& old = now.head;
    // Tested on the stored head and not on the caller's copy, because a review may have happened
    // since it was read.
    if (old.OPP != LoggedOperator() || old.IsReviewed())
        return refuse(kStoredVoucherLocked);
    // The whole stored voucher, head and lines, must equal what the caller read; otherwise this
    // save would silently overwrite another user's change. The optional check lets the caller
    // compare further data of its own.
    if (!(now == read) || (check && !check(db, stored)))
        return refuse(kStoredVoucherChanged);
    // The old rows go first, so the new ones can take the same number. References are not cleared,
    // since the voucher lives on; an early return after this point also undoes the delete.
    if (!DeleteVoucher(db, stored.TT, stored.CER, false))
        return refuse(kStoredVoucherLocked);
    CVoucher written = voucher;
    // After the delete, so the voucher's own former number counts as free and is kept when the
    // month is unchanged.
    if (storedNumber && !TakeFreeNumber(db, written, refusal))
        return false;
    // A stored voucher saved without a line to write is thereby removed.
    if (HasWritableLine(written.lines) && !WriteVoucher(db, NumberRules(db), written, refusal, step))
        return false;
    // Sources point to the voucher by month and number, so they are told only when one of these
    // changed, and only for an origin other than "0". It happens before the commit, with the new
    // key already final.
    if (old.LY != "0" && !old.LY.empty() && !(written.head.Key() == stored))
        if (IVoucherSourceRefs* refs = GetVoucherSourceRefs())
            refs->RenumberSourceRefs(old.LY, stored, written.head.Key());
    tx.Commit();
    if (storedNumber)
        *storedNumber = written.head.CER;
    return true;
}

// Closes a gap with a single move: the last voucher of the same class and month takes the vacated
// number. With 0001 to 0006 and 0003 vacated, 0006 becomes 0003 and the key of 0006 is returned.
// An empty key means that nothing stood above the gap. The vacated number must no longer be in
// use.
CVoucherKey FillVacatedNumber(Database& db, const CVoucherKey& vacated)
{
    const std::string prefix = ResolveVoucherClass(db, VoucherClassOfNumber(db, vacated.CER));
    CVoucherHeadArray heads;
    ReadVoucherHeadsOfMonth(db, vacated.TT, heads);
    const CVoucherHead* last = nullptr;
    // Looks for the highest number above the gap within the class; text comparison is enough
    // because numbers have equal length.
    for (const CVoucherHead& head : heads)
        if (head.CER.compare(0, prefix.size(), prefix) == 0 && head.CER > vacated.CER &&
            (!last || head.CER > last->CER))
            last = &head;
    if (!last)
        return {};
    const CVoucherHead moved = *last;
    const CVoucherKey from = moved.Key();
    // In the order of the placeholders: new number, month, old number. The same list serves each
    // of the updates below.
    const std::vector<Value> change{vacated.CER, from.TT, from.CER};
    // No transaction is opened here, so a caller that wants head, lines and module tables to move
    // together must hold one.
    db.Execute("Update CerDir Set CER=? Where TT=? And CER=?", vo::db::kFailOnError, change);
    db.Execute("Update P0 Set CER=? Where TT=? And CER=?", vo::db::kFailOnError, change);
    // Both kinds of table carry the voucher number in their second column, those whose rows go
    // with a voucher and those that merely refer to it, so both must follow the move.
    for (const char* purpose : {"CERDIR_DELETE", "CERDIR_UPDATE_CER"})
        ForLinkedTables(db, purpose, 2, [&](const CRootApp::LinkedTable& t) {
            db.Execute("Update " + t.table + " Set " + t.columns[1] + "=? where " + t.columns[0] + "=? And " +
                           t.columns[1] + "=?",
                       vo::db::kFailOnError, change);
        });
    if (moved.LY != "0" && !moved.LY.empty())
        if (IVoucherSourceRefs* refs = GetVoucherSourceRefs())
            refs->RenumberSourceRefs(moved.LY, from, CVoucherKey{from.TT, vacated.CER});
    return from;
}

bool DeleteVoucher(Database& db, const std::string& month, const std::string& number, bool clearReferences)
{
    // Opening and carried rows have a blank number, which compares equal to
    // an empty one: no voucher has it, and its lines are not a voucher's.
    if (RightTrimmed(number).empty())
        return false;
    const std::string op = LoggedOperator();
    CVoucherHead head;
    // A missing head is not a refusal: lines and module rows left under the key are still removed,
    // and the result is true. An existing voucher may be deleted only by its maker and only while
    // it is not reviewed.
    if (ReadVoucherHead(db, month, number, head) && (head.OPP != op || head.IsReviewed()))
        return false;
    vo::db::Transaction tx(db);
    // The condition repeats the maker and the empty reviewer, so the statement itself does not
    // remove a head that fails them.
    db.Execute("Delete From CerDir Where (OPN='' Or OPN Is Null) And TT=? And CER=? And OPP=?",
               vo::db::kFailOnError, std::vector<Value>{month, number, op});
    db.Execute("Delete From P0 Where TT=? And CER=?", vo::db::kFailOnError,
               std::vector<Value>{month, number});
    const std::vector<Value> key{month, number};
    // Rows in these tables belong to the voucher and go with it, unlike those below, which outlive
    // it.
    ForLinkedTables(db, "CERDIR_DELETE", 2, [&](const CRootApp::LinkedTable& t) {
        db.Execute("Delete From " + t.table + " where " + t.columns[0] + "=? And " + t.columns[1] + "=?",
                   vo::db::kFailOnError, key);
    });
    // These rows stay and only lose their month and number, which frees them from the deleted
    // voucher. ReplaceVoucher passes false, because its voucher is written again.
    if (clearReferences)
        ForLinkedTables(db, "CERDIR_UPDATE_CER", 2, [&](const CRootApp::LinkedTable& t) {
            const std::string& a = t.columns[0];
            const std::string& b = t.columns[1];
            db.Execute("Update " + t.table + " Set " + a + "=''," + b + "='' where " + a + "=? And " + b +
                           "=?",
                       vo::db::kFailOnError, key);
        });
    tx.Commit();
    return true;
}

// Refuses at the first rule that fails and puts the reason in message; on success message is left
// as it was. Nothing is written until all the rules have passed.
bool ReviewVoucher(std::string& message, Database& db, const std::string& month, const std::string& number)
{
    const std::string p = ReviewPrefix(month, number);
    auto refuse = [&](const std::string& text) {
        message = text;
        return false;
    };
    if (!HasRightCode("0117"))
        return refuse(p + "您没有复核凭证的权限，不能复核！");
    const std::string op = LoggedOperator();
    CVoucherHead head;
    if (!ReadVoucherHead(db, month, number, head))
        return refuse(p + "不存在！");
    // Review takes a second person: the maker cannot confirm the voucher, whatever rights they
    // hold.
    if (head.OPP == op)
        return refuse(p + "操作员与复核员相同，不能复核！");
    if (head.IsReviewed())
        return refuse(p + "已经被复核！");
    CVoucherLineArray lines;
    if (ReadVoucherLines(db, month, number, lines) == 0)
        return refuse(p + "为空凭证，不能复核！");
    const CZwSubt accounts(1);
    long long balance = 0; // in fen
    // Tracked apart from the balance, because a sum of 0 does not prove that both sides exist: two
    // debits of 100.00 and -100.00 cancel out without any credit.
    bool debit = false, credit = false;
    for (const CVoucherLine& line : lines) {
        (line.F > 0 ? debit : credit) = true;
        if (line.MRY.empty())
            return refuse(p + "有空摘要的分录行，不能复核！");
        // Counts the account together with its sub-accounts: 0 means that it does not exist, 1
        // that it stands alone and may be posted to, more that it has accounts below it.
        const long found = accounts.CountCodeAndBelow(&db, line.KNO);
        if (found == 0)
            return refuse(p + "科目：" + line.KNO + "不存在，不能复核！");
        if (found > 1)
            return refuse(p + "科目：" + line.KNO + "非最低级，不能复核！");
        if (!CheckedAdd(balance, ToFen(line.MY), line.F))
            return refuse(p + kSumOutOfBounds + "不能复核！");
    }
    if (balance != 0)
        return refuse(p + "借贷不平，不能复核！");
    if (!debit)
        return refuse(p + "此凭证没有借方分录，不能复核！");
    if (!credit)
        return refuse(p + "此凭证没有贷方分录，不能复核！");
    CFlxzRec broken;
    // On failure the object holds the rule that was broken, and its KNO and NA go into the
    // message.
    if (!broken.CheckVoucher(lines, db))
        return refuse("凭证：" + month + "_" + number + "不符合：\n(" + broken.KNO + ")" + broken.NA +
                      "\n对分录的限制！\n\t不能复核！");

    // Joins the updates of WriteReviewState, so the head, its lines and the module tables change
    // their mark together or not at all.
    vo::db::Transaction tx(db);
    WriteReviewState(db, month, number, op, "4");
    tx.Commit();
    return true;
}

bool CancelVoucherReview(std::string& message, Database& db, const std::string& month,
                         const std::string& number)
{
    const std::string p = ReviewPrefix(month, number);
    auto refuse = [&](const std::string& text) {
        message = text;
        return false;
    };
    if (!HasRightCode("0118"))
        return refuse(p + "您没有取消凭证复核的权限，不能取消它的复核！");
    CVoucherHead head;
    if (!ReadVoucherHead(db, month, number, head))
        return refuse(p + "不存在！");
    if (!head.IsReviewed())
        return refuse(p + "没有被复核！不必取消它的复核！");
    // Holding the right is not enough: a review can be taken back only by the operator who gave
    // it.
    if (head.OPN != LoggedOperator())
        return refuse(p + "非您复核的凭证，不能取消它的复核！");
    // Months compare as two-digit text: with 03 as the closed month, vouchers of 01 to 03 are
    // refused and 04 goes on.
    if (ClosedMonthTextOf(db) >= month)
        return refuse(p + "已被月结，不能取消它的复核！");

    vo::db::Transaction tx(db);
    // An empty reviewer and "0" bring the voucher back to the unreviewed state, in which its maker
    // can change or delete it again.
    WriteReviewState(db, month, number, std::string(), "0");
    tx.Commit();
    return true;
}

// ----- Upgrade steps ---------------------------------------------------------

namespace {

// The smallest operator other than the administrator; empty when none.
std::string FirstOrdinaryOperator(Database& db)
{
    // Min over no rows is Null, so the count is tested first and an empty text is returned
    // instead.
    return QueryText(&db, "Select iif(Count(*)>0,Min(OPNO),'') From OPR Where OPNO<>'101'");
}

} // namespace

// Gives P0 lines their operator in two passes: rows with a blank number have no head to ask and
// get the first ordinary operator if theirs is missing, then voucher lines take the maker of their
// head. When there is no ordinary operator, neither pass runs.
void FillEntryOperators(Database& db)
{
    const std::string op = FirstOrdinaryOperator(db);
    if (op.empty())
        return;
    // Opno=NULL would match nothing: a missing operator is tested with Is Null.
    db.Execute("Update P0 Set Opno=? Where CER='' And (Opno='' Or Opno Is Null)", vo::db::kFailOnError,
               std::vector<Value>{op});
    // This pass overwrites an operator already present, which brings older lines to the rule
    // InsertVoucherLines follows: OPNO is the maker of the head.
    auto heads = db.Query("Select Rtrim(TT),Rtrim(CER),Rtrim(OPP) From CerDir");
    for (; !heads.IsEOF(); heads.MoveNext())
        db.Execute("Update P0 Set Opno=? Where TT=? And CER=?", vo::db::kFailOnError,
                   std::vector<Value>{heads.GetText(2), heads.GetText(0), heads.GetText(1)});
}

void FillCashEntryOperators(Database& db)
{
    const std::string op = FirstOrdinaryOperator(db);
    if (op.empty())
        return;
    // Only rows without an operator are touched, so running the step again does not alter those
    // already filled.
    db.Execute("Update PX Set Opno=? Where (Opno='' Or Opno Is Null)", vo::db::kFailOnError,
               std::vector<Value>{op});
}
