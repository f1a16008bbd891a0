#include "tools/linkedfixture.h"

#include "foundation/vodata.h"
#include "generator/gensetup.h"
#include "generator/vouchergenerator.h"
#include "ledger/accounts/zwsubt.h"
#include "platform/db/database.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

using vo::db::Database;
using vo::db::Value;

namespace genfix {

namespace {

std::string Notes(const char* prefix, int from, int to)
{
    std::string s;
    for (int i = from; i <= to; ++i)
        s += "," + std::string(prefix) + std::to_string(i) + " CHAR(60)";
    return s;
}

Value Ref(const std::string& text, bool null)
{
    return null && text.empty() ? Value() : Value(text);
}

std::string Two(int n)
{
    char b[8];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

} // namespace

void CreateLinkedTables(Database& db)
{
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
    auto cs = [&](int c, int n, const std::string& na, const std::string& val) {
        db.Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(?,?,?,?)", vo::db::kFailOnError,
                   std::vector<Value>{static_cast<long long>(c), static_cast<long long>(n), na, val});
    };
    for (const CodeName& w : set.warehouses)
        db.Execute("Insert Into GdLib(Kno,Na) Values(?,?)", vo::db::kFailOnError, std::vector<Value>{w.code, w.name});
    for (const CodeName& i : set.items) {
        // A code that another extends is a group.
        bool group = false;
        for (const CodeName& o : set.items)
            group = group || o.code.rfind(i.code + "-", 0) == 0;
        db.Execute("Insert Into CH(CLAS,BEN,TAXRATE,KNO,NA,ISGOODS) Values(1,'',13,?,?,?)", vo::db::kFailOnError,
                   std::vector<Value>{i.code, i.name, std::string(group ? "0" : "1")});
    }
    for (const Partner& p : set.partners)
        db.Execute("Insert Into Frd(CLAS,YW,KNO,NA,ISGOODS,FNO) Values(1,?,?,?,?,'')", vo::db::kFailOnError,
                   std::vector<Value>{std::to_string(p.yw), p.code, p.name, std::string(p.group ? "0" : "1")});
    for (const CodeName& m : set.moneyAccounts)
        db.Execute("Insert Into MoneyDir(KNo,Na,MNo) Values(?,?,'')", vo::db::kFailOnError,
                   std::vector<Value>{m.code, m.name});
    db.Execute("Insert Into Opr(Opno,Na,Psd) Values('101','管理员','')");
    for (const CodeName& o : set.operators)
        db.Execute("Insert Into Opr(Opno,Na,Psd) Values(?,?,'')", vo::db::kFailOnError,
                   std::vector<Value>{o.code, o.name});
    if (!set.ledgerPattern.empty())
        cs(0, 0, "会计账文件", set.ledgerPattern);
    for (const auto& [k, v] : set.options)
        cs(1, k, "选项", v);
    if (set.withCalendar) {
        const std::string y = std::to_string(set.year);
        for (int m = 1; m <= 12; ++m)
            cs(4, m, "", y + Two(m) + "01");
        cs(4, 13, "", y + "1231");
    }
    for (const auto& [n, count] : set.noteCounts)
        cs(5, n, "", std::to_string(count));
    for (const auto& [c, texts] : set.captions)
        for (std::size_t i = 0; i < texts.size(); ++i)
            cs(c, static_cast<int>(i), "", texts[i]);
    for (const auto& [month, slots] : set.costSheets)
        cs(6, std::stoi(month), slots, "102");

