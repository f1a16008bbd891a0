/*
 * Keeps the class table CerCls and the four-character voucher numbers in step. A number is a class
 * code followed by a zero-padded sequence, so the length of the code decides how many digits are
 * left; lookups, padding, sequence lists and the gap check rest on that split. State comes from
 * the database passed in, read afresh on each call. Insert, update and delete run in a
 * transaction, and their refusals return before its commit; a rename also carries the new letters
 * into heads, lines, module tables and source references.
 */
#include "ledger/vouchers/voucherclass.h"

#include "admin/rootapp.h"
#include "foundation/dbset.h"
#include "foundation/strhelp.h"
#include "foundation/vodata.h"
#include "ledger/vouchers/voucherstore.h"
#include "platform/db/database.h"
#include "platform/db/jetfunctions.h"
#include "platform/text/number.h"

#include <algorithm>
#include <map>

using vo::db::Database;
using vo::db::Value;

namespace {

// Characters of a whole number, class letters included: a one-letter class leaves three digits (up
// to 999), a two-letter class two (up to 99).
constexpr int kNumberWidth = 4;

// The month-and-number columns of every module table that holds voucher keys.
std::vector<CRootApp::LinkedTable> VoucherKeyTables()
{
    std::vector<CRootApp::LinkedTable> tables;
    CRootApp* app = GetRootApp();
    if (!app)
        return tables;
    // A module may list its table for deletions, for renumberings or for both; the two lists are
    // merged so that each pair of columns comes out once.
    for (const char* purpose : {"CERDIR_DELETE", "CERDIR_UPDATE_CER"})
        for (CRootApp::LinkedTable& linked : app->LinkedTables(purpose)) {
            // The month column comes first and the number column second; an entry with fewer
            // columns cannot identify a voucher.
            if (linked.columns.size() < 2)
                continue;
            // Further columns are dropped, leaving the two that the comparison below and the
            // rename in UpdateVoucherClass work with.
            linked.columns.resize(2);
            bool known = false;
            for (const auto& t : tables)
                known = known || (vo::db::EqualsNoCase(t.table, linked.table) &&
                                  vo::db::EqualsNoCase(t.columns[0], linked.columns[0]) &&
                                  vo::db::EqualsNoCase(t.columns[1], linked.columns[1]));
            if (!known)
                tables.push_back(std::move(linked));
        }
    return tables;
}

// The class letters of a stored number: the longest class code it begins
// with (compared with case: classes of older files may differ in case or
// length), else its letters before the first digit.
std::string NumberClassLetters(const std::string& number, const std::vector<std::string>& classes)
{
    std::string best;
    bool found = false;
    // With classes "A" and "AB", the number "AB01" gives "AB" and "A001" gives "A", whatever the
    // order of the list.
    for (const std::string& c : classes)
        if (number.compare(0, c.size(), c) == 0 && (!found || c.size() > best.size())) {
            best = c;
            found = true;
        }
    if (found)
        return best;
    // Without a digit find_first_of answers npos, and min then takes the whole number; "B012"
    // gives "B".
    return number.substr(0, std::min(number.size(), number.find_first_of("0123456789")));
}

} // namespace

bool IsVoucherClassCode(const std::string& code)
{
    // Two letters at most keep at least two of the four characters for the sequence. "A7" passes,
    // "ABC" and the lower-case "a" do not.
    if (code.empty() || code.size() > 2)
        return false;
    for (const char c : code)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z')))
            return false;
    return true;
}

bool FindVoucherClass(Database& db, const std::string& code, CCodeName& pair)
{
    auto rs = db.Query("SELECT RTrim(Na) FROM CerCls Where RTrim(CNO)=?", std::vector<Value>{code});
    if (rs.IsEOF())
        return false;
    // The code comes back as the caller spelled it, not as the row stores it; without a row the
    // pair stays as it was.
    pair.code = code;
    pair.name = rs.GetText(0);
    return true;
}

