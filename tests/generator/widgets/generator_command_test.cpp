// 凭证生成器... (43710) in the voucher form of the running program: the
// picker of the kind in use, the lines put in at the caret, and the saved
// voucher marking its documents in the linked file.

#include "admin/paramtable.h"
#include "generator/sourcerefs.h"
#include "generator/widgets/inventorypickers.h"
#include "generator/widgets/sourcedirdlgs.h"
#include "platform/fw/widgets/childframe.h"
#include "platform/fw/widgets/menus.h"
#include "tests/ledger/widgets/voucher_window_fixture.h"
#include "tools/linkedfixture.h"

#include <QMenu>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace ledgertest;

namespace {

// Sets up a running program with an operator who may use the generator, a year file prepared for
// kind 0 and a linked file, then installs the command. Each test starts from a fresh set.
class GeneratorCommand : public VoucherWindow {
protected:
    void SetUp() override
    {
        VoucherWindow::SetUp();
        SetOperator("102", "张三", {"0101", "0114", "0116", "0117", "0118", "0125"});
        // A fatal failure here keeps the test body from running without a logged-in operator.
        ASSERT_TRUE(Login("102"));
        linkedPath = genfix::WriteLinkedFile(root.string(), genfix::SampleSet(2024));
        vo::db::Database& db = *app->GetYearDatabase();
        genfix::PrepareYearFile(db, 0);
        // Every month shown, whatever today is.
        CParamTable(&db).InsertSubRows(9000, 150, 0, {"", "", "", "", "", "0", "0"}, &db);
        InstallGeneratorSourceRefs();
        InstallGeneratorCommand();
    }
    // The command and the source references are installed outside the fixture object, so they are
    // taken out here, before the base class clears away the program they work with.
    void TearDown() override
    {
        CVozwpzView::SetGeneratorCommand({});
        SetVoucherSourceRefs(nullptr);
        VoucherWindow::TearDown();
    }
    // Asks through the main frame, along the same way by which a menu or toolbar learns whether
    // the command is on.
    bool Enabled(int id)
    {
        vo::fw::CommandState state(id);
        fw->QueryCommand(state);
        return state.IsEnabled();
    }
    // Gives the voucher reference of a document as TT and Cer joined by an underscore, the form of
    // the voucher's key text, or "?" if the document does not exist. The file is opened anew for
    // each call, so the answer comes from what was stored.
    std::string LinkedRef(const std::string& number)
    {
        auto l = vo::db::Database::Open(linkedPath, vo::db::OpenMode::ReadOnly);
        auto rs = l->Query("Select TT,Cer From GdDir Where Yw='0' And GNo=?", std::vector<vo::db::Value>{number});
        return rs.IsEOF() ? "?" : rs.GetText(0) + "_" + rs.GetText(1);
    }
    std::string linkedPath;
};

} // namespace

TEST_F(GeneratorCommand, PickedDocumentsBecomeLinesAndTheSavedVoucherMarksThem)
{
    D* doc = FromBox(vo::ui::ID_LIST_NEW);
    CVozwpzView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    // The caret must be in a line cell, as the command is off elsewhere.
    view->MoveToCell(0, 0, 0, "TEXT", 0, 0, true);
    ASSERT_TRUE(Enabled(CVozwpzView::kCmdGenerator));
    {
        // Set up before the command runs, since ExecuteCommand returns only after the picker has
        // closed.
        ModalScript script({[](QDialog& d) {
            auto& picker = dynamic_cast<CGoodsDocDirDlg&>(d);
            picker.List()->selectAll();
            picker.accept();
        }});
        EXPECT_TRUE(fw->ExecuteCommand(CVozwpzView::kCmdGenerator));
        EXPECT_TRUE(script.Done());
    }
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(doc->CodeCell(0, D::kAccount), "1401");
    EXPECT_EQ(doc->CodeCell(0, D::kDebit), "1500");
    EXPECT_EQ(doc->CodeCell(2, D::kAccount), "2202");
    EXPECT_EQ(doc->CodeCell(2, D::kCredit), "2300");
    // The document numbers are joined without a separator, six digits each: 000001 and 000002.
    EXPECT_EQ(doc->m_sGeneratorSources, "000001000002");
    EXPECT_FALSE(Enabled(CVozwpzView::kCmdGenerator)); // once per voucher

    // Up to here the lines exist only in the open voucher. Saving is what stores it and writes its
    // key into both documents.
    Press(view, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(Stored().size(), 1u);
    EXPECT_EQ(doc->m_head.LY, "1");
    EXPECT_EQ(LinkedRef("000001"), doc->m_head.Key().Text());
    EXPECT_EQ(LinkedRef("000002"), doc->m_head.Key().Text());
}

TEST_F(GeneratorCommand, OutsideTheLinesTheCommandWaitsAndTheStatusBarSaysWhy)
{
    D* doc = FromBox(vo::ui::ID_LIST_NEW);
    CVozwpzView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    // A new voucher starts at its number, above the lines.
    ASSERT_NE(view->m_sArea, "TEXT");
    // The starting cell is remembered, so the caret can return to exactly this place outside the
    // lines later.
    const std::string numberArea = view->m_sArea;
    const int numberRow = view->m_nRow, numberCol = view->m_nCol;
    EXPECT_FALSE(Enabled(CVozwpzView::kCmdGenerator));
    QMenu menu;
    // Building the context menu also writes the reason for the disabled command to the status bar,
    // which is checked below.
    view->AddContextMenuItems(&menu);
    QAction* item = nullptr;
    for (QAction* action : menu.actions())
        if (vo::fw::CommandIdOf(action) == CVozwpzView::kCmdGenerator)
            item = action;
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->statusTip().isEmpty());
    EXPECT_EQ(view->Frame()->PaneText(0), item->statusTip());
    // In a line cell it is on, and no longer once the voucher has its lines.
    view->MoveToCell(0, 0, 0, "TEXT", 0, 0, true);
    EXPECT_TRUE(Enabled(CVozwpzView::kCmdGenerator));
    // Set by hand to bring about the state after a generator run without going through the picker.
    doc->m_sGeneratorSources = "000001";
    // The pane is emptied first, so any text found at the end would come from the second menu.
    view->Frame()->SetPaneText(0, QString());
    view->MoveToCell(numberRow, numberCol, 0, numberArea, 0, 0, true);
    ASSERT_EQ(view->m_sArea, numberArea);
    QMenu again;
    view->AddContextMenuItems(&again);
    EXPECT_TRUE(view->Frame()->PaneText(0).isEmpty());
}