    for (const Doc& d : set.docs) {
        std::string sql = "Insert Into GdDir(Yw,GNo,PTT,PT,TT,T,Cer,STT,ST,SCer,DPY,DNo,FNo,Op0,Op1,Op2,Op3";
        std::string marks = "?,?,?,?,?,'',?,?,'',?,'','',?,?,?,'',''";
        std::vector<Value> v{std::to_string(d.yw), d.gno,  d.ptt, d.pt.empty() ? std::to_string(set.year) + d.ptt + "10" : d.pt,
                             Ref(d.tt, d.nullRefs), Ref(d.cer, d.nullRefs), Ref(d.stt, d.nullRefs),
                             Ref(d.scer, d.nullRefs), d.fno, d.op0, d.op1};
        for (std::size_t i = 0; i < d.notes.size() && i < 10; ++i) {
            sql += ",Nt" + std::to_string(i);
            marks += ",?";
            v.emplace_back(d.notes[i]);
        }
        db.Execute(sql + ") Values(" + marks + ")", vo::db::kFailOnError, v);
        long long rn = 1;
        for (const DocLine& l : d.lines)
            db.Execute("Insert Into P3(Yw,GNo,Rn,PTT,TT,CER,CNo,KNo,MRY,FNO,F,Nu,My,Mym,MyPercent,Mys,Tax) "
                       "Values(?,?,?,?,?,?,?,?,?,?,?,?,?,0,0,?,?)",
                       vo::db::kFailOnError,
                       std::vector<Value>{std::to_string(d.yw), d.gno, rn++, d.ptt, Ref(d.tt, d.nullRefs),
                                          Ref(d.cer, d.nullRefs), l.cno, l.kno, l.mry, l.fno,
                                          static_cast<long long>(l.f), l.nu, l.my, l.mys, l.tax});
    }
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
        const std::string jt = s.jt.empty() ? std::to_string(set.year) + s.jtt + "20" : s.jt;
        const Value tt = Ref(s.tt, s.nullRefs), cer = Ref(s.cer, s.nullRefs);
        db.Execute("Insert Into MoneySheetDir(Yw,JTT,JT,JNo,FNo,Op2,TT,Cer,Op3) Values(?,?,?,?,?,?,?,?,'')",
                   vo::db::kFailOnError,
                   std::vector<Value>{std::to_string(s.yw), s.jtt, jt, s.jno, s.fno, s.op2, tt, cer});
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

std::string WriteLinkedFile(const std::string& folder, const LinkedSet& set, const std::string& name)
{
    const std::string path =
        (std::filesystem::path(folder) / (name.empty() ? std::to_string(set.year) + ".CHD" : name)).string();
    auto db = Database::Create(path);
    CreateLinkedTables(*db);
    FillLinkedSet(*db, set);
    return path;
}

LinkedSet SampleSet(int year)
{
    LinkedSet s;
    s.year = year;
    s.warehouses = {{"01", "一号库"}, {"02", "二号库"}};
    s.items = {{"01", "钢材"}, {"01-01", "螺纹钢"}, {"01-02", "线材"}, {"02", "水泥"}};
    s.partners = {{0, "01", "华北钢厂", false}, {0, "02", "东方水泥厂", false}, {1, "01", "建工集团", false},
                  {2, "01", "城东门市", false}, {3, "01", "一车间", false}};
    s.moneyAccounts = {{"0001", "现金"}, {"0002", "工商银行"}};
    s.noteCounts = {{40, 2}, {41, 1}};
    s.captions = {{40, {"合同号", "运单号"}}, {41, {"发票号"}}};
    const std::string m = "01";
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
    s.settles = {{0, "000001", m, "", "01", "102", "", "", false, {{"0002", "000001", 1, 1695}}},
                 {1, "000001", m, "", "01", "102", "", "", true, {{"0001", "000001", 1, 339}}}};
    s.costRows = {{2, m, "02", "02", "01", -1, 80, 100}, {3, m, "01-02", "01", "01", -1, 60, 0},
                  {4, m, "02", "02", "", -1, 50, 0},     {4, m, "02", "01", "", 1, 50, 0}};
    s.costSheets = {{m, ""}};
    return s;
}

LinkedSet BulkPurchases(int year, int documents, int linesPerDoc, int items, int warehouses)
{
    LinkedSet s;
    s.year = year;
    s.withCalendar = true;
    for (int w = 1; w <= warehouses && w <= 99; ++w)
        s.warehouses.push_back({Two(w), "仓库" + std::to_string(w)});
    for (int i = 1; i <= items; ++i) {
        char code[32];
        std::snprintf(code, sizeof code, "%02d-%04d", i % 50, i);
        s.items.push_back({code, "存货" + std::to_string(i)});
    }
    s.partners = {{0, "01", "供应商一", false}, {0, "02", "供应商二", false}};
    s.docs.reserve(static_cast<std::size_t>(documents));
    for (int d = 1; d <= documents; ++d) {
        Doc doc;
        doc.yw = 0;
        char gno[24];
        std::snprintf(gno, sizeof gno, "%06d", d);
        doc.gno = gno;
        doc.fno = d % 2 ? "01" : "02";
        for (int l = 0; l < linesPerDoc; ++l) {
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
    int clas;
};

const SampleAccount kAccounts[] = {
    {"1002", "银行存款", 1},      {"1122", "应收账款", 1},   {"1401", "库存钢材", 1},
    {"1402", "库存其他", 1},      {"1406", "零售库存", 1},   {"1407", "进销差价", 1},
    {"2202", "应付账款", 2},      {"2221", "应交税费", 2},   {"2221-1", "进项税额", 2},
    {"2221-2", "销项税额", 2},    {"6001", "主营业务收入", 5}, {"6401", "主营业务成本", 5},
    {"6602", "管理费用", 5},
};

struct SampleLink {
    int rn;
    const char* account;
    const char* k1;
    const char* k2;
};

const SampleLink kLinks[] = {
    {0, "1401", "01", "01"}, {0, "1402", "", ""},  {1, "6001", "", ""}, {2, "6401", "", ""},
    {3, "6602", "", ""},     {4, "2221-1", "", ""}, {5, "2221-2", "", ""}, {6, "2202", "", ""},
    {7, "1122", "", ""},     {8, "1002", "", ""},   {9, "1406", "", ""},   {10, "1407", "", ""},
};

long Count(Database& db, const std::string& sql, const std::vector<Value>& values)
{
    auto rs = db.Query(sql, values);
    return rs.IsEOF() ? 0 : rs.GetLong(0);
}

} // namespace

void PrepareYearFile(Database& year, int kindInUse, const std::string& dataFilePath)
{
    vo::db::Transaction tx(year);
    for (const SampleAccount& a : kAccounts) {
        if (Count(year, "Select Count(*) From SUBT Where KNO=?", {std::string(a.code)}) == 0)
            year.Execute("Insert Into SUBT(KNO,NA,CLAS,OP,FZ,FZN,DL,DLF,DLW,K0,K1,DW) "
                         "Values(?,?,?,'0','0','','0',0,0,'0','0','0')",
                         vo::db::kFailOnError,
                         std::vector<Value>{std::string(a.code), std::string(a.name),
                                            static_cast<long long>(a.clas)});
    }
    for (const SampleLink& l : kLinks) {
        const std::vector<Value> row{static_cast<long long>(l.rn), std::string(l.account), std::string(l.k1),
                                     std::string(l.k2)};
        if (Count(year, "Select Count(*) From PzMakerKno Where Fn=0 And Rn=? And ZWNO=? And FNO1=? And FNO2=?",
                  row) > 0)
            continue;
        year.Execute("Insert Into PzMakerKno(Fn,Rn,ZWNO,FNO1,FNO2,FNO3,FNO4,FNO5) Values(0,?,?,?,?,'','','')",
                     vo::db::kFailOnError, row);
        if (l.rn == 0)
            year.Execute("Update SUBT Set OP='1' Where KNO=?", vo::db::kFailOnError,
                         std::vector<Value>{std::string(l.account)});
    }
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

std::vector<std::string> LinkSampleSet(Database& year, Database& linked, int kindInUse)
{
    // The sample goes into the user's file whole or not at all.
    vo::db::Transaction tx(year);
    std::vector<std::string> notes;
    std::vector<std::string> skipped;
    for (const SampleAccount& a : kAccounts) {
        const std::string code = a.code;
        if (Count(year, "Select Count(*) From SUBT Where KNO=?", {code}) > 0)
            continue;
        // A first sub-account takes its parent's lines over: the user's
        // account stays as it is, and its links are left to him.
        const std::string parent = code.substr(0, code.rfind('-') == std::string::npos ? 0 : code.rfind('-'));
        if (!parent.empty() && Count(year, "Select Count(*) From SUBT Where KNO Like ?", {parent + "-*"}) == 0 &&
            Count(year, "Select Count(*) From P0 Where KNO=?", {parent}) > 0) {
            notes.push_back("科目" + code + "未增加：" + parent + "已有余额或发生额");
            skipped.push_back(code);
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
        if (!row.InsertRecord(&year, false)) {
            notes.push_back("科目" + code + "未增加：会计科目表不接受");
            skipped.push_back(code);
            continue;
        }
        notes.push_back("增加科目" + code + " " + a.name);
    }
    CVoucherGenerator generator;
    generator.Load(year);
    // The user's links of a type stand: the sample's join only a type that
    // has none but the sample's own.
    const auto isSample = [](int rn, const CGenLinkRow& row) {
        for (const SampleLink& l : kLinks)
            if (l.rn == rn && row.size() >= 3 && row[0] == l.account && row[1] == l.k1 && row[2] == l.k2 &&
                std::all_of(row.begin() + 3, row.end(), [](const std::string& k) { return k.empty(); }))
                return true;
        return false;
    };
    for (const SampleLink& l : kLinks) {
        if (std::find(skipped.begin(), skipped.end(), l.account) != skipped.end())
            continue;
        std::vector<CGenLinkRow> stored;
        generator.LoadLinks(0, l.rn, stored);
        const CGenLinkRow row{l.account, l.k1, l.k2, "", "", ""};
        if (std::any_of(stored.begin(), stored.end(), [&](const CGenLinkRow& r) { return !isSample(l.rn, r); })) {
            notes.push_back("关联类型" + std::to_string(l.rn) + "已有关联，" + l.account + "未关联");
            continue;
        }
        if (std::any_of(stored.begin(), stored.end(), [&](const CGenLinkRow& r) { return r == row; }))
            continue;
        if (CheckLinkRow(generator, 0, l.rn, row, &linked) != 0 || generator.InsertLink(0, l.rn, row) != 1)
            notes.push_back("关联" + std::to_string(l.rn) + " " + l.account + "未增加");
    }
    if (kindInUse >= 0 && generator.ReadKindInUse() != kindInUse) {
        SaveKindInUse(generator, kindInUse);
        notes.push_back("在使用凭证生成器：" + std::to_string(kindInUse));
    }
    tx.Commit();
    return notes;
}

} // namespace genfix
