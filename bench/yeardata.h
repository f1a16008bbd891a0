#pragma once

// The year file the benchmarks work on: the application's core schema with
// its default rows, a chart of 2,000 leaf accounts with Chinese names under
// three-level codes, and a year of voucher lines (1,000,000 unless
// VORN_BENCH_LINES says otherwise) with summaries that differ. It is made
// once and kept in VORN_BENCH_DIR (default /tmp/vorn_bench_data), since
// making it takes longer than any benchmark; and the plain engine's side of
// each comparison, which opens the same files with the same text rules.

#include "bench/plainopen.h"
#include "platform/db/database.h"
#include "platform/db/jetfunctions.h"
#include "shell/appbase.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace vo::bench {

inline int BenchLines()
{
    const char* s = std::getenv("VORN_BENCH_LINES");
    return s && std::atoi(s) > 0 ? std::atoi(s) : 1000000;
}

inline std::string BenchDir()
{
    const char* s = std::getenv("VORN_BENCH_DIR");
    const std::string dir = s && *s ? s : "/tmp/vorn_bench_data";
    std::filesystem::create_directories(dir);
    return dir;
}

constexpr int kTopAccounts = 40, kSecond = 5, kThird = 10; // 2,000 leaves

inline const char* const kNames[] = {"库存现金", "银行存款", "应收账款",     "预付账款",     "其他应收款",
                                     "原材料",   "库存商品", "固定资产",     "累计折旧",     "无形资产",
                                     "短期借款", "应付账款", "预收账款",     "应付职工薪酬", "应交税费",
                                     "实收资本", "本年利润", "主营业务收入", "主营业务成本", "管理费用"};
inline const char* const kParties[] = {"华北分公司",   "上海申通贸易", "广州粤海物流", "北京燕山机械",
                                       "杭州西湖茶业", "成都天府电子", "武汉长江建材", "沈阳辽河化工",
                                       "西安秦川制药", "南京金陵纺织", "天津渤海船舶", "重庆山城汽配",
                                       "厦门鹭岛食品"};
inline const char* const kActs[] = {"收到", "支付", "报销", "结转", "计提", "预付", "冲销"};
inline const char* const kWhat[] = {"货款", "运费", "差旅费", "办公用品", "水电费", "工资", "增值税", "利息"};

// "1001-02-07": level one 1001 to 1040, level two and three numbered without padding.
inline std::string LeafCode(int leaf)
{
    const int top = leaf / (kSecond * kThird), second = leaf / kThird % kSecond, third = leaf % kThird;
    return std::to_string(1001 + top) + "-" + std::to_string(second + 1) + "-" + std::to_string(third + 1);
}

struct VoucherLine {
    std::string t, cer, mry, kno, tt;
    long long rn = 0, f = 0;
    double my = 0, nu = 0;
};

// One line of the year: one in ten in January, the rest over the other months.
inline VoucherLine MakeLine(int i)
{
    VoucherLine l;
    const int month = i % 10 == 0 ? 1 : 2 + (i / 7) % 11;
    char buf[64];
    std::snprintf(buf, sizeof buf, "2008%02d%02d", month, 1 + i % 28);
    l.t = buf;
    std::snprintf(buf, sizeof buf, "%04d", 1 + (i / 4) % 9999);
    l.cer = buf;
    std::snprintf(buf, sizeof buf, "%02d", month);
    l.tt = buf;
    l.kno = LeafCode(static_cast<int>(static_cast<long long>(i) * 7919 % (kTopAccounts * kSecond * kThird)));
    l.mry = std::string(kActs[i % 7]) + kParties[i % 13] + kWhat[i % 8] + std::to_string(i % 997) + "号";
    l.rn = 1 + i % 4;
    l.f = (i % 2) ? 1 : -1;
    l.my = 10.0 + (i % 100000) * 0.01;
    l.nu = (i % 3) * 0.5;
    return l;
}

inline const char* const kVoucherTable =
    "CREATE TABLE P0(T CHAR(8),CER CHAR(4),RN LONG,MRY CHAR(40),\t\tKNO CHAR(25),F LONG,MY "
    "DOUBLE,NU DOUBLE,MK CHAR(1),\t\tTT CHAR(2),OPNO CHAR(3),LY CHAR(1),bz Char(1))";
// The ledger's indexes of the voucher lines, the covering one of the sums included.
inline const char* const kVoucherIndexes[] = {
    "CREATE INDEX P0 ON P0(TT,CER)", "CREATE INDEX P01 ON P0(KNO,T)", "CREATE INDEX P02 ON P0(KNO,TT)",
    "CREATE INDEX P03 ON P0(KNO,TT,MK,T,CER,F,MY,NU)"};
