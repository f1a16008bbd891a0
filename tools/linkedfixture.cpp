/*
 * Builds a stock data set in a database file of its own and can join that file to a year file
 * through accounts and link rows. RunFixtureTool is the command-line path: it checks the
 * arguments, opens the year file, has SampleSet or BulkPurchases describe the data, lets
 * WriteLinkedFile store it and, on request, calls LinkSampleSet. PrepareYearFile covers the year
 * file's side with plain SQL for a fresh file, while LinkSampleSet works around a chart that
 * already has accounts and links. Both read kAccounts and kLinks, so an account named in a link
 * must also stand in the account table. The year file's lock is taken before that file is opened
 * for writing and outlives the connection.
 */
#include "tools/linkedfixture.h"

#include "admin/yearfile.h"
#include "admin/yearhold.h"
#include "foundation/vodata.h"
#include "generator/gensetup.h"
#include "generator/linkedfile.h"
#include "generator/vouchergenerator.h"
#include "ledger/accounts/zwsubt.h"
#include "platform/db/database.h"
#include "platform/db/safefile.h"
#include "platform/fw/errorguard.h"
#include "platform/fw/message.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>

using vo::db::Database;
using vo::db::Value;

namespace genfix {

namespace {

// The text begins with a comma, so it can only follow at least one column: Notes("Nt", 0, 1) gives
// ",Nt0 CHAR(60),Nt1 CHAR(60)". With from above to it is empty.
std::string Notes(const char* prefix, int from, int to)
{
    std::string s;
    for (int i = from; i <= to; ++i)
        s += "," + std::string(prefix) + std::to_string(i) + " CHAR(60)";
    return s;
}

// Null needs both the flag and an empty text. A reference that has text is stored as it is,
// whatever the flag says.
Value Ref(const std::string& text, bool null)
{
    return null && text.empty() ? Value() : Value(text);
}

// The width is a minimum: 7 gives "07", 12 stays "12", and 100 would come out with three digits.
std::string Two(int n)
{
    char b[8];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

} // namespace

void CreateLinkedTables(Database& db)
{
    // The statements run in this order, so an index must come after its table. FillLinkedSet names
    // these columns one by one; a column renamed or dropped here has to change there as well.
    const std::string tables[] = {
        "CREATE TABLE GdDir(Yw CHAR(2),GNo CHAR(6),PTT CHAR(2),PT CHAR(8),TT CHAR(2),T CHAR(8),Cer CHAR(4),"
        "STT CHAR(2),ST CHAR(8),SCer CHAR(4),DPY CHAR(4),DNo CHAR(20),FNo CHAR(25),Op0 CHAR(3),Op1 CHAR(3),"
        "Op2 CHAR(3),Op3 CHAR(3)" +
            Notes("Nt", 0, 9) + ")",
        "CREATE INDEX GdDir ON GdDir(Yw,GNo)",
        "CREATE TABLE P3(Yw CHAR(2),GNo CHAR(6),Rn LONG,PTT CHAR(2),TT CHAR(2),CER CHAR(4),CNo CHAR(25),"
        "KNo CHAR(25),MRY CHAR(40),FNO CHAR(25),F LONG,Nu DOUBLE,My DOUBLE,Mym DOUBLE,MyPercent DOUBLE,"
        "Mys DOUBLE,Tax DOUBLE)",
        "CREATE INDEX P3 ON P3(Yw,GNo,Rn)",
        "CREATE INDEX P31 ON P3(PTT,Yw)",
        "CREATE TABLE MoneySheetDir(Yw CHAR(2),JTT CHAR(2),JT CHAR(8),JNo CHAR(6),FNo CHAR(25),Op2 CHAR(3),"
        "TT CHAR(2),Cer CHAR(4),Op3 CHAR(3))",
        "CREATE TABLE MoneySheet(Yw CHAR(2),JTT CHAR(2),JT CHAR(8),JNo CHAR(6),FNo CHAR(25),Op2 CHAR(3),"
        "TT CHAR(2),Cer CHAR(4),Op3 CHAR(3),KNo CHAR(25),PY CHAR(4),PTT CHAR(2),PT CHAR(8),GNo CHAR(6),F LONG,"
        "My DOUBLE)",
        "CREATE TABLE MoneyDir(KNo CHAR(4),Na CHAR(40),MNo CHAR(40))",
        "CREATE TABLE Frd(CLAS LONG,YW CHAR(2),KNO CHAR(25),NA CHAR(60),ISGOODS CHAR(1),FNO CHAR(25)" +
            Notes("NT", 0, 9) + ")",
        "CREATE TABLE CH(CLAS LONG,BEN CHAR(20),TAXRATE DOUBLE,KNO CHAR(25),NA CHAR(60),ISGOODS CHAR(1)" +
            Notes("NT", 0, 9) + ")",
        "CREATE TABLE GdLib(Kno CHAR(2),Na CHAR(40)" + Notes("Nt", 0, 9) + ")",
        "CREATE TABLE GdPrice(KNO CHAR(25),Price DOUBLE)",
        "CREATE TABLE GdNum(KNO CHAR(25),CNo CHAR(2),Nu DOUBLE)",
        "CREATE TABLE BenToZw(CNo CHAR(2),BEN CHAR(20))",
        "CREATE TABLE Opr(Opno CHAR(3),Na CHAR(8),Psd CHAR(10))",
        "CREATE TABLE SysCsTab(Cs LONG,CsN LONG,CsNa CHAR(200),CsVal CHAR(200))",
        "CREATE INDEX SysCsTab ON SysCsTab(Cs)",
    };
    for (const std::string& sql : tables)
        db.Execute(sql);
}

void FillLinkedSet(Database& db, const LinkedSet& set)
{
    vo::db::Transaction tx(db);
    // Adds one SysCsTab row: c is the group in Cs, n the row's number within it. The calls below
    // differ in which of the two text columns carries the content.
    auto cs = [&](int c, int n, const std::string& na, const std::string& val) {
        db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(?,?,?,?)", vo::db::kFailOnError,
                   std::vector<Value>{static_cast<long long>(c), static_cast<long long>(n), na, val});
    };
    for (const CodeName& w : set.warehouses)
        db.Execute("Insert Into GdLib(Kno,Na) Values(?,?)", vo::db::kFailOnError, std::vector<Value>{w.code, w.name});
    for (const CodeName& i : set.items) {
        // A code that another extends is a group.
        bool group = false;
        // The dash keeps codes that merely start alike apart: "01-01" makes "01" a group, but
        // "010" would not. In the sample set 01 therefore gets ISGOODS "0" and 02 gets "1". Each
        // item is compared with all items, so the work grows with the square of their number.
        for (const CodeName& o : set.items)
            group = group || o.code.rfind(i.code + "-", 0) == 0;
        db.Execute("Insert Into CH(CLAS,BEN,TAXRATE,KNO,NA,ISGOODS) Values(1,'',13,?,?,?)", vo::db::kFailOnError,
                   std::vector<Value>{i.code, i.name, std::string(group ? "0" : "1")});
    }
    // Unlike the items, a partner is a group only when its flag says so; nothing is derived from
    // the codes.
    for (const Partner& p : set.partners)
        db.Execute("Insert Into Frd(CLAS,YW,KNO,NA,ISGOODS,FNO) Values(1,?,?,?,?,'')", vo::db::kFailOnError,
                   std::vector<Value>{std::to_string(p.yw), p.code, p.name, std::string(p.group ? "0" : "1")});
    for (const CodeName& m : set.moneyAccounts)
        db.Execute("Insert Into MoneyDir(KNo,Na,MNo) Values(?,?,'')", vo::db::kFailOnError,
                   std::vector<Value>{m.code, m.name});
    // Operator 101 goes into every set. The table has no unique index, so listing 101 in
    // set.operators as well would give two rows.
    db.Execute("Insert Into Opr(Opno,Na,Psd) Values('101','管理员','')");
    for (const CodeName& o : set.operators)
        db.Execute("Insert Into Opr(Opno,Na,Psd) Values(?,?,'')", vo::db::kFailOnError,
                   std::vector<Value>{o.code, o.name});
    if (!set.ledgerPattern.empty())
        cs(0, 0, "会计账文件", set.ledgerPattern);
    for (const auto& [k, v] : set.options)
        cs(1, k, "选项", v);
    // Thirteen rows: 1 to 12 hold the first day of each month and 13 the last day of the year. For
    // 2024, row 2 is "20240201" and row 13 is "20241231", not the first day of the next year.
    if (set.withCalendar) {
        const std::string y = std::to_string(set.year);
        for (int m = 1; m <= 12; ++m)
            cs(4, m, "", y + Two(m) + "01");
        cs(4, 13, "", y + "1231");
    }
    for (const auto& [n, count] : set.noteCounts)
        cs(5, n, "", std::to_string(count));
    // Texts are numbered from 0 in list order, so the sample's two captions under 40 become the
    // rows Cs=40, CsN=0 and CsN=1.
    for (const auto& [c, texts] : set.captions)
        for (std::size_t i = 0; i < texts.size(); ++i)
            cs(c, static_cast<int>(i), "", texts[i]);
    // The month is text here and a number in CsN: "01" becomes 1. std::stoi throws on a text that
    // does not start with a number, which ends the fill before the commit.
    for (const auto& [month, sheets] : set.costSheets)
        cs(6, std::stoi(month), sheets, "102");

