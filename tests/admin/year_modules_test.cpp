/*
 * Checks how the application object keeps its modules and passes calls on to them. Modules are
 * handed to AddModule, which runs their RegisterTemplates, and afterwards the application is
 * called and the answers compared. Recording modules append a line to one shared log for the hooks
 * whose order matters, so a comparison of the whole log shows both the order of the calls and that
 * a module was not asked. Free functions such as GetRootApp and GetModuleFetch reach the
 * application that is alive at the moment, which is why the tests keep theirs in a local scope.
 */
#include "admin/rootapp.h"
#include "foundation/registrykey.h"
#include "platform/db/database.h"
#include "platform/fw/doctemplate.h"
#include "platform/fw/message.h"
#include "platform/fw/templatelist.h"
#include "tests/common/testutil.h"

#include <QCoreApplication>
#include <cstddef>
#include <gtest/gtest.h>

namespace {

// A module that records every hook it is asked, under its own name.
class RecordingModule : public CVoDataType {
public:
    // The log is held by reference, so that the modules of one application write into a single
    // list in the order they are called.
    RecordingModule(std::string name, int moduleNo, std::vector<std::string>& log)
        : m_name(std::move(name)), m_no(moduleNo), m_log(log)
    {
    }

    // The module number is set before Register(), and lookups by number find the module under it;
    // module "A" with number 1 gets resource 301 and the label "默认A".
    void RegisterTemplates() override
    {
        m_nSoft = m_no;
        m_nResource = 300 + m_no;
        // Only a default: a label stored by an earlier run is applied over it before AddModule
        // returns, so it has to be assigned here and not after the module was added.
        m_sTabLabel = "默认" + m_name;
        Register();
        CVoDataType::RegisterTemplates();
    }

    // Logs before it answers, so a refusal leaves a line too. The third argument is not recorded.
    bool CanChangePeriod(int row, const std::string& newDate, const std::string&) override
    {
        m_log.push_back(m_name + ":can " + std::to_string(row) + " " + newDate);
        return allowPeriod;
    }
    void OnPeriodChanged(int row, const std::string& newDate, const std::string&) override
    {
        m_log.push_back(m_name + ":changed " + std::to_string(row) + " " + newDate);
    }
    int EvalFetchFunction(CCaculateChild&, const std::string& name, const std::string& args,
                          std::string& result, int& type) override
    {
        m_log.push_back(m_name + ":fetch " + name);
        // 0 says the name is not known here and leaves result and type untouched; the application
        // then goes on to the next module.
        if (name != knownFunction)
            return 0;
        result = m_name + "(" + args + ")";
        type = 1;
        // result and type are filled even when fetchAnswer is a failure code, so a test of
        // failures should look at the returned number.
        return fetchAnswer;
    }
    // Appends without emptying the lists, which is the application's part; clearing here would
    // lose what earlier modules added.
    void ListSpecialPrintItems(int, int, std::vector<int>& numbers, CStrArray& names, QWidget*) override
    {
        numbers.push_back(m_no);
        names.push_back(m_name);
    }
    // Hands over its pairs as they stand, repeated indexes included; dropping those is left to
    // GetOperationNames.
    void GetSetupOperations(std::vector<int>& indexes, CStrArray& names) override
    {
        for (const auto& [i, n] : setupOps) {
            indexes.push_back(i);
            names.push_back(n);
        }
    }

    void CheckDataSchema(vo::db::Database& db) override
    {
        // Logged before the statement that may fail, so the log shows the step was reached even
        // when the database refuses it.
        m_log.push_back(m_name + ":schema");
        if (refuseSchema)
            db.Execute("ALTER TABLE NOSUCH ADD COLUMN X LONG");
    }
    void LoadListStyle() override { m_log.push_back(m_name + ":load"); }
    void RefreshListWindow() override { m_log.push_back(m_name + ":refresh"); }
    void SaveListStyle() override { m_log.push_back(m_name + ":save"); }
    // True ends the search: modules after this one are not asked.
    bool OpenLogDocument() override
    {
        m_log.push_back(m_name + ":log");
        return opensLog;
    }