int ReadVoucherClasses(Database& db, CCodeNameArray& classes)
{
    // The order matters to callers: ResolveVoucherClass falls back on the first element, and
    // NormalizeVoucherNumber takes the letter count from it.
    auto rs = db.Query("SELECT RTrim(CNo),RTrim(Na) FROM CerCls Order By CNo");
    int n = 0;
    for (; !rs.IsEOF(); rs.MoveNext(), ++n)
        classes.push_back({rs.GetText(0), rs.GetText(1)});
    return n;
}

std::string ResolveVoucherClass(Database& db, const std::string& code)
{
    CCodeName pair;
    if (!code.empty() && FindVoucherClass(db, code, pair))
        return code;
    CCodeNameArray classes;
    ReadVoucherClasses(db, classes);
    return classes.empty() ? std::string() : classes.front().code;
}

std::string VoucherClassOfNumber(Database& db, const std::string& number)
{
    CCodeNameArray classes;
    ReadVoucherClasses(db, classes);
    // Stops at the first match in code order: with classes "A" and "AB", "AB01" gives "A" here,
    // where NumberClassLetters gives "AB". While all codes have one length the question does not
    // arise.
    for (const CCodeName& c : classes)
        if (!c.code.empty() && c.code.size() <= number.size() &&
            vo::db::JetCompare(number.substr(0, c.code.size()), c.code) == 0)
            return c.code;
    return {};
}

int VoucherClassLength(Database& db)
{
    // The maximum over an empty table is Null, so the iif puts 0 in its place.
    return static_cast<int>(QueryLong(&db, "Select iif(Count(*)>0,max(len(Trim(CNO))),0) From CerCls"));
}

std::string NormalizeVoucherNumber(Database& db, std::string& number)
{
    static const char* const kNoClass = "未录入有效分类号！";
    CCodeNameArray classes;
    ReadVoucherClasses(db, classes);
    // The first class stands for the length of all. Without classes this is 0, the prefix is empty
    // and the whole text is taken as the sequence.
    const std::size_t letters = classes.empty() ? 0 : classes.front().code.size();
    if (number.size() < letters) {
        number.clear();
        return kNoClass;
    }
    const std::string prefix = number.substr(0, letters);
    if (!classes.empty()) {
        bool known = false;
        for (const CCodeName& c : classes)
            known = known || c.code == prefix;
        if (!known) {
            number.clear();
            return kNoClass;
        }
    }
    std::string sequence = number.substr(letters);
    // A sequence that reads as zero or less starts the series instead: "A0" ends as "A001".
    if (vo::text::LeadingLong(sequence) <= 0)
        sequence = "1";
    PaddedStrFromStr(sequence, kNumberWidth - static_cast<int>(letters), true);
    number = prefix + sequence;
    return {};
}

std::string VoucherClassName(Database& db, const std::string& code)
{
    return QueryText(&db, "Select RTrim(NA) From CerCls Where Trim(CNO)=?", {code});
}

int FindCodeNameIndex(const std::string& code, const CCodeNameArray& pairs)
{
    for (std::size_t i = 0; i < pairs.size(); ++i)
        if (pairs[i].code == code)
            return static_cast<int>(i);
    // The same answer as for a hit on the first pair, and for an empty array it points at nothing,
    // so a caller that needs to tell these apart must check for itself.
    return 0;
}

int AllowedVoucherClassLength(Database& db, bool adding)
{
    const long vouchers = QueryLong(&db, "Select Count(*) From CerDir");
    const long classes = QueryLong(&db, "Select Count(*) From CerCls");
    // When adding, one existing class already fixes the length; when changing, that one may be the
    // class being changed, so it takes a second class or a voucher. Vouchers without any class
    // give 0, as their numbers carry no letters.
    if (vouchers > 0 || classes > 1 || (classes == 1 && adding))
        return VoucherClassLength(db);
    return 2;
}

