/*
 * Gives the admin tests an application with two modules, a temporary folder and a log they can
 * inspect. A test makes a year file with MakeYearFile, opens it with Login and then reaches its
 * database through Db(); calling Login again changes the operator or the file. The modules note
 * calls made to them in order and answer as their public fields say, so a test sets these before
 * the call it examines. TestLog is added where log lines matter.
 */
#pragma once

// A year file made the way the application makes one, opened by the
// application's year-file object, with modules that hold operator numbers
// and follow calendar changes.

#include "admin/logdatabase.h"
#include "admin/yearfile.h"
#include "platform/db/database.h"
#include "shell/appbase.h"
#include "tests/common/testutil.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace admintest {

// The first-year file "2008.ykd" of an account set in a folder of its own,
// as the new-year-file dialog makes it; made before the application object
// of a test, since an application object is the one of the process while it lives.
inline std::string MakeFirstYearFile(const vo::test::TempDir& dir, const std::string& set = "001")
{
    const std::string folder = dir.file(set);
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/2008.ykd";
    CAppBase maker;
    auto db = vo::db::Database::Create(path);
    maker.CreateCoreTables(*db);
    maker.InsertDefaultRows(*db, 2008);
    return path;
}

class TestModule : public CVoDataType {
public:
    TestModule(int no, std::string table) : m_no(no), m_table(std::move(table)) {}
    void RegisterTemplates() override
    {
        m_nSoft = m_no;
        m_sTabLabel = "模块" + std::to_string(m_no);
        Register();
    }
    void CheckDataSchema(vo::db::Database& db) override
    {
        // Can be run again on the same file: a table that is there is left alone.
        if (!db.TableExists(m_table))
            db.Execute("CREATE TABLE " + m_table + "(OPNO CHAR(3), NOTE CHAR(20))");
    }
    void GetLinkedColumns(const std::string& purpose, CStrArray& tables, CStrArray& columns) override
    {
        // Tables and columns are parallel lists, so one entry goes into each. Other purposes get
        // nothing. A non-empty linkedTable is named in place of the module's own table.
        if (purpose == "OPR") {
            tables.push_back(linkedTable.empty() ? m_table : linkedTable);
            columns.push_back("OPNO");
        }
    }
    void GetFunctionList(CStrArray& codes, CStrArray& names) override
    {
        // Just the module's part of the code: for module 1 the right becomes 0108.
        codes.push_back("08");
        names.push_back("模块功能");
    }
    bool CanChangePeriod(int row, const std::string& newDate, const std::string&) override
    {
        // Noted before answering, so a refusal appears in the log too, as in "can 5 20050420".
        log.push_back("can " + std::to_string(row) + " " + newDate);
        return allowPeriod;
    }
    void OnPeriodChanged(int row, const std::string& newDate, const std::string&) override
    {
        log.push_back("changed " + std::to_string(row) + " " + newDate);
        // An empty std::function throws when called, so the callback is tested first. It runs
        // after the line is logged.
        if (onPeriodChanged)
            onPeriodChanged();
    }
    void GetCarryItems(std::vector<int>& keys, CStrArray& names, CStrArray& tableLists) override
    {
        for (const auto& [key, name, tables] : carryItems) {
            keys.push_back(key);
            names.push_back(name);
            tableLists.push_back(tables);
        }
    }
    bool OffersTemplates() const override { return offersTemplates; }
    void NewDocument() override { log.push_back("new"); }
    void OpenDocument() override { log.push_back("open"); }
    // Logs the group and number, for example "carry 1 3", reports a status text if a sink is
    // given, lets the test act on both databases and returns carryFailures as they stand.
    std::vector<std::string> CarryItem(int group, int number, vo::db::Database& previous,
                                       vo::db::Database& open, const StatusSink& status) override
    {
        log.push_back("carry " + std::to_string(group) + " " + std::to_string(number));
        if (status)
            status("结转" + std::to_string(number));
        if (onCarry)
            onCarry(group, number, previous, open);
        return carryFailures;
    }

    const std::string& Table() const { return m_table; }

    std::vector<std::string> log;
    bool offersTemplates = true;
    bool allowPeriod = true;
    std::string linkedTable;
    std::function<void()> onPeriodChanged;
    struct Item {
        int key;
        std::string name, tables;
    };
    std::vector<Item> carryItems;
    std::function<void(int, int, vo::db::Database&, vo::db::Database&)> onCarry;
    std::vector<std::string> carryFailures;

private:
    int m_no;
    std::string m_table;
};

