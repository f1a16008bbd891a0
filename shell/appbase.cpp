/*
 * Builds the content of a new year file: core tables, first rows, rights catalogue and default
 * page setups. CreateCoreTables must have run before InsertDefaultRows, which fills those tables.
 * Each of the two works in one transaction and brings in the modules last, so their parts are
 * committed together with the core. The rights catalogue also decides which rights the second
 * default operator receives.
 */
#include "shell/appbase.h"

#include "admin/calendar.h"
#include "admin/yearfile.h"
#include "platform/db/database.h"
#include "sheet/printsetup.h"

#include <algorithm>

namespace {

using vo::db::Value;

// The application's own rights, in catalogue order.
const std::pair<const char*, const char*> kOwnRights[] = {
    {"0001", "系统管理"},         {"0006", "数据备份"},     {"0003", "数据关系检测"},
    {"0004", "数据关系主题操纵"}, {"0005", "特殊打印设置"}, {"0007", "SQL语言数据维护"},
};

} // namespace

const std::vector<std::string>& CAppBase::CoreTableStatements()
{
    // Built once, on the first call. The order matters: a table's statement comes before that of
    // its index.
    static const std::vector<std::string> statements = {
        "CREATE TABLE SYSTAB(NA CHAR(40),KJ CHAR(8),\t\tAN CHAR(10),PY LONG,MM LONG,JT CHAR(3),T1 "
        "CHAR(8),T13 CHAR(8))",
        "CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,\t\tCSNA CHAR(200),CSVAL CHAR(200))",
        "CREATE Index SYSCSTAB On SysCsTab(CS)",
        // PSD holds a password hash, not the password.
        "CREATE TABLE OPR(OPNO CHAR(3),NA CHAR(8),PSD CHAR(" + std::to_string(kPasswordColumnWidth) + "))",
        "CREATE TABLE PWR(OPNO CHAR(3),PWR CHAR(4))",
        "CREATE INDEX PWR ON PWR(OPNO)",
        "CREATE TABLE VoFormList(nFlag Long,nForm Long,\t\tsFna Char(200),nOpen Long,nTopNum Long)",
        "CREATE TABLE VoFormFormula(nFlag Long,nForm Long,\t\tnCol Long,nType Long,nFact Long,nLess "
        "Long,nMore "
        "Long,\t\tsFormula Char(200))",
        "CREATE TABLE VoFormTopWord(nFlag Long,nForm Long,\t\tnCol1 Long,nRow1 Long,nCol2 Long,nRow2 "
        "Long,sWords "
        "Char(100))",
        "CREATE TABLE VoFormHeadNote(nFlag Long,nForm Long,bIsTail Long,\t\tnRow Long,nColPecent Long,bIsUse "
        "Long,bIsSystem Long,sNote Char(20),sWords Char(200))",
        "CREATE TABLE VOVAR(nSoft Long,nNo Long,SVAR CHAR(10),SEXP CHAR(200),SNOTE CHAR(60),NTYPE LONG)",
        "Create Index VOVAR On VOVAR(nSoft,nNo)",
    };
    return statements;
}

void CAppBase::CreateCoreTables(vo::db::Database& db)
{
    // One transaction covers core, page, font and module tables; an error on the way skips the
    // Commit, so no half-built schema remains.
    vo::db::Transaction trans(db);
    for (const std::string& sql : CoreTableStatements())
        db.Execute(sql, vo::db::kFailOnError);
    CPrintSetup::CreatePageTables(db);
    CPrintSetup::CreateFontTable(db);
    // The modules come after the core tables, so their schema checks find those in place.
    for (const auto& module : Modules())
        module->CheckDataSchema(db);
    trans.Commit();
}

void CAppBase::InsertDefaultRows(vo::db::Database& db, int year)
{
    vo::db::Transaction trans(db);
    const Value py[] = {Value(static_cast<long long>(year))};
    db.Execute("INSERT INTO SYSTAB(NA,KJ,PY,MM,JT,T1,T13) \t\tVALUES('××单位','×××',?,0,'031','×××','')",
               vo::db::kFailOnError, py);
    db.Execute("INSERT INTO OPR(OPNO,NA,PSD) VALUES('101','管理员','')", vo::db::kFailOnError);
    db.Execute("INSERT INTO OPR(OPNO,NA,PSD) VALUES('102','×××','')", vo::db::kFailOnError);
    // Operator 101 gets only the administration right 0001; the loop below gives 102 the rest.
    db.Execute("INSERT INTO PWR(OPNO,PWR) VALUES('101','0001')", vo::db::kFailOnError);

    CStrArray codes, names;
    GetRightsCatalogue(codes, names);
    // Starts at 1 to leave out 0001, which GetRightsCatalogue puts first. With no module rights,
    // 102 gets five rows: 0006, 0003, 0004, 0005 and 0007. Putting another code first in
    // kOwnRights would change who may administer.
    for (std::size_t i = 1; i < codes.size(); ++i) {
        const Value code[] = {Value(codes[i])};
        db.Execute("INSERT INTO PWR(OPNO,PWR) VALUES('102',?)", vo::db::kFailOnError, code);
    }

    InsertDefaultCalendar(db, year);
    for (const auto& module : Modules())
        module->InitNewDataFile(db, year);
    trans.Commit();
}

void CAppBase::GetRightsCatalogue(CStrArray& codes, CStrArray& names)
{
    // Both arrays are refilled from nothing; codes[i] and names[i] belong together throughout.
    codes.clear();
    names.clear();
    for (const auto& [code, name] : kOwnRights) {
        codes.emplace_back(code);
        names.emplace_back(name);
    }

    for (const auto& module : Modules()) {
        CStrArray c, n;
        module->GetExtraRights(c, n);
        for (std::size_t i = 0; i < c.size(); ++i) {
            codes.push_back(c[i]);
            // A module may give fewer names than codes. The empty name keeps the arrays equally
            // long, which names[i] below depends on.
            names.push_back(i < n.size() ? n[i] : std::string());
        }
    }
    // The first occurrence of a code stays.
    CStrArray uniqueCodes, uniqueNames;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        // The application's rights were added first, so they win: a module that offers 0005 again
        // changes neither its place nor its name.
        if (std::find(uniqueCodes.begin(), uniqueCodes.end(), codes[i]) != uniqueCodes.end())
            continue;
        uniqueCodes.push_back(codes[i]);
        uniqueNames.push_back(names[i]);
    }
    // Written back before the function rights are added, which keeps those out of the duplicate
    // check.
    codes = std::move(uniqueCodes);
    names = std::move(uniqueNames);

    // Function rights keep their duplicates.
    for (const auto& module : Modules()) {
        CStrArray c, n;
        module->GetFunctionList(c, n);
        for (std::size_t i = 0; i < c.size(); ++i) {
            // A function's code is combined with the module's m_nSoft, so the same function code
            // in two modules can be told apart.
            codes.push_back(ModuleRightCode(module->m_nSoft, c[i]));
            names.push_back(i < n.size() ? n[i] : std::string());
        }
    }
}

void CAppBase::SaveDefaultPrintSetups(vo::db::Database& db, const std::vector<int>& layouts)
{
    for (int layout : layouts) {
        // A fresh record each time: widths one template's hook set never
        // reach the next template's defaults.
        CPrintSetup setup;
        // The defaults are worked out for this layout and saved under the same layout and field
        // mode; the two calls must agree on both.
        setup.ApplyDefaults(layout, "0");
        setup.Save(db, layout, "0");
    }
}