    for (const Doc& d : set.docs) {
        // Seventeen columns but eleven placeholders, the rest being fixed empty texts. The values
        // in v must keep the order of the placeholders. An empty pt becomes the 10th of the
        // document's month: year 2024 with ptt "01" gives "20240110".
        std::string sql = "Insert Into GdDir(Yw,GNo,PTT,PT,TT,T,Cer,STT,ST,SCer,DPY,DNo,FNo,Op0,Op1,Op2,Op3";
        std::string marks = "?,?,?,?,?,'',?,?,'',?,'','',?,?,?,'',''";
        std::vector<Value> v{std::to_string(d.yw), d.gno,  d.ptt, d.pt.empty() ? std::to_string(set.year) + d.ptt + "10" : d.pt,
                             Ref(d.tt, d.nullRefs), Ref(d.cer, d.nullRefs), Ref(d.stt, d.nullRefs),
                             Ref(d.scer, d.nullRefs), d.fno, d.op0, d.op1};
        // The table has the ten columns Nt0 to Nt9, so further notes are dropped. Column name,
        // placeholder and value are added together to stay in step; a note not given leaves its
        // column out of the statement.
        for (std::size_t i = 0; i < d.notes.size() && i < 10; ++i) {
            sql += ",Nt" + std::to_string(i);
            marks += ",?";
            v.emplace_back(d.notes[i]);
        }
        db.Execute(sql + ") Values(" + marks + ")", vo::db::kFailOnError, v);
        // Line numbers start again at 1 in each document. The lines repeat the head's month and
        // its TT and Cer, so head and lines agree on the voucher reference, Null or empty alike.
        long long rn = 1;
        for (const DocLine& l : d.lines)
            db.Execute("Insert Into P3(Yw,GNo,Rn,PTT,TT,CER,CNo,KNo,MRY,FNO,F,Nu,My,Mym,MyPercent,Mys,Tax) "
                       "Values(?,?,?,?,?,?,?,?,?,?,?,?,?,0,0,?,?)",
                       vo::db::kFailOnError,
                       std::vector<Value>{std::to_string(d.yw), d.gno, rn++, d.ptt, Ref(d.tt, d.nullRefs),
                                          Ref(d.cer, d.nullRefs), l.cno, l.kno, l.mry, l.fno,
                                          static_cast<long long>(l.f), l.nu, l.my, l.mys, l.tax});
    }
    // Cost rows share P3 with the document lines. The letter keeps their numbers apart from
    // all-digit document numbers, and "C" with five digits, such as C00001, fills the six
    // characters of GNo. The count runs on over all cost rows, and each is a document of one line.
    long long costNo = 1;
    for (const CostRow& c : set.costRows) {
        char gno[24];
        std::snprintf(gno, sizeof gno, "C%05lld", costNo++);
        db.Execute("Insert Into P3(Yw,GNo,Rn,PTT,TT,CER,CNo,KNo,MRY,FNO,F,Nu,My,Mym,MyPercent,Mys,Tax) "
                   "Values(?,?,1,?,'','',?,?,'',?,?,1,?,0,0,?,0)",
                   vo::db::kFailOnError,
                   std::vector<Value>{std::to_string(c.yw), std::string(gno), c.ptt, c.cno, c.kno, c.fno,
                                      static_cast<long long>(c.f), c.my, c.mys});
    }
    for (const Settle& s : set.settles) {
        // An empty jt becomes the 20th of the sheet's month, "20240120" for 2024 and "01". That is
        // after the 10th which documents get by default.
        const std::string jt = s.jt.empty() ? std::to_string(set.year) + s.jtt + "20" : s.jt;
        const Value tt = Ref(s.tt, s.nullRefs), cer = Ref(s.cer, s.nullRefs);
        db.Execute("Insert Into MoneySheetDir(Yw,JTT,JT,JNo,FNo,Op2,TT,Cer,Op3) Values(?,?,?,?,?,?,?,?,'')",
                   vo::db::kFailOnError,
                   std::vector<Value>{std::to_string(s.yw), s.jtt, jt, s.jno, s.fno, s.op2, tt, cer});
        // Each line repeats the fields of its sheet, and its PY, PTT and PT are filled from the
        // set's year and the sheet's own month and date. Only KNo, GNo, F and My come from the
        // line itself.
        for (const SettleLine& l : s.lines)
            db.Execute("Insert Into MoneySheet(Yw,JTT,JT,JNo,FNo,Op2,TT,Cer,Op3,KNo,PY,PTT,PT,GNo,F,My) "
                       "Values(?,?,?,?,?,?,?,?,'',?,?,?,?,?,?,?)",
                       vo::db::kFailOnError,
                       std::vector<Value>{std::to_string(s.yw), s.jtt, jt, s.jno, s.fno, s.op2, tt, cer, l.kno,
                                          std::to_string(set.year), s.jtt, jt, l.gno,
                                          static_cast<long long>(l.f), l.my});
    }
    tx.Commit();
}

// RunFixtureTool tests for an existing file with this path and WriteLinkedFile uses it when no
// name is given, so both mean the same file.
std::string LinkedFilePath(const std::string& folder, int year)
{
    return (std::filesystem::path(folder) / (std::to_string(year) + ".CHD")).string();
}

std::string WriteLinkedFile(const std::string& folder, const LinkedSet& set, const std::string& name,
                            bool replace)
{
    const std::string path =
        name.empty() ? LinkedFilePath(folder, set.year) : (std::filesystem::path(folder) / name).string();
    // Built aside and put in place whole, so that a file replaced is never half written.
    auto db = Database::CreateStaged(path);
    // The tables come first because FillLinkedSet only inserts. An exception in either step leaves
    // before Publish is reached.
    CreateLinkedTables(*db);
    FillLinkedSet(*db, set);
    db->Publish(replace ? vo::db::Placement::Replace : vo::db::Placement::NewOnly);
    return path;
}

// What is not set here comes from the defaults in LinkedSet: the calendar is on and operators 102
// and 103 are there, while options and ledgerPattern stay empty and write no rows. The entries are
// filled by position, so reordering the members of a struct changes their meaning.
LinkedSet SampleSet(int year)
{
    LinkedSet s;
    s.year = year;
    s.warehouses = {{"01", "一号库"}, {"02", "二号库"}};
    s.items = {{"01", "钢材"}, {"01-01", "螺纹钢"}, {"01-02", "线材"}, {"02", "水泥"}};
    s.partners = {{0, "01", "华北钢厂", false}, {0, "02", "东方水泥厂", false}, {1, "01", "建工集团", false},
                  {2, "01", "城东门市", false}, {3, "01", "一车间", false}};
    s.moneyAccounts = {{"0001", "现金"}, {"0002", "工商银行"}};
    // The counts and the captions belong together: 40 announces two notes and has two texts below,
    // 41 one of each. Change them as a pair.
    s.noteCounts = {{40, 2}, {41, 1}};
    s.captions = {{40, {"合同号", "运单号"}}, {41, {"发票号"}}};
    const std::string m = "01";
    // The amounts tie up with the settlements further down. Purchase 000001 comes to 1000 + 500
    // plus tax 130 + 65, which is the 1695 paid; the sale comes to 300 plus tax 39, which is the
    // 339 received. The second purchase has nullRefs set, so its voucher references are stored as
    // Null instead of empty.
    s.docs = {
        {0, "000001", m, "", "01", "102", "102", "", "", "", "", false, {"HT-1", "YD-1"},
         {{"01", "01-01", "01", "进螺纹钢", 1, 10, 1000, 0, 130}, {"01", "01-02", "01", "进线材", 1, 5, 500, 0, 65}}},
        {0, "000002", m, "", "02", "102", "", "", "", "", "", true, {"HT-2", ""},
         {{"02", "02", "02", "进水泥", 1, 20, 800, 0, 104}}},
        {1, "000001", m, "", "01", "102", "102", "", "", "", "", false, {"FP-1"},
         {{"01", "01-01", "01", "销螺纹钢", -1, 2, 200, 300, 39}}},
        {5, "000001", m, "", "", "102", "102", "", "", "", "", false, {},
         {{"01", "01-01", "", "盘盈", 1, 1, 100, 0, 0}, {"01", "01-02", "", "盘亏", -1, 1, 40, 0, 0}}},
    };
    // F is the side of the partner's account: a payment debits the payable
    // (+1, money out), a receipt credits the receivable (-1, money in).
    s.settles = {{0, "000001", m, "", "01", "102", "", "", false, {{"0002", "000001", 1, 1695}}},
                 {1, "000001", m, "", "01", "102", "", "", true, {{"0001", "000001", -1, 339}}}};
    // The two rows of Yw 4 have the same item and the same 50, with F -1 for CNo 02 and 1 for CNo
    // 01, so their signed sum is zero.
    s.costRows = {{2, m, "02", "02", "01", -1, 80, 100}, {3, m, "01-02", "01", "01", -1, 60, 0},
                  {4, m, "02", "02", "", -1, 50, 0},     {4, m, "02", "01", "", 1, 50, 0}};
    s.costSheets = {{m, ""}};
    return s;
}

// Nothing here is random: the same arguments give the same set, which keeps runs comparable. Needs
// at least one item and 1 to 99 warehouses, since the line loop divides by both numbers and
// indexes the lists built from them.
LinkedSet BulkPurchases(int year, int documents, int linesPerDoc, int items, int warehouses)
{
    LinkedSet s;
    s.year = year;
    s.withCalendar = true;
    for (int w = 1; w <= warehouses && w <= 99; ++w)
        s.warehouses.push_back({Two(w), "仓库" + std::to_string(w)});
    for (int i = 1; i <= items; ++i) {
        char code[32];
        // The part before the dash goes round in fifties: item 1 is "01-0001", 50 is "00-0050" and
        // 51 is "01-0051". No bare "01" is added, so FillLinkedSet marks all of these as goods.
        std::snprintf(code, sizeof code, "%02d-%04d", i % 50, i);
        s.items.push_back({code, "存货" + std::to_string(i)});
    }
    s.partners = {{0, "01", "供应商一", false}, {0, "02", "供应商二", false}};
    s.docs.reserve(static_cast<std::size_t>(documents));
    for (int d = 1; d <= documents; ++d) {
        // Month and date are left alone: ptt keeps its default "01" and pt stays empty, so all
        // documents fall on January 10 of the year.
        Doc doc;
        doc.yw = 0;
        char gno[24];
        std::snprintf(gno, sizeof gno, "%06d", d);
        doc.gno = gno;
        // Odd documents go to partner 01 and even ones to 02, the two codes entered above.
        doc.fno = d % 2 ? "01" : "02";
        for (int l = 0; l < linesPerDoc; ++l) {
            // Each document starts seven items after the one before and its lines take
            // neighbouring items. With 500 items and 20 warehouses, the first line of document 1
            // takes index 7, item "08-0008", and index 1, warehouse "02".
            const CodeName& item = s.items[static_cast<std::size_t>((d * 7 + l) % items)];
            const CodeName& store = s.warehouses[static_cast<std::size_t>((d + l) % warehouses)];
            doc.lines.push_back({store.code, item.code, doc.fno, "购进", 1, 1, 100.0 + (d + l) % 97 * 0.01, 0, 13});
        }
        s.docs.push_back(std::move(doc));
    }
    return s;
}

namespace {

struct SampleAccount {
    const char* code;
    const char* name;
};

// A parent has to stand before its sub-accounts, as 2221 does before 2221-1, because LinkSampleSet
// adds missing accounts in this order. 2221 has no link of its own and is here only to hold the
// two below it.
const SampleAccount kAccounts[] = {
    {"1002", "银行存款"},   {"1122", "应收账款"},   {"1401", "库存钢材"},     {"1402", "库存其他"},
    {"1406", "零售库存"},   {"1407", "进销差价"},   {"2202", "应付账款"},     {"2221", "应交税费"},
    {"2221-1", "进项税额"}, {"2221-2", "销项税额"}, {"6001", "主营业务收入"}, {"6401", "主营业务成本"},
    {"6602", "管理费用"},
};

// One row of PzMakerKno under Fn 0: rn is the link type, and k1 and k2 go to FNO1 and FNO2. An
// empty key stands for all values.
struct SampleLink {
    int rn;
    const char* account;
    const char* k1;
    const char* k2;
};

// Stock by item in every warehouse: 1401 the steel (01 and its sub-items),
// 1402 the cement. The links of a type must not overlap, else a line lands
// on the first of them while the comparison counts it under both.
const SampleLink kLinks[] = {
    {0, "1401", "", "01"}, {0, "1402", "", "02"}, {1, "6001", "", ""},   {2, "6401", "", ""},
    {3, "6602", "", ""},   {4, "2221-1", "", ""}, {5, "2221-2", "", ""}, {6, "2202", "", ""},
    {7, "1122", "", ""},   {8, "1002", "", ""},   {9, "1406", "", ""},   {10, "1407", "", ""},
};

// Reads the first column of the first row, so the query must select a whole number there. A result
// without rows counts as 0.
long Count(Database& db, const std::string& sql, const std::vector<Value>& values)
{
    auto rs = db.Query(sql, values);
    return rs.IsEOF() ? 0 : rs.GetLong(0);
}

// A link names a lowest-level account (CheckLinkRow): the account itself
// when it has no sub-account, else the first by code of its lowest-level
// sub-accounts that is free or marked for the link type; empty when none
// is. name gets the account's name.
std::string LinkableLeaf(Database& year, const std::string& account, int mark, std::string& name)
{
    std::map<std::string, std::pair<std::string, std::string>> under; // code -> name, OP
    // The pattern takes in sub-accounts of every depth but not the account itself: "1002-*" finds
    // 1002-1 and 1002-1-1. The map then puts them in order of code, on which the test below
    // relies.
    for (auto rs = year.Query("Select Trim(KNO),Trim(NA),Trim(OP) From SUBT Where KNO Like ?",
                              std::vector<Value>{account + "-*"});
         !rs.IsEOF(); rs.MoveNext())
        under[rs.GetText(0)] = {rs.GetText(1), rs.GetText(2)};
    // Neither OP nor the name is looked at in this case, and name stays as the caller passed it.
    // The caller uses name only when the code returned differs from account.
    if (under.empty())
        return account;
    for (auto it = under.begin(); it != under.end(); ++it) {
        const auto next = std::next(it);
        // Looking at the next code is enough: "-" sorts before the digits, so 1002-1-1 comes
        // straight after 1002-1 and before 1002-10. An account with anything below it is therefore
        // followed by one of its own.
        const bool leaf = next == under.end() || next->first.rfind(it->first + "-", 0) != 0;
        const std::string& op = it->second.second;
        // "0" is a free account. Accepting the type's own mark too lets an account already marked
        // for this type be chosen again on a later run.
        if (leaf && (op == "0" || op == std::string(1, static_cast<char>(mark)))) {
            name = it->second.first;
            return it->first;
        }
    }
    return {};
}

} // namespace

// Can be run again on the same file: accounts and links are counted before they are inserted, and
// the two settings are deleted before they are written. Unlike LinkSampleSet it goes by code alone
// and looks for neither accounts of the same name nor sub-accounts.
void PrepareYearFile(Database& year, int kindInUse, const std::string& dataFilePath)
{
    vo::db::Transaction tx(year);
    for (const SampleAccount& a : kAccounts) {
        if (Count(year, "Select Count(*) From SUBT Where KNO=?", {std::string(a.code)}) == 0)
            year.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) "
                         "Values(?,?,?,'0','0','','0',0,0,'0','0','0')",
                         vo::db::kFailOnError,
                         std::vector<Value>{std::string(a.code), std::string(a.name),
                                            static_cast<long long>(CVoData::CountLevels(a.code))});
    }
    for (const SampleLink& l : kLinks) {
        // The same four values serve the test and the insert, so their order must suit both
        // statements.
        const std::vector<Value> row{static_cast<long long>(l.rn), std::string(l.account), std::string(l.k1),
                                     std::string(l.k2)};
        if (Count(year, "Select Count(*) From PzMakerKno Where Fn=0 And Rn=? And ZWNO=? And FNO1=? And FNO2=?",
                  row) > 0)
            continue;
        year.Execute("Insert Into PzMakerKno(Fn,Rn,ZWNO,FNO1,FNO2,FNO3,FNO4,FNO5) Values(0,?,?,?,?,'','','')",
                     vo::db::kFailOnError, row);
        // Only the stock accounts of type 0, 1401 and 1402, have OP changed, and only when their
        // link is new, as a link already there has skipped this step. It must follow the account
        // loop, which inserts accounts with OP '0'.
        if (l.rn == 0)
            year.Execute("Update SUBT Set OP='1' Where KNO=?", vo::db::kFailOnError,
                         std::vector<Value>{std::string(l.account)});
    }
    // 0 is a kind like the others, so only a negative number means leave the setting alone.
    // Deleting first leaves exactly one row under 9131.
    if (kindInUse >= 0) {
        year.Execute("Delete From SysCsTab Where Cs=9131");
        year.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9131,1,'在使用凭证生成器索引',?)",
                     vo::db::kFailOnError, std::vector<Value>{std::to_string(kindInUse)});
    }
    if (!dataFilePath.empty()) {
        year.Execute("Delete From SysCsTab Where Cs=9130");
        year.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9130,0,'存货账套',?)", vo::db::kFailOnError,
                     std::vector<Value>{dataFilePath});
    }
    tx.Commit();
}

