// The pickers of a generation run and the client directory, driven
// offscreen on the sample linked file.

#include "generator/costsheet.h"
#include "generator/widgets/clientdirdlg.h"
#include "generator/widgets/costsheetdlg.h"
#include "generator/widgets/sourcedirdlgs.h"
#include "tests/generator/generator_fixture.h"
#include "tests/ledger/widgets/modal_script.h"
#include "ui/commands.h"
#include "ui/widgets/volistctrl.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using gentest::GeneratorFile;
using ledgertest::ModalScript;

namespace {

// Joins the first column of all rows in list order without a separator. Document numbers have six
// digits, so "000001000003" means exactly the rows 000001 and 000003, and an empty list gives "".
// One comparison thus checks content, order and count.
QString Numbers(QTreeWidget* list)
{
    QString n;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        n += list->topLevelItem(i)->text(0);
    return n;
}

// Reads the headings in column order; which columns exist depends on the kind of document, so
// tests compare the whole list.
QStringList Headers(QTreeWidget* list)
{
    QStringList h;
    for (int i = 0; i < list->columnCount(); ++i)
        h << list->headerItem()->text(i);
    return h;
}

// Makes the selection exactly the rows whose first column is in the given list; numbers that match
// no row are ignored, and an empty list deselects everything. For cost sheets the first column is
// the month text, such as "1  月".
void SelectRows(QTreeWidget* list, const QStringList& numbers)
{
    list->clearSelection();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        list->topLevelItem(i)->setSelected(numbers.contains(list->topLevelItem(i)->text(0)));
}

// Leaves the document kind at its default, which the pickers opened with kind 0 list as purchases.
// An empty tt and cer make a document without a voucher.
genfix::Doc Purchase(const std::string& gno, const std::string& fno, const std::string& tt = "",
                     const std::string& cer = "")
{
    genfix::Doc d;
    d.gno = gno;
    d.fno = fno;
    d.tt = tt;
    d.cer = cer;
    return d;
}

} // namespace

