// The generator's set-up in the running program: the three set-up commands
// of the ledger's settings menu open their dialogs, and the 复式账 tab
// offers 会计账簿与相关账簿余额对照表, which opens through dialog 946 on
// the linked file beside the year file and prints.

#include "generator/pzmakermydoc.h"
#include "generator/widgets/gensetupdlgs.h"
#include "generator/widgets/pzmakermyview.h"
#include "platform/db/database.h"
#include "platform/fw/commands.h"
#include "platform/fw/message.h"
#include "platform/fw/widgets/application.h"
#include "platform/fw/widgets/printer.h"
#include "sheet/vodoctemplate.h"
#include "shell/widgets/setupcommands.h"
#include "shell/widgets/shellapp.h"
#include "shell/widgets/startup.h"
#include "shell/widgets/vomainfrm.h"
#include "shell/widgets/votemplatelist.h"
#include "subledger/widgets/yktype.h"
#include "tests/common/pdffile.h"
#include "tests/foundation/help_env.h"
#include "tests/ledger/widgets/program_fixture.h"
#include "tests/ledger/widgets/modal_script.h"
#include "tools/linkedfixture.h"
#include "ui/commands.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>

#include <gtest/gtest.h>

using ledgertest::Flush;
using ledgertest::ModalScript;

namespace {

// Each test starts the whole program on a year file with a linked file beside it. The commands,
// the template maker, the set-up hooks and the module all go in before StartProgram, so the
// program finds them when it comes up.
class GeneratorSetupInTheProgram : public ledgertest::ProgramTest {
protected:
    void SetUp() override
    {
        MakeCommands();
        // The maker is kept per template name in a static of CYkType, not in this fixture, so
        // TearDown must take it out again or it would stay for tests that follow.
        CYkType::SetTemplateMaker(CPzMakerMyDoc::kTemplate, &MakeBalanceCompareTemplate);
        InstallGeneratorSetup(fw->Setup());
        app.AddModule(std::make_unique<CYkType>());
        genfix::LinkedSet set = genfix::SampleSet(2024);
        for (genfix::Doc& d : set.docs)
            d.tt = "01";
        // The linked file goes into the same folder as the year file and is written first, so it
        // already exists when the comparison looks for it.
        genfix::WriteLinkedFile(dir.path().string(), set);
        ASSERT_NO_FATAL_FAILURE(
            StartProgram({"0126", "0127", "0128", "0106"}, [](vo::db::Database& db) {
                // Runs on the year file's database to fit it for generation and post one line. Its
                // 1500 on account 1401 is the figure the comparison must show in column 3 of its
                // first row.
                genfix::PrepareYearFile(db, 0);
                db.Execute("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,"
                           "LY,bz) Values('20240110','0001',1,'购入','1401',1,"
                           "1500,0,'4','01','101','0','0')");
            }));
    }
    void TearDown() override
    {
        // The base is torn down first, while the maker is still registered; the empty maker then
        // ends the registration.
        ProgramTest::TearDown();
        CYkType::SetTemplateMaker(CPzMakerMyDoc::kTemplate, {});
    }
};

} // namespace

TEST_F(GeneratorSetupInTheProgram, TheThreeSetUpCommandsOpenTheirDialogs)
{
    std::vector<std::string> opened;
    // Names each dialog by its class, with "?" for an unexpected one, then rejects it. A modal
    // dialog has to be closed from inside the handler, or ExecuteCommand would not return.
    const auto record = [&](QDialog& d) {
        opened.push_back(dynamic_cast<CGenSourceDlg*>(&d)   ? "942"
                         : dynamic_cast<CGenLinkDlg*>(&d)   ? "943"
                         : dynamic_cast<CGenSelectDlg*>(&d) ? "944"
                                                            : "?");
        d.reject();
    };
    // One handler per expected dialog, used up in order; Done below then shows that no command
    // failed to open one.
    ModalScript script({record, record, record});
    for (int id : {setupcmd::GenSource, setupcmd::GenLink, setupcmd::GenSelect}) {
        ASSERT_TRUE(fw->Setup().IsEnabled(id)) << id;
        fw->ExecuteCommand(id);
        Flush();
    }
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(opened, (std::vector<std::string>{"942", "943", "944"}));
}

TEST_F(GeneratorSetupInTheProgram, TheBalanceComparisonOpensFromTheLedgerTabAndPrints)
{
    // Stays -1 when the tab lacks the entry, which the assertion after the loop catches before the
    // row is selected.
    int row = -1;
    for (int i = 0; i < list->GetItemCount(); ++i)
        if (list->GetItemText(i, 0) == QStringLiteral("会计账簿与相关账簿余额对照表"))
            row = i;
    ASSERT_GE(row, 0);
    ModalScript script({[&](QDialog& d) {
        // A cast to a reference throws std::bad_cast if some other dialog opens, so the handler
        // cannot go on with the wrong one.
        auto& dlg = dynamic_cast<CGenBalanceDlg&>(d);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("打开会计账簿与相关账簿余额对照表"));
        ASSERT_GE(dlg.Types()->GetItemCount(), 11);
        dlg.Types()->SelectOnly(0);
        // The first month item is January, which is where the 1月末 in the heading checked below
        // comes from.
        dlg.Month()->setCurrentIndex(0);
        dlg.accept();
    }});
    // Open acts on the selection, so earlier picks are dropped to leave the comparison's row
    // alone.
    list->clearSelection();
    list->SelectItem(row);
    list->RunCommand(vo::ui::ID_LIST_OPEN);
    Flush();
    EXPECT_TRUE(script.Done());
    // The command hands back no document, so the new one is found by its class among all open
    // documents.
    CPzMakerMyDoc* doc = nullptr;
    for (vo::fw::Document* d : fw->Templates().AllDocuments())
        if (auto* found = dynamic_cast<CPzMakerMyDoc*>(d))
            doc = found;
    ASSERT_NE(doc, nullptr);
    // Stops the test on a wrong count, because the checks below index rows 0 and 1 directly.
    ASSERT_EQ(doc->m_rows.size(), 2u);
    // 1401: the items under 01 in every warehouse; 1402: item 02.
    EXPECT_EQ(doc->m_rows[0].GetAt(0), "1401");
    EXPECT_EQ(doc->m_rows[0].GetAt(2), "全部_01");
    EXPECT_EQ(doc->m_rows[0].GetAt(3), "1500");
    EXPECT_EQ(doc->m_rows[1].GetAt(2), "全部_02");
    std::string when;
    EXPECT_TRUE(doc->FieldText("时间", when));
    EXPECT_EQ(when, "2024年 1月末");

    const QString pdf = QString::fromStdString(dir.file("compare.pdf"));
    // Set before the print command, so that the direct print, which asks nothing, writes a PDF
    // whose pages can be counted.
    fw->Printer().SetOutputFile(pdf);
    ASSERT_TRUE(fw->ExecuteCommand(vo::fw::cmd::FilePrintDirect));
    EXPECT_EQ(vo::test::PdfPageCount(pdf), 1);
    vo::test::KeepPdfForALook(pdf);
}
