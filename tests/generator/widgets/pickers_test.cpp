#include "generator/widgets/inventorypickers.h"
#include "tests/generator/generator_fixture.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

using gentest::GeneratorFile;

TEST(GeneratorPickers, TheDocumentPickerReturnsPickedDocumentsWithoutAVoucher)
{
    genfix::LinkedSet set = genfix::SampleSet(2024);
    set.docs[0].tt = "01";
    set.docs[0].cer = "0001";
    GeneratorFile f(0, set);
    auto linked = f.Linked();
    std::vector<std::string> state{"000002", "01", "", "", "", "0", "0"};
    CSourcePickerDlg dialog(CSourcePickerDlg::Sources::Documents, 0, {"购货单", 653}, state, *linked, nullptr);
    auto* list = dialog.findChild<QTreeWidget*>();
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(list->currentItem()->text(0), "000002"); // the remembered number
    list->selectAll();
    dialog.accept();
    EXPECT_EQ(dialog.Result(), "000002");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    // Only documents with a voucher picked: the dialog stays open.
    state = {"", "", "", "", "", "0", "1"};
    CSourcePickerDlg vouchered(CSourcePickerDlg::Sources::Documents, 0, {"购货单", 653}, state, *linked, nullptr);
    auto* rows = vouchered.findChild<QTreeWidget*>();
    ASSERT_EQ(rows->topLevelItemCount(), 1);
    rows->selectAll();
    vouchered.accept();
    EXPECT_EQ(vouchered.Result(), "");
    EXPECT_NE(vouchered.result(), QDialog::Accepted);
}

TEST(GeneratorPickers, TheCostSheetPickerRefusesAMonthWhoseVoucherIsMade)
{
    genfix::LinkedSet set = genfix::SampleSet(2024);
    set.costSheets = {{"01", "       01_0002"}, {"02", ""}};
    GeneratorFile f(2, set);
    auto linked = f.Linked();
    CCostSheetDlg used(1, 2, {"出库成本计算表", 659}, *linked, nullptr);
    used.accept();
    EXPECT_EQ(used.Month(), 0);
    EXPECT_EQ(f.messages, std::vector<std::string>{"01月份的此类凭证已生成！"});
    CCostSheetDlg free(2, 2, {"出库成本计算表", 659}, *linked, nullptr);
    free.accept();
    EXPECT_EQ(free.Month(), 2);
}