    bool opensLog = false;
    bool refuseSchema = false;
    bool allowPeriod = true;
    std::string knownFunction;
    // Anything but 0 counts as an answer and stops the search, negative failure codes included.
    int fetchAnswer = 1;
    std::vector<std::pair<int, std::string>> setupOps;

private:
    std::string m_name;
    int m_no;
    std::vector<std::string>& m_log;
};

// Creates modules the way the application does: make, then initialise.
struct App {
    CRootApp app;
    std::vector<std::string> log;

    // The reference stays good as long as the application, which owns the module through a
    // unique_ptr. The cast holds because AddModule returns the very object it was given.
    RecordingModule& Add(const std::string& name, int no)
    {
        return static_cast<RecordingModule&>(
            *app.AddModule(std::make_unique<RecordingModule>(name, no, log)));
    }
};

} // namespace

TEST(ModuleRegistry, ModulesAreListedOnceInRegistrationOrder)
{
    App a;
    auto& first = a.Add("A", 1);
    auto& second = a.Add("B", 6);
    first.Register(); // a second registration changes nothing
    // An ASSERT, since the next lines index the list and must not run on a shorter one.
    ASSERT_EQ(a.app.Modules().size(), 2u);
    EXPECT_EQ(a.app.Modules()[0].get(), &first);
    EXPECT_EQ(a.app.Modules()[1].get(), &second);
    EXPECT_EQ(FindModuleType(6), &second);
    EXPECT_EQ(FindModuleType(3), nullptr);
    EXPECT_EQ(GetRootApp(), &a.app);
}

// Both modules carry number 1 as well as the same function, so nothing but the order of
// registration decides who answers.
TEST(ModuleRegistry, TheSameFunctionKnownToTwoModulesIsAnsweredByTheFirst)
{
    App a;
    auto& first = a.Add("A", 1);
    auto& second = a.Add("B", 1);
    first.knownFunction = "kmye";
    second.knownFunction = "kmye";
    second.fetchAnswer = 1;

    std::string result;
    int type = 0;
    // The modules here never look at the evaluator.
    alignas(std::max_align_t) char storage[16] = {};
    CCaculateChild& calc = *reinterpret_cast<CCaculateChild*>(storage);
    EXPECT_EQ(a.app.EvalFetchFunction(calc, "kmye", "1001", result, type), 1);
    EXPECT_EQ(result, "A(1001)");
    EXPECT_EQ(a.log, (std::vector<std::string>{"A:fetch kmye"}));

    // A failure answer is an answer as well: later modules are not asked.
    a.log.clear();
    first.fetchAnswer = -3;
    EXPECT_EQ(a.app.EvalFetchFunction(calc, "kmye", "", result, type), -3);
    EXPECT_EQ(a.log, (std::vector<std::string>{"A:fetch kmye"}));

    // A name no module knows is offered to all of them in order.
    a.log.clear();
    EXPECT_EQ(a.app.EvalFetchFunction(calc, "nosuch", "", result, type), 0);
    EXPECT_EQ(a.log, (std::vector<std::string>{"A:fetch nosuch", "B:fetch nosuch"}));
}

TEST(ModuleRegistry, APeriodChangeRefusedByTheFirstModuleAsksNoOneElseAndNotifiesNoOne)
{
    App a;
    auto& first = a.Add("A", 1);
    a.Add("B", 2);

    // Every module is asked before the first is notified: the two steps are separate calls, and
    // the log shows both questions ahead of both notices.
    EXPECT_TRUE(a.app.CanChangePeriod(5, "20050510", "20050501"));
    a.app.OnPeriodChanged(5, "20050510", "20050501");
    EXPECT_EQ(a.log, (std::vector<std::string>{"A:can 5 20050510", "B:can 5 20050510", "A:changed 5 20050510",
                                               "B:changed 5 20050510"}));

    a.log.clear();
    first.allowPeriod = false;
    EXPECT_FALSE(a.app.CanChangePeriod(5, "20050510", "20050501"));
    EXPECT_EQ(a.log, (std::vector<std::string>{"A:can 5 20050510"}));
}