// Works in four passes, each resting on the one before: find the user's counterpart of each sample
// account, add the missing ones, choose a lowest-level account for each link, then join the links
// type by type. An account or link that is refused becomes a note and the work goes on.
std::vector<std::string> LinkSampleSet(Database& year, Database& linked, int kindInUse,
                                       std::vector<std::string>* notLinked)
{
    // The sample goes into the user's file whole or not at all.
    vo::db::Transaction tx(year);
    std::vector<std::string> notes;
    const auto linksTo = [](const std::string& code) {
        return std::any_of(std::begin(kLinks), std::end(kLinks),
                           [&](const SampleLink& l) { return l.account == code; });
    };
    // Each sample account as the user's chart has it: the same code, else
    // the first account of the same name at the same level (a user's 5502
    // 管理费用 stands for the sample's 6602).
    std::map<std::string, std::string> user;
    for (const SampleAccount& a : kAccounts) {
        const std::string code = a.code;
        // An equal code wins at once, even when the user's account has another name; the search by
        // name is only for codes the chart lacks.
        if (Count(year, "Select Count(*) From SUBT Where KNO=?", {code}) > 0) {
            user[code] = code;
            continue;
        }
        auto rs = year.Query("Select Trim(KNO) From SUBT Where Trim(NA)=? And CLAS=? Order By KNO",
                             std::vector<Value>{std::string(a.name),
                                                static_cast<long long>(CVoData::CountLevels(code))});
        if (rs.IsEOF())
            continue;
        user[code] = rs.GetText(0);
        if (linksTo(code))
            notes.push_back("科目" + code + " " + a.name + "：关联已有的科目" + user[code]);
    }
    // What is still missing is added, parents first; an account that only
    // holds linked ones is added only for a child that is added.
    for (const SampleAccount& a : kAccounts) {
        const std::string code = a.code;
        if (user.count(code))
            continue;
        // 2221 is the case for the second half: it has no link, so it is added only while 2221-1
        // or 2221-2 is still without a counterpart. If both were found by name, it is left out.
        const bool needed =
            linksTo(code) ||
            std::any_of(std::begin(kAccounts), std::end(kAccounts), [&](const SampleAccount& c) {
                return std::string(c.code).rfind(code + "-", 0) == 0 && linksTo(c.code) &&
                       !user.count(c.code);
            });
        if (!needed)
            continue;
        // A first sub-account takes its parent's lines over: the user's
        // account stays as it is, and its links are left to him.
        const std::string parent = code.substr(0, code.rfind('-') == std::string::npos ? 0 : code.rfind('-'));
        // Both conditions are needed. A parent that already has sub-accounts loses nothing by
        // another one, and one without rows in P0 has nothing to be taken over. For a top-level
        // code such as 1401 parent is empty and the test is skipped.
        if (!parent.empty() && Count(year, "Select Count(*) From SUBT Where KNO Like ?", {parent + "-*"}) == 0 &&
            Count(year, "Select Count(*) From P0 Where KNO=?", {parent}) > 0) {
            notes.push_back("科目" + code + "未增加：" + parent + "已有余额或发生额");
            continue;
        }
        CZwSubt row(1);
        row.Clas() = CVoData::CountLevels(code);
        row.Dlf() = 0;
        row.Dlw() = 0;
        row.Kno() = code;
        row.Na() = a.name;
        row.Op() = "0";
        row.Fz() = "0";
        row.Dl() = "0";
        // A refused account is not entered in user, so the passes below treat it as missing and
        // its link ends among those not joined.
        if (!row.InsertRecord(&year, false)) {
            notes.push_back("科目" + code + "未增加：会计科目表不接受");
            continue;
        }
        user[code] = code;
        notes.push_back("增加科目" + code + " " + a.name);
    }
    CVoucherGenerator generator;
    generator.Load(year);
    // This refers into the generator and is used to the end of the function, so the generator's
    // data sets must not be loaded again in between. front() needs at least one data set.
    const auto& types = generator.m_dataSets.front().linkTypes;
    const auto typeText = [&](int rn) {
        return "关联类型" + std::to_string(rn) +
               (rn >= 0 && static_cast<std::size_t>(rn) < types.size()
                    ? "（" + types[static_cast<std::size_t>(rn)].name + "）"
                    : std::string());
    };
    // Each sample link on a lowest-level account of the user's, as the
    // link dialog takes it: an account of his with sub-accounts is linked
    // through its first free one (his 1002 银行存款 through 1002-1).
    std::map<std::string, std::string> leafOf, unlinkable; // sample account -> his account, or why none
    // leafOf and unlinkable are keyed by the sample account, which works because each account
    // occurs once in kLinks. A second link on the same account would overwrite the first one's
    // choice, although its type may have another mark.
    for (const SampleLink& l : kLinks) {
        const auto found = user.find(l.account);
        if (found == user.end()) {
            unlinkable[l.account] = std::string(l.account) + "未关联：会计科目表中没有该科目";
            continue;
        }
        // A type the generator does not know falls back to '0', so only free sub-accounts are then
        // accepted.
        const int mark =
            static_cast<std::size_t>(l.rn) < types.size() ? types[static_cast<std::size_t>(l.rn)].mark : '0';
        std::string name;
        const std::string leaf = LinkableLeaf(year, found->second, mark, name);
        if (leaf.empty())
            unlinkable[l.account] =
                found->second + "未关联：" + found->second + "有下级科目，但没有可关联的末级科目";
        else if (leaf != found->second)
            notes.push_back("科目" + found->second + "有下级科目：关联其末级科目" + leaf + " " + name);
        if (!leaf.empty())
            leafOf[l.account] = leaf;
    }
    // An account without a usable leaf gives a default row, which the code below recognises with
    // empty(). Otherwise the row holds the user's account, the two keys and three blank keys.
    const auto rowOf = [&](const SampleLink& l) {
        const auto found = leafOf.find(l.account);
        return found == leafOf.end() ? CGenLinkRow() : CGenLinkRow{found->second, l.k1, l.k2, "", "", ""};
    };
    // The user's links of a type stand: the sample's join only a type that
    // has none but the sample's own.
    const auto isSample = [&](int rn, const CGenLinkRow& row) {
        // The comparison is with the sample's links as moved to the user's accounts, not with the
        // sample's codes. If 5502 stands in for 6602, a link on 5502 from an earlier run still
        // counts as the sample's.
        return std::any_of(std::begin(kLinks), std::end(kLinks), [&](const SampleLink& l) {
            return l.rn == rn && !rowOf(l).empty() && rowOf(l) == row;
        });
    };
    // The same text must go into both lists, since RunFixtureTool finds the failures among the
    // notes by comparing texts. The copy is made first because the second step moves the note
    // away.
    const auto failed = [&](std::string note) {
        if (notLinked)
            notLinked->push_back(note);
        notes.push_back(std::move(note));
    };
    // The stored links are read afresh for each entry because one type can have several. Once 1401
    // is joined to type 0, the pass for 1402 finds it stored, and isSample keeps it from being
    // taken for a link of the user's.
    for (const SampleLink& l : kLinks) {
        const CGenLinkRow row = rowOf(l);
        std::vector<CGenLinkRow> stored;
        generator.LoadLinks(0, l.rn, stored);
        const bool users = std::any_of(stored.begin(), stored.end(),
                                       [&](const CGenLinkRow& r) { return !isSample(l.rn, r); });
        // A missing account matters only when the type would stay without a link. Where the user
        // has links of his own, nothing is reported.
        if (row.empty()) {
            if (!users)
                failed(typeText(l.rn) + "：" + unlinkable[l.account]);
            continue;
        }
        // The keys as the comparison names them: an empty one is 全部.
        std::string shown = row[0];
        // Only links with a key reach the lookup in types, in this table those of type 0. With two
        // key captions, 1401 with the keys "" and "01" is shown as 1401（全部，01）.
        if (!row[1].empty() || !row[2].empty()) {
            const std::size_t keys = types[static_cast<std::size_t>(l.rn)].keyCaptions.size();
            std::string text;
            for (std::size_t k = 1; k <= keys; ++k)
                text += (k > 1 ? "，" : "") + (row[k].empty() ? std::string("全部") : row[k]);
            shown += "（" + text + "）";
        }
        if (users) {
            notes.push_back(typeText(l.rn) + "已有关联，" + shown + "未关联");
            continue;
        }
        if (std::any_of(stored.begin(), stored.end(), [&](const CGenLinkRow& r) { return r == row; })) {
            notes.push_back(typeText(l.rn) + "：" + shown + "已关联");
            continue;
        }
        // The check's own words say why a link is refused.
        std::string why;
        // Takes the messages of the check and the insert for this link and answers each with IdOk;
        // if there are several, the last one is kept. It must be declared after why, so that it is
        // gone before the text it writes to.
        const vo::fw::ScopedMessageHandler told([&](const QString& text, int) {
            why = text.toStdString();
            return vo::fw::msg::IdOk;
        });
        // The two calls report success differently, 0 for the check and 1 for the insert. The
        // insert is tried only after the check has passed.
        if (CheckLinkRow(generator, 0, l.rn, row, &linked) != 0 || generator.InsertLink(0, l.rn, row) != 1)
            failed(typeText(l.rn) + "：" + shown + "未关联" + (why.empty() ? std::string() : "：" + why));
        else
            notes.push_back(typeText(l.rn) + "：关联" + shown);
    }
    if (kindInUse >= 0 && generator.ReadKindInUse() != kindInUse) {
        SaveKindInUse(generator, kindInUse);
        notes.push_back("在使用凭证生成器：" + std::to_string(kindInUse));
    }
    // Links noted as not joined do not hold back the commit, so the others are kept. An exception
    // on the way leaves before this line.
    tx.Commit();
    return notes;
}

