// Lines made elsewhere in the voucher form of the running program: the
// lines of an entry template (分录模板..., chosen in dialog 872 and run in
// dialog 877) and the exchange gain and loss carry-forward (结转汇兑损益),
// inserted at the caret as if typed.

#include "ledger/vouchers/widgets/entrytemplatedlg.h"
#include "ledger/vouchers/widgets/templatevoucherdlg.h"
#include "tests/ledger/widgets/voucher_window_fixture.h"

#include <gtest/gtest.h>

using namespace ledgertest;

namespace {

class VoucherLines : public VoucherWindow {
protected:
    void SetUp() override
    {
        VoucherWindow::SetUp();
        SetOperator("102", "张三", {"0101", "0114", "0116", "0117", "0118", "0121", "0124"});
        ASSERT_TRUE(Login("102"));
    }
    vo::db::Database& Db() { return *app->GetYearDatabase(); }
    bool Enabled(int id)
    {
        vo::fw::CommandState state(id);
        fw->QueryCommand(state);
        return state.IsEnabled();
    }
    // The line's texts: summary, account, account name, debit, credit.
    std::vector<std::string> Row(D* doc, int row)
    {
        return {doc->CodeCell(row, D::kSummary), doc->CodeCell(row, D::kAccount),
                doc->CodeCell(row, D::kAccountName), doc->CodeCell(row, D::kDebit),
                doc->CodeCell(row, D::kCredit)};
    }
    // Answers dialog 872 by choosing its first template and runs it through in dialog 877.
    static std::vector<ModalScript::Step> ChooseAndRun()
    {
        return {[](QDialog& d) {
                    auto& choose = dynamic_cast<CEntryTemplateDlg&>(d);
                    choose.accept();
                },
                [](QDialog& d) {
                    auto& run = dynamic_cast<CTemplateVoucherDlg&>(d);
                    run.accept(); // runs both passes
                    run.accept(); // confirms
                }};
    }
};

using Texts = std::vector<std::string>;

} // namespace