bool InsertVoucherClass(Database& db, const CCodeName& pair)
{
    // All classes have letters of one length: numbers keep 4 characters.
    const int letters = VoucherClassLength(db);
    if (!IsVoucherClassCode(pair.code) ||
        (letters > 0 && pair.code.size() != static_cast<std::size_t>(letters)))
        return false;
    // The counts below are read after the insert and inside the transaction, so returning before
    // Commit leaves the table as it was.
    vo::db::Transaction tx(db);
    db.Execute("Insert Into CerCls(CNO,NA) Values(?,?)", vo::db::kDenyWrite,
               std::vector<Value>{pair.code, pair.name});
    // Exactly one: a name too wide for its column skips the row, which is no success.
    if (QueryLong(&db, "Select Count(*) From CerCls Where Trim(CNO)=?", {pair.code}) != 1 ||
        QueryLong(&db, "Select Count(*) From CerDir") >= 1)
        return false;
    tx.Commit();
    return true;
}

bool UpdateVoucherClass(Database& db, const std::string& oldCode, const CCodeName& pair)
{
    if (!IsVoucherClassCode(pair.code))
        return false;
    // When just the name changes, the length test, the in-use test and the whole renumbering are
    // skipped.
    const bool renamed = pair.code != oldCode;
    // Numbers keep 4 characters only while all classes and numbers have
    // letters of one length; a new code that numbers already begin with
    // would merge two series.
    if (renamed && pair.code.size() != oldCode.size() &&
        (QueryLong(&db, "Select Count(*) From CerDir") > 0 ||
         QueryLong(&db, "Select Count(*) From CerCls") > 1))
        return false;
    if (renamed && VoucherClassInUse(db, pair.code))
        return false;

    vo::db::Transaction tx(db);
    const long long changed = db.Execute("Update CerCls Set CNO=?,NA=? Where Trim(CNO)=?", vo::db::kDenyWrite,
                                         std::vector<Value>{pair.code, pair.name, oldCode});
    // No changed row means oldCode does not exist; a count above 1 means another class already has
    // the new code.
    if (changed != 1 || QueryLong(&db, "Select Count(*) From CerCls Where Trim(CNO)=?", {pair.code}) > 1)
        return false;
    if (renamed) {
        const long long n = static_cast<long long>(oldCode.size());
        // Generated vouchers of the class, read before their numbers change.
        std::vector<std::pair<std::string, CVoucherKey>> generated;
        // Without a reference handler the list stays empty, which is why the closing loop can use
        // GetVoucherSourceRefs() without testing it again.
        if (GetVoucherSourceRefs()) {
            auto rs =
                db.Query("Select Rtrim(TT),Rtrim(CER),Rtrim(LY) From CerDir Where Left(Trim(CER),?)=? And "
                         "LY<>'0' And LY Is Not Null Order By TT,CER",
                         std::vector<Value>{n, oldCode});
            for (; !rs.IsEOF(); rs.MoveNext())
                generated.push_back({rs.GetText(2), {rs.GetText(0), rs.GetText(1)}});
        }
        // In the order of the question marks: new letters, characters to cut, characters to
        // compare, old letters. From "A" to "B", Right("A012",4-1) is "012" and the number becomes
        // "B012".
        const std::vector<Value> values{pair.code, n, n, oldCode};
        // Entry lines hold the number in their own CER column, so P0 must change along with CerDir
        // or the lines would no longer match their head.
        for (const char* table : {"CerDir", "P0"})
            db.Execute(std::string("Update ") + table +
                           " Set CER=?&Right(CER,Len(CER)-?) Where Left(Trim(CER),?)=?",
                       vo::db::kFailOnError, values);
        for (const CRootApp::LinkedTable& linked : VoucherKeyTables()) {
            if (!TableExists(&db, linked.table))
                continue;
            // Table and column names are joined into the text because a statement parameter can
            // stand for a value but not for a name.
            const std::string& b = linked.columns[1];
            db.Execute("Update " + linked.table + " Set " + b + "=?&Right(" + b + ",Len(" + b +
                           ")-?) Where Left(Trim(" + b + "),?)=?",
                       vo::db::kFailOnError, values);
        }
        // The linked data set follows last: a failure there undoes the year
        // file, and nothing after it can fail but the commit.
        for (const auto& [origin, key] : generated)
            GetVoucherSourceRefs()->RenumberSourceRefs(origin, key,
                                                       {key.TT, pair.code + key.CER.substr(oldCode.size())});
    }
    tx.Commit();
    return true;
}