inline const char* const kVoucherInsert =
    "Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) Values(?,?,?,?,?,?,?,?,?,?,?,?,?)";

// The schema of the benchmark's year file: the application's core tables,
// the chart of accounts and the voucher lines.
inline void CreateBenchSchema(vo::db::Database& db)
{
    CAppBase().CreateCoreTables(db);
    db.Execute("CREATE TABLE SUBT(KNO CHAR(25),NA CHAR(40),JB LONG,FX LONG,YE DOUBLE)");
    db.Execute("CREATE INDEX SUBT ON SUBT(KNO)");
    db.Execute(kVoucherTable);
    for (const char* s : kVoucherIndexes)
        db.Execute(s);
}

inline std::vector<vo::db::Value> LineValues(const VoucherLine& l)
{
    using vo::db::Value;
    return {Value(l.t),
            Value(l.cer),
            Value(l.rn),
            Value(l.mry),
            Value(l.kno),
            Value(l.f),
            Value(l.my),
            Value(l.nu),
            Value(std::string("4")),
            Value(l.tt),
            Value(std::string("102")),
            Value(std::string("0")),
            Value(std::string("0"))};
}

inline void InsertLines(vo::db::Database& db, int from, int count)
{
    for (int i = from; i < from + count; ++i) {
        const auto p = LineValues(MakeLine(i));
        db.Execute(kVoucherInsert, vo::db::kFailOnError, p);
    }
}

// The year file of `lines` voucher lines, made when it is not there yet.
inline std::string BenchYearFile(int lines)
{
    const std::string path = BenchDir() + "/" + std::to_string(lines) + "/2008.ykd";
    if (std::filesystem::exists(path)) {
        // A file made before the covering index is made again.
        if (vo::db::Database::Open(path)->IndexExists("P0", "P03"))
            return path;
        std::filesystem::remove(path);
    }
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::fprintf(stderr, "making %s (%d voucher lines) ...\n", path.c_str(), lines);
    auto db = vo::db::Database::CreateStaged(path);
    vo::db::Transaction t(*db);
    CreateBenchSchema(*db);
    CAppBase().InsertDefaultRows(*db, 2008);
    for (int top = 0; top < kTopAccounts; ++top) {
        const std::string code = std::to_string(1001 + top);
        const std::string name = kNames[top % 20];
        auto add = [&](const std::string& kno, const std::string& na, long long level) {
            const vo::db::Value p[] = {vo::db::Value(kno), vo::db::Value(na), vo::db::Value(level)};
            db->Execute("INSERT INTO SUBT(KNO,NA,JB,FX,YE) VALUES(?,?,?,1,0)", vo::db::kFailOnError, p);
        };
        add(code, name, 1);
        for (int s = 1; s <= kSecond; ++s) {
            add(code + "-" + std::to_string(s), name + kParties[s % 13], 2);
            for (int d = 1; d <= kThird; ++d)
                add(code + "-" + std::to_string(s) + "-" + std::to_string(d),
                    name + kParties[s % 13] + kWhat[d % 8], 3);
        }
    }
    InsertLines(*db, 0, lines);
    t.Commit();
    db->Publish();
    return path;
}

// The plain engine on a file of ours, opened as ours are (plainopen.h).
class PlainDb {
public:
    explicit PlainDb(const std::string& path, int flags = SQLITE_OPEN_READWRITE)
    {
        if (OpenPlainAsOurs(path, flags, &m_db) != SQLITE_OK) {
            sqlite3_close(m_db);
            throw std::runtime_error("cannot open " + path);
        }
    }
    ~PlainDb() { sqlite3_close(m_db); }
    PlainDb(const PlainDb&) = delete;
    PlainDb& operator=(const PlainDb&) = delete;
    sqlite3* get() const { return m_db; }

    void Exec(const std::string& sql)
    {
        char* err = nullptr;
        if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            std::string msg = err ? err : "?";
            sqlite3_free(err);
            throw std::runtime_error(msg + ": " + sql);
        }
    }
    sqlite3_stmt* Prepare(const std::string& sql)
    {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
            throw std::runtime_error(std::string(sqlite3_errmsg(m_db)) + ": " + sql);
        return s;
    }

private:
    sqlite3* m_db = nullptr;
};

// An amount in whole fen, as every sum of the system is made.
inline long long Fen(double amount)
{
    return static_cast<long long>(amount * 100 + (amount < 0 ? -0.5 : 0.5));
}

} // namespace vo::bench
