#pragma once

#include "admin/calendar.h"
#include "admin/newyearfile.h"
#include "admin/rootapp.h"
#include "admin/setsearch.h"
#include "admin/yearfile.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "tests/common/testutil.h"
#include "tests/foundation/help_env.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace vo::test {

// An application whose new year files get a small core schema and, for a
// first year, the administrator 101 without a password and 102 with one.
class SchemaApp : public CRootApp {
public:
    void CreateCoreTables(vo::db::Database& db) override
    {
        db.Execute("CREATE TABLE SYSTAB(NA CHAR(40),KJ CHAR(8),AN CHAR(10),PY LONG,MM LONG,JT CHAR(3),T1 "
                   "CHAR(8),T13 CHAR(8))");
        db.Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
        db.Execute("CREATE TABLE OPR(OPNO CHAR(3),NA CHAR(8),PSD CHAR(128))");
        db.Execute("CREATE TABLE PWR(OPNO CHAR(3),PWR CHAR(4))");
        if (withVariables)
            db.Execute(
                "CREATE TABLE VOVAR(nSoft Long,nNo Long,SVAR CHAR(10),SEXP CHAR(200),SNOTE CHAR(60),NTYPE "
                "LONG)");
    }
    void InsertDefaultRows(vo::db::Database& db, int year) override
    {
        const vo::db::Value y[] = {vo::db::Value(static_cast<long long>(year))};
        db.Execute(
            "INSERT INTO SYSTAB(NA,KJ,AN,PY,MM,JT,T1,T13) VALUES('岚衡公司','张三','A01',?,4,'','','')",
            vo::db::kFailOnError, y);
        const vo::db::Value p[] = {vo::db::Value(secondName), vo::db::Value(HashOperatorPassword("abc"))};
        db.Execute("INSERT INTO OPR(OPNO,NA,PSD) VALUES('101','张三','')");
        db.Execute("INSERT INTO OPR(OPNO,NA,PSD) VALUES('102',?,?)", vo::db::kFailOnError, p);
        db.Execute("INSERT INTO PWR(OPNO,PWR) VALUES('102','0116')");
        db.Execute("INSERT INTO VOVAR(nSoft,nNo,SVAR,SEXP,SNOTE,NTYPE) VALUES(0,1,'#A','1',' ',4)");
        InsertDefaultCalendar(db, year);
        db.Execute("INSERT INTO SYSCSTAB(CS,CSN,CSNA,CSVAL) VALUES(9000,1,'','x')");
        db.Execute("INSERT INTO SYSCSTAB(CS,CSN,CSNA,CSVAL) VALUES(6,1,'','x')");
    }
    bool withVariables = true;
    std::string secondName = "张三";
};

// A first year whose default rows include many voucher lines, so that
// writing, copying or compacting it takes a while.
class VoucherApp : public SchemaApp {
public:
    explicit VoucherApp(int voucherLines = 200) : lines(voucherLines) {}
    void CreateCoreTables(vo::db::Database& db) override
    {
        SchemaApp::CreateCoreTables(db);
        db.Execute("CREATE TABLE P0(NO LONG,KNO CHAR(25),MY DOUBLE,ZY CHAR(60))");
        db.Execute("CREATE INDEX P01 ON P0(KNO,NO)");
    }
    void InsertDefaultRows(vo::db::Database& db, int year) override
    {
        SchemaApp::InsertDefaultRows(db, year);
        for (int i = 0; i < lines; ++i) {
            const vo::db::Value p[] = {
                vo::db::Value(static_cast<long long>(i)), vo::db::Value("1002-" + std::to_string(i % 40)),
                vo::db::Value(i * 1.25), vo::db::Value("收到货款，合同第" + std::to_string(i) + "号")};
            db.Execute("INSERT INTO P0(NO,KNO,MY,ZY) VALUES(?,?,?,?)", vo::db::kFailOnError, p);
        }
    }
    int lines;
};

// A test's own home: a temporary folder as HOME and its "config" as the
// folder of the user's settings.
struct TestHome {
    TempDir dir;
    EnvGuard home{"HOME", dir.path().string()};
    EnvGuard config{"XDG_CONFIG_HOME", (dir.path() / "config").string()};
};

// The messages shown, in order; every question is answered Yes.
struct KeptMessages {
    std::vector<std::string> messages;
    vo::fw::ScopedMessageHandler handler{[this](const QString& text, int) {
        messages.push_back(text.toStdString());
        return vo::fw::msg::IdYes;
    }};
};

// "<root>/<name>/2008.ykd" made by `app`, its voucher lines past the 200th
// deleted again, so that a compaction has pages to give back and puts a new
// file in place.
inline std::string MakeThinnedYear(CRootApp& app, const std::filesystem::path& root, const std::string& name)
{
    const std::string folder = (root / name).string() + "/";
    std::filesystem::create_directories(folder);
    std::string error;
    EXPECT_TRUE(CNewYearFile(app).Create(folder, "2008", ListYearTitles(folder, "ykd"), error)) << error;
    const std::string path = folder + "2008.ykd";
    vo::db::Database::Open(path)->Execute("DELETE FROM P0 WHERE NO>=200");
    return path;
}

// The account-set folder `name` under `root`, made as the program makes one,
// with the year files of `years` in it; the folder, ending in "/".
inline std::string MakeSetFolder(CRootApp& app, const std::filesystem::path& root, const std::string& name,
                                 std::initializer_list<const char*> years)
{
    std::string folder = (root / name).string();
    EXPECT_TRUE(CNewYearFile::NormaliseFolder(folder) && CNewYearFile::MakeFolders(folder));
    for (const char* year : years) {
        std::string error;
        EXPECT_TRUE(CNewYearFile(app).Create(folder, year, ListYearTitles(folder, "ykd"), error)) << error;
    }
    return folder;
}

} // namespace vo::test