bool VoucherClassInUse(Database& db, const std::string& code)
{
    // The last argument 0 asks strcomp for a binary comparison, so "A001" does not count as a use
    // of class "a".
    return QueryLong(&db, "Select Count(*) From CerDir Where strcomp(LEFT(CER,?),?,0)=0",
                     {static_cast<long long>(code.size()), code}) >= 1;
}

bool DeleteVoucherClass(Database& db, const std::string& code)
{
    vo::db::Transaction tx(db);
    if (VoucherClassInUse(db, code))
        return false;
    // The number of deleted rows is not looked at: a code that no row has also answers true.
    db.Execute("Delete From CerCls Where Trim(CNO)=?", vo::db::kFailOnError, std::vector<Value>{code});
    tx.Commit();
    return true;
}

std::vector<int> VoucherSequences(Database& db, const std::string& classCode, const std::string& month)
{
    const std::string prefix = ResolveVoucherClass(db, classCode);
    // For class "A" this is 4-1=3, so "A012" gives 12. Without classes the prefix is empty, all
    // four characters are read and the pattern matches every number of the month.
    const long long digits = kNumberWidth - static_cast<long long>(prefix.size());
    auto rs = db.Query("Select Val(Right(CER,?)) From Cerdir Where TT=? And Cer Like ? Order By CER",
                       std::vector<Value>{digits, month, CVoData::LikeLiteral(prefix) + "*"});
    std::vector<int> sequences;
    for (; !rs.IsEOF(); rs.MoveNext())
        sequences.push_back(static_cast<int>(rs.GetLong(0)));
    return sequences;
}

bool VoucherNumbersContiguous(Database& db, const std::string& month, std::string* gapClass)
{
    std::vector<std::string> classes;
    for (auto rows = db.Query("Select Trim(CNO) From CerCls"); !rows.IsEOF(); rows.MoveNext())
        if (!rows.GetText(0).empty())
            classes.push_back(rows.GetText(0));
    // Per class: the count of its vouchers and the highest sequence.
    struct Run {
        long count = 0;
        double highest = 0;
    };
    // Sorted by prefix, so the class reported is the first in that order. A class without vouchers
    // this month gets no entry and cannot fail, and an empty month counts as contiguous.
    std::map<std::string, Run> runs;
    for (auto rows = db.Query("Select Trim(CER) From CerDir Where TT=?", std::vector<Value>{month});
         !rows.IsEOF(); rows.MoveNext()) {
        const std::string number = rows.GetText(0);
        const std::string prefix = classes.empty() ? std::string() : NumberClassLetters(number, classes);
        Run& run = runs[prefix];
        ++run.count;
        // The prefix is always a beginning of this number or empty, so the cut stays within the
        // text.
        run.highest = std::max(run.highest, vo::db::JetVal(std::string_view(number).substr(prefix.size())));
    }
    // As long as no number occurs twice in a month, the sequences run from 1 without a gap exactly
    // when their count equals the highest: A001, A002, A004 give 3 against 4.
    for (const auto& [prefix, run] : runs)
        if (static_cast<double>(run.count) != run.highest) {
            if (gapClass)
                *gapClass = prefix;
            return false;
        }
    return true;
}