// The application with document windows that a test opens and closes.
class TestAppBase : public CAppBase {
public:
    bool HasOpenDocumentWindow() const override { return documentOpen; }
    bool IsTemplateBoxVisible() const override { return boxVisible; }
    void ShowTemplateBox(bool show) override { boxVisible = show; }
    CVoDataType* GetActiveModuleType() const override { return activeModule; }
    bool documentOpen = false;
    bool boxVisible = true;
    CVoDataType* activeModule = nullptr;
};

struct AdminApp {
    TestAppBase app;
    vo::test::TempDir dir;
    // Borrowed pointers: the application owns the modules, which are handed over in the
    // constructor.
    TestModule* ledger = nullptr;
    TestModule* cash = nullptr;

    AdminApp()
    {
        // Lowers the cost of password hashing before a year file is made. The setting is not part
        // of this object, so the destructor sets Interactive again.
        SetPasswordHashLimits(PasswordHashLimits::Minimum);
        ledger = static_cast<TestModule*>(app.AddModule(std::make_unique<TestModule>(1, "LEDGERT")));
        cash = static_cast<TestModule*>(app.AddModule(std::make_unique<TestModule>(2, "CASHT")));
    }
    ~AdminApp() { SetPasswordHashLimits(PasswordHashLimits::Interactive); }

    // Makes the year file and logs operator 101 in to it.
    std::string MakeYearFile(int year)
    {
        const std::string path = dir.file(std::to_string(year) + ".ykd");
        {
            // The block closes the file again. Nothing is open in the application until Login is
            // given the returned path.
            auto db = vo::db::Database::Create(path);
            app.CreateCoreTables(*db);
            app.InsertDefaultRows(*db, year);
            ledger->CheckDataSchema(*db);
            cash->CheckDataSchema(*db);
        }
        return path;
    }
    bool Login(const std::string& path, const std::string& opNo = "101")
    {
        // Rights are loaded only after the file has opened, so a false result leaves that step
        // out.
        if (!app.YearFile().Open(path, opNo, false, "ykd"))
            return false;
        app.YearFile().LoadRights();
        return true;
    }
    // Needs a successful Login before it, since it dereferences the application's open year
    // database.
    vo::db::Database& Db() { return *app.GetYearDatabase(); }
    long Count(const std::string& sql) { return static_cast<long>(Db().Query(sql).GetLong(0)); }
};

// A log of the test's own, current while it lives.
class TestLog : public ILogHost {
public:
    explicit TestLog(const std::string& folder) : m_folder(folder)
    {
        CLogDatabase::SetCurrent(&log);
        // The log is declared before m_folder and so is built first. Work starts here in the body,
        // when LogYearFolder can answer.
        log.StartWork("()");
    }
    // Takes the log out of use before the member is destroyed, so that later entries do not reach
    // it.
    ~TestLog() override { CLogDatabase::SetCurrent(nullptr); }
    std::string LogOperatorLabel() const override { return "管理员(101)"; }
    std::string LogYearFolder() const override { return m_folder; }
    int LogYear() const override { return 2005; }
    std::string LogExtension() const override { return "ykd"; }
    LogOperationList LogOperationNames(int) const override { return {{10, "操作员管理"}}; }
    void ShowLogError(const std::string&) override {}

    // Every line as its code and note, oldest first.
    std::vector<std::pair<int, std::string>> Lines()
    {
        std::vector<std::pair<int, std::string>> lines;
        for (auto rs = log.GetDatabase()->Query("SELECT nTaskID,RTrim(sNote) FROM VoLog ORDER BY sT");
             !rs.IsEOF(); rs.MoveNext())
            lines.emplace_back(static_cast<int>(rs.GetLong(0)), rs.GetText(1));
        return lines;
    }

    // Reads just the lines with code 10, the one the tests write under, so other lines of the log
    // do not disturb a comparison.
    std::vector<std::string> Notes()
    {
        std::vector<std::string> notes;
        for (auto rs =
                 log.GetDatabase()->Query("SELECT RTrim(sNote) FROM VoLog WHERE nTaskID=10 ORDER BY sT");
             !rs.IsEOF(); rs.MoveNext())
            notes.push_back(rs.GetText(0));
        return notes;
    }

    CLogDatabase log{*this};

private:
    std::string m_folder;
};

} // namespace admintest
