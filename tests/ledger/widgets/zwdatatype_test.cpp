/*
 * Checks the ledger as a module of the application: its place among the modules, the tables and
 * defaults it adds to a year file, its tab in the template box and its functions in formulas. The
 * fixture registers the ledger first and a small second module after it, so that order can be
 * tested. Year files come from the application's own calls, which means that the modules
 * registered at that moment decide what a file contains. One test uses this by making a file with
 * an application that has no modules and then opening it with one that has them.
 */
#include "admin/settingsdb.h"
#include "admin/yearfile.h"
#include "foundation/caculatechild.h"
#include "foundation/dbset.h"
#include "foundation/formulavar.h"
#include "ledger/widgets/zwdatatype.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "platform/fw/widgets/application.h"
#include "sheet/printsetup.h"
#include "shell/widgets/shellapp.h"
#include "shell/widgets/vomainfrm.h"
#include "shell/widgets/votemplatebox.h"
#include "tests/foundation/help_env.h"
#include "testutil.h"

#include <QApplication>
#include <QMenu>

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// A second module after the ledger, as the cash journals will be.
class CashModule : public CVoDataType {
public:
    // The number and the label are set before Register() and the base class run, so both find them
    // in place. The label is the text expected on the second tab of the template box.
    void RegisterTemplates() override
    {
        m_nSoft = 2;
        m_sTabLabel = "单式账";
        Register();
        CVoDataType::RegisterTemplates();
    }
};

class LedgerModuleTest : public ::testing::Test {
protected:
    void SetUp() override { MakeApp(); }
    // The old application is reset first because a plain assignment would construct the new one
    // while the old still lived. The order of the two AddModule calls is the order of the modules
    // and of their tabs.
    void MakeApp()
    {
        app.reset();
        app = std::make_unique<CShellApp>();
        app->AddModule(std::make_unique<CZwDataType>());
        app->AddModule(std::make_unique<CashModule>());
    }
    // Ends the framework before the application. The message handler is still standing here; as
    // the last member it would otherwise be destroyed before both.
    void TearDown() override
    {
        fw.reset();
        app.reset();
    }
    // A year file made by the application, as the new-year dialog makes one.
    std::unique_ptr<vo::db::Database> MakeYearFile(const std::string& path)
    {
        // The core calls go through the application with its two modules, which is how the
        // ledger's tables and default rows get into the file. The caller owns the open database.
        auto db = vo::db::Database::Create(path);
        app->CreateCoreTables(*db);
        app->InsertDefaultRows(*db, 2024);
        return db;
    }

    vo::test::TempDir dir;
    vo::test::EnvGuard config{"XDG_CONFIG_HOME", dir.file("xdg")};
    std::unique_ptr<CShellApp> app;
    std::unique_ptr<vo::fw::Application> fw;
    std::vector<std::string> messages;
    vo::fw::ScopedMessageHandler handler{[this](const QString& text, int) {
        messages.push_back(text.toStdString());
        return vo::fw::msg::IdOk;
    }};
};

} // namespace

TEST_F(LedgerModuleTest, TheLedgerIsTheFirstModuleWithItsTabAndSettingsMenu)
{
    ASSERT_EQ(app->Modules().size(), 2u);
    CVoDataType* ledger = app->Modules().front().get();
    EXPECT_EQ(app->FindModuleType(1), ledger);
    EXPECT_EQ(ledger->m_sTabLabel, "复式账");
    EXPECT_EQ(ledger->m_nResource, 309);
    QMenu* settings = ledger->GetSettingsMenu();
    ASSERT_NE(settings, nullptr);
    std::vector<QString> items;
    for (QAction* action : settings->actions())
        items.push_back(action->text());
    // The texts are compared whole, with the mnemonic and the dots, so a changed shortcut letter
    // fails here too.
    EXPECT_NE(std::find(items.begin(), items.end(), QStringLiteral("会计科目(&S)...")), items.end());
    EXPECT_EQ(std::find(items.begin(), items.end(), QStringLiteral("设置账户...")), items.end());
}