TEST(DocumentPicker, FiltersOfTheBoxesAndTheClientNarrowTheListAndOkTakesTheFreeDocuments)
{
    genfix::LinkedSet set = genfix::SampleSet(2024);
    // Two codes that both begin with 01: 01-001 is a sub-code of client 01, while 010 is a client
    // of its own. A plain prefix match would wrongly take both.
    set.partners.push_back({0, "01-001", "华北钢厂一分厂", false});
    set.partners.push_back({0, "010", "十号钢厂", false});
    set.docs.push_back(Purchase("000003", "01-001", "01", "0005"));
    set.docs.push_back(Purchase("000004", "010"));
    set.docs.back().op0 = "103";
    set.docs.back().pt = "20061005";
    GeneratorFile f(0, set);
    auto linked = f.Linked();
    // The dialog keeps a reference to this vector and writes each filter back into it. As the
    // checks show, slot 1 is the month, 2 the issuer, 4 the client, 5 the received filter and 6
    // the voucher filter.
    std::vector<std::string> state{"000002", "", "", "", "01", "0", "0"};
    CGoodsDocDirDlg dlg(0, state, {"购货单", 653}, *linked);
    EXPECT_EQ(dlg.windowTitle(), "购货单");
    EXPECT_EQ(Headers(dlg.List()), (QStringList{"流水号", "开单日", "发货户", "开单人", "仓管人", "会计处理",
                                                "合同号", "运单号"}));
    EXPECT_EQ(dlg.ClientText()->text(), "01 华北钢厂");
    // A client takes its sub-codes, not its neighbours.
    EXPECT_EQ(Numbers(dlg.List()), "000001000003");

    // With the client filter gone, 000002 and 000004 of other clients come back.
    dlg.SetClient("");
    EXPECT_EQ(Numbers(dlg.List()), "000001000002000003000004");
    EXPECT_EQ(dlg.List()->topLevelItem(3)->text(1), "2006_10_05");
    // The accounting column joins the voucher's two parts: tt 01 and cer 0005 give "01_0005".
    EXPECT_EQ(dlg.List()->topLevelItem(2)->text(5), "01_0005");
    EXPECT_EQ(dlg.List()->topLevelItem(0)->text(6), "HT-1");

    QComboBox* issuer = dlg.OperatorBox(0);
    ASSERT_EQ(issuer->count(), 3); // the empty item and 102, 103; never 101
    EXPECT_EQ(issuer->itemText(2), "103_李四");
    issuer->setCurrentIndex(2);
    // The state takes the bare code 103 and not the item text "103_李四"; 000004 is the document
    // that was given this issuer above.
    EXPECT_EQ(state[2], "103");
    EXPECT_EQ(Numbers(dlg.List()), "000004");
    issuer->setCurrentIndex(0);
    // Index 0 is the empty item, so index 2 is February and is stored as "02". No document falls
    // in it, so the list is empty; going back to index 0 stores "" and lifts the filter.
    dlg.MonthBox()->setCurrentIndex(2);
    EXPECT_EQ(state[1], "02");
    EXPECT_EQ(Numbers(dlg.List()), "");
    dlg.MonthBox()->setCurrentIndex(0);
    EXPECT_EQ(state[1], "");

    // Picked rows with a voucher are left out; none free keeps the dialog open.
    SelectRows(dlg.List(), {"000003"});
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    ASSERT_EQ(f.messages.size(), 1u);
    EXPECT_EQ(f.messages[0], "所选购货单都已作会计凭证，请选择未作会计凭证的购货单！");
    // Picking nothing has its own message, different from picking only documents that already have
    // a voucher.
    SelectRows(dlg.List(), {});
    dlg.accept();
    ASSERT_EQ(f.messages.size(), 2u);
    EXPECT_EQ(f.messages[1], "请选择要生成凭证的购货单！");
    SelectRows(dlg.List(), {"000001", "000003", "000004"});
    dlg.accept();
    // Of the three picked rows 000003 has voucher 01_0005 and is dropped; the numbers of the other
    // two are joined without a separator.
    EXPECT_EQ(dlg.Result(), "000001000004");
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

TEST(DocumentPicker, StateCommandsToggleTheirMirrorAndSameVoucherShowsOneVoucherOnce)
{
    genfix::LinkedSet set = genfix::SampleSet(2024);
    set.docs.push_back(Purchase("000003", "01", "05", "0012"));
    set.docs.push_back(Purchase("000004", "02", "05", "0012"));
    set.docs.push_back(Purchase("000005", "02", "05", "0013"));
    GeneratorFile f(0, set);
    // Gives an accountant to 000003 alone, so that of the two documents on voucher 05_0012 one can
    // start the same-voucher view and the other cannot.
    f.RunLinked("Update GdDir Set Op3='102' Where Yw='0' And GNo='000003'");
    auto linked = f.Linked();
    std::vector<std::string> state{"", "", "", "", "", "0", "0"};
    CGoodsDocDirDlg dlg(0, state, {"购货单", 653}, *linked);

    // The list's own command road reaches the state commands; its print
    // settings live under the linked file.
    auto* list = dynamic_cast<CVoListCtrl*>(dlg.List());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetDatabaseNameAtInit().toStdString(), f.linkedPath);
    EXPECT_TRUE(list->RunCommand(gencmd::ShowWithoutVoucher));
    EXPECT_EQ(state[6], "2");
    EXPECT_FALSE(list->RunCommand(gencmd::ConfirmReceipt));
    // Both voucher filters share slot 6, so switching one on switches the other off. Running the
    // active one again sets the slot back to "0", which means no filter.
    dlg.RunCommand(gencmd::ShowWithVoucher);
    EXPECT_TRUE(dlg.IsCommandChecked(gencmd::ShowWithVoucher));
    EXPECT_FALSE(dlg.IsCommandChecked(gencmd::ShowWithoutVoucher));
    EXPECT_EQ(Numbers(dlg.List()), "000003000004000005");
    dlg.RunCommand(gencmd::ShowWithVoucher);
    EXPECT_EQ(state[6], "0");
    dlg.RunCommand(gencmd::ShowReceived);
    EXPECT_EQ(state[5], "1");
    EXPECT_EQ(Numbers(dlg.List()), "000001000003000004000005"); // 000002 has no storekeeper
    // A second run switches the received filter off again, so it does not narrow the lists checked
    // below.
    dlg.RunCommand(gencmd::ShowReceived);

    // Enabled for one selected document with an accountant.
    SelectRows(dlg.List(), {"000004"});
    EXPECT_FALSE(dlg.IsCommandEnabled(gencmd::ShowSameVoucher));
    SelectRows(dlg.List(), {"000003", "000004"});
    EXPECT_FALSE(dlg.IsCommandEnabled(gencmd::ShowSameVoucher));
    SelectRows(dlg.List(), {"000003"});
    ASSERT_TRUE(dlg.IsCommandEnabled(gencmd::ShowSameVoucher));
    dlg.RunCommand(gencmd::ShowSameVoucher);
    // 000003 and 000004 share voucher 05_0012; 000005 has 05_0013 and drops out. The row the view
    // started from stays current.
    EXPECT_EQ(Numbers(dlg.List()), "000003000004");
    EXPECT_EQ(dlg.List()->currentItem()->text(0), "000003");
    // The same-voucher view is not part of the state, so a refill goes back to the stored filters,
    // here none, and shows all five documents.
    dlg.Refill();
    EXPECT_EQ(Numbers(dlg.List()), "000001000002000003000004000005");
    EXPECT_FALSE(dlg.IsCommandEnabled(gencmd::Delete));
    EXPECT_FALSE(dlg.IsCommandEnabled(gencmd::ConfirmReceipt));
}