TEST(ModuleRegistry, SpecialPrintItemsAreCollectedAfterEmptyingTheLists)
{
    App a;
    std::vector<int> numbers{99};
    CStrArray names{"旧"};
    // With no module added the lists still come back empty, so the emptying does not depend on a
    // module answering.
    a.app.ListSpecialPrintItems(0, -1, numbers, names, nullptr);
    EXPECT_TRUE(numbers.empty());
    EXPECT_TRUE(names.empty());

    a.Add("A", 1);
    a.Add("B", 2);
    a.app.ListSpecialPrintItems(0, -1, numbers, names, nullptr);
    EXPECT_EQ(numbers, (std::vector<int>{1, 2}));
    EXPECT_EQ(names, (CStrArray{"A", "B"}));
}

TEST(ModuleRegistry, OperationNamesKeepTheFirstPairOfEachIndex)
{
    App a;
    auto& first = a.Add("A", 1);
    auto& second = a.Add("B", 2);
    first.setupOps = {{20, "外币账户设置"}, {21, "变量表"}, {7, "别名"}};
    second.setupOps = {{20, "另一个"}, {24, "新操作"}};

    std::vector<int> idx;
    CStrArray names;
    const int n = a.app.GetOperationNames(idx, names);
    // 21 entries precede the modules' own, and three are added: 20 and 21 from A, 24 from B. A's 7
    // and B's second 20 add nothing, their indexes being taken already.
    ASSERT_EQ(n, 24);
    ASSERT_EQ(idx.size(), 24u);
    EXPECT_EQ(idx[0], 0);
    EXPECT_EQ(names[0], "操作员注册");
    // Position and index are different things: the entry at position 7 has index 19.
    EXPECT_EQ(idx[7], 19);
    EXPECT_EQ(names[6], "设置业务月");
    EXPECT_EQ(std::vector<int>(idx.end() - 3, idx.end()), (std::vector<int>{20, 21, 24}));
    EXPECT_EQ(CStrArray(names.end() - 3, names.end()), (CStrArray{"外币账户设置", "变量表", "新操作"}));
}

TEST(ModuleRegistry, AStoredTabLabelReplacesTheDefaultAndSavingWritesIt)
{
    // An edition of its own keeps the test apart from the user's settings.
    const std::string edition = "测试版" + std::to_string(QCoreApplication::applicationPid());
    {
        App a;
        // Set before Add, because the stored label is looked up while the module is added.
        a.app.m_sEdition = edition;
        auto& reports = a.Add("报表", 3);
        EXPECT_EQ(reports.m_sTabLabel, "默认报表");
        reports.m_sTabLabel = "我的报表";
        reports.SaveTabLabel();
    }
    // A second application, after the first is gone, so the label can only come from the store and
    // not from memory.
    App a;
    a.app.m_sEdition = edition;
    EXPECT_EQ(a.Add("报表", 3).m_sTabLabel, "我的报表");
    // Nothing was stored for module 6, so its default stays; labels are kept per module number.
    EXPECT_EQ(a.Add("工资", 6).m_sTabLabel, "默认工资");

    CRegistryKey key;
    ASSERT_EQ(key.Open(RegistryRoot::CurrentUser, a.app.UserSettingsKey()), kRegistryOk);
    // The value is named after the module number, 3 here. It is removed so that runs, each with
    // its own process id in the edition, do not pile up labels in the settings.
    key.DeleteValue("tablabel_3");
}

TEST(ModuleRegistry, ModuleRightCodesKeepTheLastFourCharacters)
{
    EXPECT_EQ(ModuleRightCode(1, "26"), "0126");
    EXPECT_EQ(ModuleRightCode(6, "04"), "0604");
    EXPECT_EQ(ModuleRightCode(3, "01"), "0301");
    // The number is written with two digits before the code and the front is cut: "01" and "123"
    // make "01123", of which "1123" remains.
    EXPECT_EQ(ModuleRightCode(1, "123"), "1123");
}

TEST(ModuleRegistry, TheApplicationAnswersTheEvaluatorsUnknownFunctions)
{
    // Holds only while no application is alive, so an application outliving an earlier test would
    // make this fail.
    EXPECT_EQ(GetModuleFetch(), nullptr);
    {
        App a;
        a.Add("A", 1).knownFunction = "kj";
        ASSERT_EQ(GetModuleFetch(), &a.app);
        alignas(std::max_align_t) char storage[16] = {};
        std::string result;
        int type = 0;
        EXPECT_EQ(GetModuleFetch()->EvalFetchFunction(*reinterpret_cast<CCaculateChild*>(storage), "kj", "x",
                                                      result, type),
                  1);
        EXPECT_EQ(result, "A(x)");
    }
    EXPECT_EQ(GetModuleFetch(), nullptr);
}