TEST_F(LedgerModuleTest, AYearFileMadeByTheApplicationCarriesTheLedgerAndItsDefaults)
{
    auto db = MakeYearFile(dir.file("2024.ykd"));
    for (const char* table : {"SUBT", "P0", "CERDIR", "PM", "WBT"})
        EXPECT_TRUE(db->TableExists(table)) << table;

    // Nothing has been written since the file was made, so what the variables and the print setups
    // load comes from the default rows.
    CFormulaVarTable variables(1, 0);
    variables.Load(*db);
    EXPECT_EQ(variables.GetSize(), 3);
    CPrintSetup voucher;
    voucher.Load(*db, 100, "0");
    EXPECT_EQ(voucher.PageWidth, 2970);
    EXPECT_EQ(voucher.PageLeft, 600);
    CPrintSetup books;
    books.Load(*db, 106, "0");
    EXPECT_EQ(books.FieldWidths.size(), 8u);

    CStrArray codes, names;
    app->GetRightsCatalogue(codes, names);
    // Counted and not just found, so that a code listed twice fails as well.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), "0002"), 1);
    for (const char* right : {"0101", "0116", "0132"}) {
        EXPECT_NE(std::find(codes.begin(), codes.end(), right), codes.end()) << right;
        // Each of these rights must be in the catalogue and also be granted to operator 102 by the
        // default rows.
        EXPECT_EQ(QueryLong(db.get(), "Select Count(*) From PWR Where OPNO='102' And PWR=?", {right}), 1)
            << right;
    }
    std::vector<int> indexes;
    // The names array is used again from the catalogue; only the indexes are looked at.
    app->GetOperationNames(indexes, names);
    EXPECT_NE(std::find(indexes.begin(), indexes.end(), 21), indexes.end());
    EXPECT_TRUE(messages.empty());
}

TEST_F(LedgerModuleTest, AfterLoginTheLedgerTabLeadsTheTemplateBoxAndAnOlderFileIsUpgraded)
{
    // A file from before the ledger: the core tables only.
    const std::string path = dir.file("2024.ykd");
    // The fixture's application goes before another is made. The maker has no modules, so its file
    // lacks the ledger's tables, and the block closes that file and ends the maker before MakeApp
    // runs.
    app.reset();
    {
        CShellApp maker;
        auto db = vo::db::Database::Create(path);
        maker.CreateCoreTables(*db);
        maker.InsertDefaultRows(*db, 2024);
    }
    MakeApp();
    fw = std::make_unique<vo::fw::Application>();
    app->SetSettingsDatabase(OpenSettingsFile(dir.file("vorn.PST")));
    ASSERT_TRUE(app->YearFile().Open(path, "101", false, "ykd"));
    CVoMainFrm* frame = CVoMainFrm::CreateMainFrame();
    ASSERT_NE(frame, nullptr);
    frame->show();
    QApplication::processEvents();
    // From here on the tabs and the ledger's tables are expected, although the file was made
    // without SUBT.
    app->PrepareModulesAfterLogin(*app->GetYearDatabase());

    CVoTemplateBox* box = frame->TemplateBox();
    ASSERT_EQ(box->GetTabCount(), 2);
    EXPECT_EQ(box->TabText(0), QStringLiteral("复式账"));
    EXPECT_EQ(box->TabText(1), QStringLiteral("单式账"));
    EXPECT_TRUE(app->GetYearDatabase()->TableExists("SUBT"));

    // The calendar dialog's checks reach the ledger through the application.
    app->GetYearDatabase()->Execute("INSERT INTO CERDIR(T,CER,TT) VALUES('20240310','0001','03')");
    // The voucher of 10 March lies between the two dates, 1 and 11 March, so the change is refused
    // with one message. April has no voucher and may change.
    EXPECT_FALSE(app->CanChangePeriod(3, "20240311", "20240301"));
    EXPECT_EQ(messages, std::vector<std::string>{"在修改的范围内已有会计记录，修改失败!"});
    EXPECT_TRUE(app->CanChangePeriod(4, "20240402", "20240401"));
}

TEST_F(LedgerModuleTest, FormulasReachTheLedgersFetchFunctionsThroughTheModuleList)
{
    CCaculateChild calc;
    // The formula takes its period from the entry: 2024 * 100 + 3 gives 202403. No year file has
    // been opened in this test.
    calc.m_entry.nYear = 2024;
    calc.m_entry.nMonth = 3;
    std::string result;
    int type = 0;
    ASSERT_TRUE(calc.Evaluate("pzt(0)*100+pzt(1)", result, type));
    EXPECT_EQ(result, "202403");
    EXPECT_FALSE(calc.Evaluate("yx(1001)", result, type));
    EXPECT_EQ(calc.m_nError, -7);
}