TEST(DocumentPicker, AStockLossListHasNoPartnerAndReturnsItsFreeDocuments)
{
    genfix::LinkedSet set = genfix::SampleSet(2024);
    for (const char* gno : {"000002", "000003"}) {
        genfix::Doc d;
        d.yw = 5;
        d.gno = gno;
        set.docs.push_back(d);
    }
    // 000003 gets voucher 01_0002. Its copy is renumbered 000004 and loses the voucher, which puts
    // a taken document between free ones.
    set.docs.back().tt = "01";
    set.docs.back().cer = "0002";
    set.docs.push_back(set.docs.back());
    set.docs.back().gno = "000004";
    set.docs.back().tt.clear();
    set.docs.back().cer.clear();
    GeneratorFile f(5, set);
    auto linked = f.Linked();
    std::vector<std::string> state{"", "", "", "", "01", "0", "0"};
    CGoodsDocDirDlg dlg(5, state, {"存货损溢单", 0}, *linked);
    EXPECT_EQ(Headers(dlg.List()), (QStringList{"流水号", "开单日", "开单人", "仓管人", "会计处理"}));
    EXPECT_TRUE(dlg.ClientText()->isHidden());
    EXPECT_FALSE(dlg.ClientButton()->isEnabled());
    // The state came in with client 01, but this kind has no partner, so the dialog clears the
    // slot; a leftover code would otherwise filter on something the user cannot see.
    EXPECT_EQ(state[4], "");
    dlg.List()->selectAll();
    dlg.accept();
    // All rows were selected, and 000003 is left out for its voucher.
    EXPECT_EQ(dlg.Result(), "000001000002000004");
}