TEST(ModuleRegistry, LoginPreparationLogViewAndListStatesGoToTheModulesInOrder)
{
    App a;
    a.Add("A", 1);
    auto& second = a.Add("B", 2);
    auto& third = a.Add("C", 3);
    // B and C would both open the log; that "C:log" is absent below shows the first one to open it
    // ends the search.
    second.opensLog = true;
    third.opensLog = true;

    vo::test::TempDir dir;
    // Each module goes through schema, load and refresh before the next one starts. The database
    // lives only until the end of this statement, so a module must not keep the reference.
    a.app.PrepareModulesAfterLogin(*vo::db::Database::Create(dir.file("2005.ykd")));
    EXPECT_TRUE(a.app.OpenLogDocument());
    a.app.SaveModuleListStyles();
    EXPECT_EQ(a.log, (std::vector<std::string>{"A:schema", "A:load", "A:refresh", "B:schema", "B:load",
                                               "B:refresh", "C:schema", "C:load", "C:refresh", "A:log",
                                               "B:log", "A:save", "B:save", "C:save"}));

    second.opensLog = false;
    third.opensLog = false;
    EXPECT_FALSE(a.app.OpenLogDocument());

    // A schema step the file refuses is shown; the login goes on with every module.
    std::vector<std::string> shown;
    vo::fw::ScopedMessageHandler handler([&](const QString& text, int) {
        shown.push_back(text.toStdString());
        return vo::fw::msg::IdOk;
    });
    second.refuseSchema = true;
    a.log.clear();
    a.app.PrepareModulesAfterLogin(*vo::db::Database::Create(dir.file("2006.ykd")));
    // B's own load and refresh still follow its refused schema step, and C runs as usual.
    EXPECT_EQ(a.log, (std::vector<std::string>{"A:schema", "A:load", "A:refresh", "B:schema", "B:load",
                                               "B:refresh", "C:schema", "C:load", "C:refresh"}));
    ASSERT_EQ(shown.size(), 1u);
    // Compares only the beginning of the message: rfind from position 0 returns 0 just when the
    // text starts with it.
    EXPECT_EQ(shown[0].rfind("错误1：ALTER TABLE NOSUCH", 0), 0u);
}

namespace {
class TemplateModule : public CVoDataType {
public:
    void RegisterTemplates() override
    {
        m_nSoft = 3;
        auto first = std::make_unique<vo::fw::DocTemplate>(304, "CVobbDoc", "CVobbFrame", "CVobbView");
        first->SetModuleNumber(3);
        // Ownership passes to the registration here; the returned plain pointer is kept so that
        // the test can compare it with what the list holds.
        registered = Register(std::move(first));
        CVoDataType::RegisterTemplates();
    }
    vo::fw::DocTemplate* registered = nullptr;
};
} // namespace

TEST(ModuleRegistry, TheFirstTemplateIsRegisteredWithTheModule)
{
    {
        CRootApp app;
        auto* m = static_cast<TemplateModule*>(app.AddModule(std::make_unique<TemplateModule>()));
        ASSERT_NE(m->registered, nullptr);
        EXPECT_EQ(m->registered->ResourceId(), 304);
        EXPECT_EQ(app.FindModuleType(3), m);
    }
    // The running application's list, as the framework's application object puts it in place.
    vo::fw::TemplateList templates;
    // Has to come before AddModule, as the template goes into the list that is current when the
    // module registers.
    vo::fw::TemplateList::SetCurrent(&templates);
    CRootApp app;
    auto* m = static_cast<TemplateModule*>(app.AddModule(std::make_unique<TemplateModule>()));
    // The list is a local of this test, so the global pointer to it is taken back before it can
    // dangle. What was registered stays in the list.
    vo::fw::TemplateList::SetCurrent(nullptr);
    ASSERT_EQ(templates.Count(), 1);
    // The same object and not a copy: the module and the list refer to one template.
    EXPECT_EQ(templates.At(0), m->registered);
    EXPECT_EQ(templates.OfModule(3).size(), 1u);
}