namespace {

// The kinds listed at the end must match the range 0 to 8 that RunFixtureTool accepts and the
// message it gives for other values.
const char kUsage[] =
    "用法：vorn-linked-fixture [--link] [--replace] 年度数据文件 [生成器种类 [单据数 每单行数]]\n"
    "\n"
    "在年度数据文件旁写出存货数据文件“<年度>.CHD”：只给年度数据文件（和生成器种类）时是样本数据，\n"
    "再给单据数和每单行数时是一个月的购货单。不加 --link 时年度数据文件只读不写。\n"
    "\n"
    "  --link     把数据文件关联到年度数据文件：缺少的样本科目由同名同级的科目代替或者增加，\n"
    "             样本关联只加到没有自己关联的关联类型，在使用凭证生成器设为生成器种类\n"
    "             （缺省为0）；已有的数据文件照原样关联。什么都不删除。关联落在末级科目上：\n"
    "             有下级科目时取第一个可关联的；关联不上的列在错误输出里，退出状态为1。\n"
    "  --replace  重新生成已有的数据文件。\n"
    "  --help     显示本说明。\n"
    "\n"
    "生成器种类：0 存货购进，1 存货销售成本，2 内部调拨成本，3 存货领用，4 存货移库，\n"
    "            5 存货损溢，6 存货销售收入，7 付存货货款，8 收存货货款。\n";

// A whole number from from to to, else false.
bool NumberArgument(const std::string& text, int from, int to, int& value)
{
    // Nine digits at most fit an int, so std::stoi cannot overflow, and the digit test keeps out
    // signs and blanks. value is set even when the number is out of range, so the caller may use
    // it only after true.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::stoi(text);
    return value >= from && value <= to;
}

} // namespace