TEST(SettlementPicker, OperatorAndCustomerFiltersAndTheSameVoucherRule)
{
    genfix::LinkedSet set = genfix::SampleSet(2024);
    set.partners.push_back({1, "01-003", "建工三处", false});
    // Both settlements are on voucher 02_0003 with operator 103. Their customers differ as in the
    // document picker: 01-003 lies under 01, 010 does not.
    set.settles.push_back({1, "000002", "02", "", "01-003", "103", "02", "0003", false, {}});
    set.settles.push_back({1, "000003", "02", "", "010", "103", "02", "0003", false, {}});
    GeneratorFile f(8, set);
    f.RunLinked("Update MoneySheetDir Set Op3='102' Where JNo='000002'");
    auto linked = f.Linked();
    // This state is shorter than the document picker's: slot 2 is the operator, 3 the customer and
    // 4 the voucher filter. No partner has code 09.
    std::vector<std::string> state{"", "", "", "09", "0"};
    CSettleDirDlg dlg(1, state, {"应收账款结算单", 643}, *linked);
    EXPECT_EQ(Headers(dlg.List()),
              (QStringList{"流水号", "结算日", "结算客户", "操作员", "会计", "会计凭证"}));
    // An unknown customer is dropped; an empty month is the empty item.
    EXPECT_EQ(state[3], "");
    EXPECT_EQ(dlg.ClientText()->text(), "");
    EXPECT_EQ(dlg.MonthBox()->currentIndex(), 0);
    EXPECT_EQ(Numbers(dlg.List()), "000001000002000003");
    // Dates as in the document picker.
    EXPECT_EQ(dlg.List()->topLevelItem(1)->text(1), "2024_02_20");

    dlg.SetClient("01");
    EXPECT_EQ(dlg.ClientText()->text(), "01 建工集团");
    EXPECT_EQ(Numbers(dlg.List()), "000001000002");
    // Item 0 is the empty one, so index 2 is operator 103, and together with customer 01 only
    // 000002 is left.
    dlg.OperatorBox(0)->setCurrentIndex(2);
    EXPECT_EQ(state[2], "103");
    EXPECT_EQ(Numbers(dlg.List()), "000002");
    dlg.OperatorBox(0)->setCurrentIndex(0);
    dlg.SetClient("");

    dlg.List()->clearSelection();
    EXPECT_FALSE(dlg.IsCommandEnabled(gencmd::ShowSameVoucher));
    SelectRows(dlg.List(), {"000003"});
    EXPECT_FALSE(dlg.IsCommandEnabled(gencmd::ShowSameVoucher)); // no accountant
    // Unlike in the document picker, two selected rows do not disable the command: 000003 alone
    // was refused, but with 000001 beside it the command is enabled.
    SelectRows(dlg.List(), {"000001", "000003"});
    EXPECT_TRUE(dlg.IsCommandEnabled(gencmd::ShowSameVoucher));
    SelectRows(dlg.List(), {"000002"});
    dlg.RunCommand(gencmd::ShowSameVoucher);
    // 000003 appears although it has no accountant; the view goes by the voucher, and the
    // accountant matters only for starting it.
    EXPECT_EQ(Numbers(dlg.List()), "000002000003");
    // Choosing a filter also leaves the same-voucher view, so 000001, the one settlement without a
    // voucher, is shown.
    dlg.RunCommand(gencmd::ShowWithoutVoucher);
    EXPECT_EQ(Numbers(dlg.List()), "000001");
    dlg.RunCommand(gencmd::ShowWithVoucher);
    EXPECT_EQ(state[4], "1");
    EXPECT_FALSE(dlg.IsCommandChecked(gencmd::ShowWithoutVoucher));

    SelectRows(dlg.List(), {"000002", "000003"});
    // Both picked rows have a voucher, so nothing is free to take and the dialog stays open.
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
}