TEST_F(VoucherLines, AnEntryTemplateFillsTheVoucherAtTheCaretAndTheVoucherKeepsItsFetchFlag)
{
    Db().Execute("Insert Into AutDir(N,NA,bz) Values(1,'提现','3')");
    Db().Execute("Insert Into AutCer(N,RN,MRY,KNO,F,FML,FMLNU) Values(1,1,'\"提现\"','1001',1,'100','')");
    Db().Execute(
        "Insert Into AutCer(N,RN,MRY,KNO,F,FML,FMLNU) Values(1,2,'\"提现\"','2211',-1,'1:p()-dp()','')");
    D* doc = FromBox(vo::ui::ID_LIST_NEW);
    CVozwpzView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(Enabled(CVozwpzView::kCmdEntryTemplates));
    view->MoveToCell(0, 0, 0, "TEXT", 0, 0, true);
    {
        ModalScript script(ChooseAndRun());
        EXPECT_TRUE(fw->ExecuteCommand(CVozwpzView::kCmdEntryTemplates));
        EXPECT_TRUE(script.Done());
    }
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(Row(doc, 0), (Texts{"提现", "1001", "现金", "100", ""}));
    EXPECT_EQ(Row(doc, 1), (Texts{"提现", "2211", "应付职工薪酬", "", "100"}));
    EXPECT_EQ(view->m_nRow, 2);
    EXPECT_EQ(view->m_nCol, 0);
    EXPECT_EQ(doc->m_head.bz, "3");
    Press(view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(QueryText(&Db(), "Select Max(bz) From CerDir"), "3");
    EXPECT_EQ(QueryLong(&Db(), "Select Count(*) From P0 Where bz='3'"), 2);
    EXPECT_TRUE(fw->ExecuteCommand(cmd::FileClose));
    Flush();

    // Into the middle of a voucher: the typed line moves down below the block.
    doc = FromBox(vo::ui::ID_LIST_NEW);
    view = ViewOf(doc);
    TypeLine(view, 0, QStringLiteral("购买办公用品"), QStringLiteral("5501"), 300);
    view->MoveToCell(0, 0, 0, "TEXT", 0, 0, true);
    {
        ModalScript script(ChooseAndRun());
        EXPECT_TRUE(fw->ExecuteCommand(CVozwpzView::kCmdEntryTemplates));
        EXPECT_TRUE(script.Done());
    }
    EXPECT_EQ(doc->CodeCell(0, D::kAccount), "1001");
    EXPECT_EQ(doc->CodeCell(1, D::kAccount), "2211");
    EXPECT_EQ(Row(doc, 2), (Texts{"购买办公用品", "5501", "管理费用", "300", ""}));
    EXPECT_EQ(view->m_nRow, 2);

    // Without 0121 and 0122 the command is off.
    Relogin("103");
    doc = FromBox(vo::ui::ID_LIST_NEW);
    EXPECT_FALSE(Enabled(CVozwpzView::kCmdEntryTemplates));
}

TEST_F(VoucherLines, TheExchangeCarryForwardBringsAForeignAccountToItsRate)
{
    D* doc = FromBox(vo::ui::ID_LIST_NEW);
    CVozwpzView* view = ViewOf(doc);
    ASSERT_NE(view, nullptr);
    // Not in the head; in the grid, with nothing to carry.
    EXPECT_FALSE(Enabled(CVozwpzView::kCmdExchangeCarry));
    view->MoveToCell(0, 0, 0, "TEXT", 0, 0, true);
    ASSERT_TRUE(Enabled(CVozwpzView::kCmdExchangeCarry));
    EXPECT_TRUE(fw->ExecuteCommand(CVozwpzView::kCmdExchangeCarry));
    EXPECT_EQ(messages, Texts{"没有有效的凭证分录行！"});
    messages.clear();

    // 100 dollars booked at 700 yuan, valued at 7.2 from the first of January.
    ASSERT_TRUE(LedgerFile::AddAccountTo(Db(), "1002", "美元存款", "2"));
    ASSERT_TRUE(LedgerFile::AddAccountTo(Db(), "6603", "财务费用"));
    Db().Execute("Update Subt Set FZN='0001' Where KNO='1002'");
    Db().Execute("Insert Into Wbt(WNO,NA,HO) Values('0001','美元','6603')");
    Db().Execute("Insert Into Wbr(WNO,T,MY1,MY2) Values('0001','20240101',100,720)");
    Db().Execute("Insert Into P0(T,CER,RN,MRY,KNO,F,MY,NU,MK,TT,OPNO,LY,bz) "
                 "Values('20240105','0001',1,'购汇','1002',1,700,100,'4','01','102','0','0')");
    EXPECT_TRUE(fw->ExecuteCommand(CVozwpzView::kCmdExchangeCarry));
    EXPECT_TRUE(messages.empty()) << messages.front();
    const std::string month = std::to_string(std::stoi(doc->m_head.TT));
    // The foreign line takes the layout with quantity and rate; the account gets no quantity.
    EXPECT_GE(doc->FindDataColumn(D::kQuantity), 0);
    EXPECT_EQ(Row(doc, 0), (Texts{"转出" + month + "月份汇兑收益", "1002", "美元存款", "20", ""}));
    EXPECT_EQ(Row(doc, 1), (Texts{"转入" + month + "月份汇兑收益", "6603", "财务费用", "", "20"}));
    EXPECT_EQ(view->m_nRow, 2);

    // Without the right 0124 it is off.
    Relogin("103");
    doc = FromBox(vo::ui::ID_LIST_NEW);
    ViewOf(doc)->MoveToCell(0, 0, 0, "TEXT", 0, 0, true);
    EXPECT_FALSE(Enabled(CVozwpzView::kCmdExchangeCarry));
}