// Wrong arguments end with 2 before any file is touched; later failures end with 1, including a
// sample link that could not be joined.
int RunFixtureTool(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    std::vector<std::string> args;
    bool link = false, replace = false;
    // Options may stand anywhere among the arguments. They are taken in order, so --help wins over
    // all that follows it, but an unknown option before it is refused first.
    for (const std::string& a : arguments) {
        if (a == "--help" || a == "-h") {
            out << kUsage;
            return 0;
        }
        if (a == "--link")
            link = true;
        else if (a == "--replace")
            replace = true;
        else if (a.size() > 1 && a[0] == '-') {
            err << "未知的选项：" << a << "\n" << kUsage;
            return 2;
        } else
            args.push_back(a);
    }
    // One, two or four arguments are right: the number of documents and the lines per document
    // come together or not at all.
    if (args.empty() || args.size() == 3 || args.size() > 4) {
        err << kUsage;
        return 2;
    }
    int kind = 0, documents = 0, lines = 0;
    if (args.size() > 1 && !NumberArgument(args[1], 0, 8, kind)) {
        err << "生成器种类应是0到8的整数：" << args[1] << "\n";
        return 2;
    }
    if (args.size() > 3 &&
        (!NumberArgument(args[2], 1, 1000000, documents) || !NumberArgument(args[3], 1, 1000, lines))) {
        err << "单据数应是1到1000000的整数，每单行数应是1到1000的整数：" << args[2] << " " << args[3] << "\n";
        return 2;
    }
    const std::string& yearPath = args[0];
    const auto refuse = [&](int code) {
        err << "打开年度数据文件“" << yearPath << "”失败：" << CYearFile::OpenErrorText(code, 0, {}) << "\n";
        return 1;
    };
    // The overloads with an error code do not throw. A path that does not exist fails both tests
    // and ends at the second one, while a directory gets a code of its own.
    std::error_code ec;
    if (std::filesystem::is_directory(yearPath, ec))
        return refuse(-4);
    if (!std::filesystem::is_regular_file(yearPath, ec))
        return refuse(-1);
    // A year file the program works in is written by the program alone: the
    // tool takes the program's lock on it for the link, as a login does, and
    // a program started meanwhile is told so in turn.
    // While another program compacts or restores the file the tool does not
    // wait: it says so and links nothing.
    struct YearFileLock {
        explicit YearFileLock(const std::string& path) : refusal(HoldYearFile(path)) {}
        ~YearFileLock() { ReleaseYearFile(); }
        std::string refusal;
    };
    // Declared outside the if so that the lock lasts to the end of the function, and before year
    // so that it is destroyed after it: the database is closed before the lock is given up.
    std::optional<YearFileLock> lock;
    if (link) {
        lock.emplace(yearPath);
        if (!lock->refusal.empty()) {
            err << "年度数据文件“" << yearPath << "”未关联：" << lock->refusal << "\n";
            return 1;
        }
        if (const std::string holder = YearFileHolder(yearPath); !holder.empty()) {
            err << "年度数据文件“" << yearPath << "”未关联：" << YearFileInUseText(holder)
                << "请先退出该程序。\n";
            return 1;
        }
    }
    std::unique_ptr<Database> year;
    try {
        // The file is tested before it is opened, and one without SYSTAB is refused with the same
        // code. Without --link it is opened read-only, which keeps the promise in the usage text.
        if (!Database::IsOurFile(yearPath))
            return refuse(-13);
        year = Database::Open(yearPath, link ? vo::db::OpenMode::ReadWrite : vo::db::OpenMode::ReadOnly);
        if (!year->TableExists("SYSTAB"))
            return refuse(-13);
    } catch (const std::exception& e) {
        err << "打开年度数据文件“" << yearPath << "”失败：" << CYearFile::OpenErrorText(-13, 0, {}) << "\n"
            << vo::fw::FailureText(e) << "\n";
        return 1;
    }
    try {
        // The latest year in SYSTAB gives the data file its name and its dates.
        const int y = static_cast<int>(year->Query("Select Max(PY) From SYSTAB").GetLong(0));
        const std::string path = LinkedFilePath(gen::FolderOf(yearPath), y);
        const bool exists = std::filesystem::exists(path);
        // An existing file without --replace is accepted only to be linked as it is. Document and
        // line numbers ask for a new set, so together with an existing file they are refused even
        // with --link.
        if (exists && !replace && (!link || args.size() > 3)) {
            // The data set there may be the user's own: only --replace writes over it.
            err << "数据文件“" << path
                << "”已存在，未改动。--link 关联已有的数据文件，--replace 重新生成它。\n";
            return 1;
        }
        if (exists && !replace) {
            out << "使用已有的数据文件：" << path << "\n";
        } else {
            // The bulk set has a fixed 500 items and 20 warehouses, within the limits
            // BulkPurchases needs; the sample set ignores both numbers.
            const LinkedSet set =
                args.size() > 3 ? BulkPurchases(y, documents, lines, 500, 20) : SampleSet(y);
            WriteLinkedFile(gen::FolderOf(yearPath), set, {}, replace);
            out << (exists ? "已重新生成数据文件：" : "已生成数据文件：") << path << "\n";
        }
        if (link) {
            // The data set is opened from its path again whether it was just written or already
            // there. Read-only is enough, as linking changes only the year file.
            auto linkedDb = Database::Open(path, vo::db::OpenMode::ReadOnly);
            std::vector<std::string> notLinked;
            // LinkSampleSet has finished, and filled notLinked, before the first note is printed.
            // Each note goes to one stream, in the order the steps were taken.
            for (const std::string& note : LinkSampleSet(*year, *linkedDb, kind, &notLinked))
                (std::find(notLinked.begin(), notLinked.end(), note) != notLinked.end() ? err : out)
                    << note << "\n";
            // A link type the sample leaves without its link fails 完备性检测.
            if (!notLinked.empty())
                return 1;
        }
        return 0;
    } catch (const std::exception& e) {
        // The message speaks of the year file alone: a data file already put in place before the
        // exception stays there.
        err << "操作失败，年度数据文件未改动：" << vo::fw::FailureText(e) << "\n";
        return 1;
    }
}

} // namespace genfix