TEST(CostSheetPicker, SlotsAreShownPerKindAndOnlyAFreeSlotIsTaken)
{
    genfix::LinkedSet set = genfix::SampleSet(2024);
    // A sheet's text is cut into slots of seven characters. "01_0003" fills the first; seven
    // blanks before "02_0007" leave the first empty and fill the second; "odd" is no multiple of
    // seven.
    set.costSheets = {{"01", "01_0003"}, {"02", "       02_0007"}, {"03", "odd"}};
    GeneratorFile f(1, set);
    auto linked = f.Linked();
    CCostSheetDlg dlg(2, "出库成本计算表", 659, *linked);
    ASSERT_EQ(dlg.List()->topLevelItemCount(), 3);
    EXPECT_EQ(dlg.List()->currentItem()->text(0), "2  月");
    const QTreeWidgetItem* first = dlg.List()->topLevelItem(0);
    EXPECT_EQ(first->text(2), "01_0003");
    EXPECT_EQ(first->text(3), "");
    EXPECT_EQ(dlg.List()->topLevelItem(1)->text(2), "");
    EXPECT_EQ(dlg.List()->topLevelItem(1)->text(3), "02_0007");
    EXPECT_EQ(dlg.List()->topLevelItem(2)->text(5), "odd"); // not whole slots: shown in each

    // Slots count from 1, so kind 2 is the one in column 3. The current row, month 2, holds
    // 02_0007 there, and OK is refused without a message.
    dlg.m_nSlotKind = 2;
    dlg.accept();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(f.messages.empty());
    SelectRows(dlg.List(), {"1  月"});
    // Month 1 has a voucher in its first slot only; the second is free, so the same kind is
    // accepted here.
    dlg.accept();
    EXPECT_EQ(dlg.Month(), 1);

    // Month 7 has no sheet, so the first row becomes current instead.
    CCostSheetDlg missing(7, "出库成本计算表", 659, *linked);
    EXPECT_EQ(missing.List()->currentItem()->text(0), "1  月");
}

TEST(CostSheetPicker, OnlyTheLatestFreeSheetOfTheOperatorCanBeDeleted)
{
    genfix::LinkedSet set = genfix::SampleSet(2024);
    set.costSheets = {{"01", ""}, {"02", ""}, {"03", ""}};
    GeneratorFile f(1, set);
    auto linked = f.Linked();
    // With sheets for months 1 to 3, the flag true lets go of month 3, the latest, and of month 4,
    // which has no later sheet, but not of 1 or 2.
    const struct {
        int month;
        bool may;
    } before[] = {{1, false}, {2, false}, {3, true}, {4, true}};
    for (const auto& c : before)
        EXPECT_EQ(CanDeleteCostSheet(c.month, true, "102", *linked), c.may) << c.month;
    EXPECT_FALSE(CanDeleteCostSheet(3, true, "103", *linked)); // another operator's
    // With the flag false the order no longer counts, and January may go although later sheets
    // exist.
    EXPECT_TRUE(CanDeleteCostSheet(1, false, "102", *linked));
    EXPECT_EQ(CostSheetDeleteNote(3), "删除 3 月份成本计算单。");

    CCostSheetDlg dlg(3, "出库成本计算表", 659, *linked);
    SelectRows(dlg.List(), {"2  月"});
    EXPECT_FALSE(dlg.CanDelete());
    // Delete checks for itself and does nothing on a sheet that may not go; the count of two after
    // the next deletion proves that month 2 survived this call.
    dlg.Delete();
    SelectRows(dlg.List(), {"3  月"});
    ASSERT_TRUE(dlg.CanDelete());
    dlg.Delete();
    EXPECT_EQ(dlg.List()->topLevelItemCount(), 2);
    EXPECT_EQ(f.LinkedCount("Select Count(*) From SysCsTab Where Cs=6"), 2);
    // With month 3 gone, month 2 is the latest sheet and becomes deletable, so sheets come off one
    // by one from the end.
    SelectRows(dlg.List(), {"2  月"});
    EXPECT_TRUE(dlg.CanDelete());
    // The list's own Delete (menu or key) takes the same road.
    auto* list = dynamic_cast<CVoListCtrl*>(dlg.List());
    ASSERT_NE(list, nullptr);
    EXPECT_TRUE(list->RunCommand(vo::ui::ID_LIST_DELETE));
    EXPECT_EQ(f.LinkedCount("Select Count(*) From SysCsTab Where Cs=6"), 1);

    // A sheet with a voucher stays.
    f.RunLinked("Update SysCsTab Set CsNa='01_0001' Where Cs=6 And CsN=1");
    EXPECT_FALSE(DeleteCostSheet(1, "102", *linked));
    EXPECT_EQ(f.LinkedCount("Select Count(*) From SysCsTab Where Cs=6"), 1);
}
