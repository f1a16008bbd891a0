// The client directory of the linked data set (dialogs 941 and 920) and the
// places that open it, driven offscreen on the sample linked file.

#include "generator/widgets/clientdirdlg.h"
#include "generator/widgets/gensetupdlgs.h"
#include "generator/widgets/sourcedirdlgs.h"
#include "tests/generator/generator_fixture.h"
#include "tests/ledger/widgets/modal_script.h"
#include "tests/ui/widgets/uitest.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

using gentest::GeneratorFile;
using ledgertest::ModalScript;

namespace {

// The rights go in before the login, so operator 102 has them from the start of the session. The
// messages are emptied last, so a later check on them sees only what the test itself caused.
void GrantPartners(GeneratorFile& f)
{
    for (const char* right : {"0126", "0127", "0128", "0801"})
        f.Run("Insert Into PWR(OPNO,PWR) Values('102',?)", {std::string(right)});
    f.Login("102");
    f.messages.clear();
}

// Reads column 0 from the top row down, so a comparison with this list checks the order of the
// rows as well as their codes.
QStringList Codes(CClientDirDlg& dir)
{
    QStringList codes;
    for (int i = 0; i < dir.List().GetItemCount(); ++i)
        codes << dir.List().GetItemText(i, 0);
    return codes;
}

// The old selection is dropped first, so afterwards at most the named row is marked. A code that
// the current level does not show leaves nothing selected and reports no failure.
void Select(CClientDirDlg& dir, const QString& code)
{
    dir.List().clearSelection();
    for (int i = 0; i < dir.List().GetItemCount(); ++i)
        if (dir.List().GetItemText(i, 0) == code)
            dir.List().SelectItem(i);
}

// Builds a script step that fills in the partner dialog and saves it. Both strings are captured by
// value because the step runs long after this function has returned.
ModalScript::Step Edit(const QString& own, const QString& name)
{
    return [own, name](QDialog& d) {
        auto& edit = dynamic_cast<CClientEditDlg&>(d);
        // An empty own part means that the code proposed by the dialog is kept.
        if (!own.isEmpty())
            edit.OwnPart()->setText(own);
        edit.Name()->setText(name);
        edit.accept();
    };
}

} // namespace

// One group is followed through its life: added as 7, given the partner 7-1 and a document, then
// renamed to 8. The stages build on each other, so their order matters.
TEST(ClientDirectory, GroupsAndPartnersAreAddedRenamedWithTheirDocumentsAndDeleted)
{
    GeneratorFile f;
    GrantPartners(f);
    // The directory works on a plain pointer to this connection, so the connection is declared
    // first and is destroyed after it.
    auto linked = f.Linked();
    CClientDirDlg dir(linked.get(), 2, 0, "", nullptr);
    dir.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(Codes(dir), (QStringList{"01", "02"}));
    // The same button closes the directory at the top level and goes back a level inside a group,
    // as its text shows further down.
    EXPECT_EQ(dir.Button(1066)->text(), "&X.关闭");

    {
        // After a save the dialog opens again for the next entry. The second step cancels that
        // one, otherwise AddGroup would not return.
        ModalScript add({[](QDialog& d) {
                             auto& edit = dynamic_cast<CClientEditDlg&>(d);
                             EXPECT_EQ(d.windowTitle(), "新增类组...");
                             EXPECT_EQ(edit.OwnPart()->text(), "3"); // the next free code
                             // Leading zeros do not survive the save: "007" is looked up as 7
                             // below.
                             edit.OwnPart()->setText("007");
                             edit.Name()->setText("华东");
                             edit.accept();
                         },
                         ModalScript::Cancel()});
        dir.List().clearSelection();
        dir.AddGroup();
        EXPECT_TRUE(add.Done());
    }
    // ISGOODS is 0 for a group and 1 for a partner.
    EXPECT_EQ(f.LinkedText("Select ISGOODS From Frd Where YW='0' And KNO='7'"), "0");
    Select(dir, "7");
    dir.Forward();
    EXPECT_EQ(dir.ParentText()->text(), "7：华东");
    EXPECT_EQ(dir.Button(1066)->text(), "&X.后退");
    {
        // The own part is left as proposed, here 1. Joined to the group's code with a hyphen it
        // gives 7-1.
        ModalScript add({Edit("", "上海钢厂"), ModalScript::Cancel()});
        dir.AddPartner();
        EXPECT_TRUE(add.Done());
    }
    EXPECT_EQ(f.LinkedText("Select NA From Frd Where YW='0' And KNO='7-1'"), "上海钢厂");
    // The query returns the level itself and not a number of rows: a code of two parts has CLAS 2.
    EXPECT_EQ(f.LinkedCount("Select CLAS From Frd Where YW='0' And KNO='7-1'"), 2);
    // This document refers to the partner by its code in FNo, so the rename below has something to
    // carry along.
    f.RunLinked("Insert Into GdDir(Yw,GNo,FNo) Values('0','900001','7-1')");

    // Renaming the group carries the partner and its document along.
    dir.Back();
    Select(dir, "7");
    {
        // One step is enough here, since a change does not open the dialog again as adding does.
        ModalScript modify({Edit("8", "华东区")});
        dir.ModifyCode();
        EXPECT_TRUE(modify.Done());
    }
    // Both rows must be found under new codes: 7 became 8, and 7-1 became 8-1 although only the
    // group was edited.
    EXPECT_EQ(f.LinkedCount("Select Count(*) From Frd Where YW='0' And KNO In ('8','8-1')"), 2);
    EXPECT_EQ(f.LinkedText("Select NA From Frd Where YW='0' And KNO='8'"), "华东区");
    EXPECT_EQ(f.LinkedText("Select FNo From GdDir Where GNo='900001'"), "8-1");

    // A referenced partner is refused; an unused one goes.
    vo::fw::ScopedMessageHandler yes{[](const QString&, int) { return vo::fw::msg::IdYes; }};
    Select(dir, "01");
    dir.DeleteCodes();
    EXPECT_EQ(f.LinkedCount("Select Count(*) From Frd Where YW='0' And KNO='01'"), 1);
    {
        ModalScript add({Edit("", "闲置"), ModalScript::Cancel()});
        dir.List().clearSelection();
        dir.AddPartner();
        EXPECT_TRUE(add.Done());
    }
    // The new partner is looked for under 9, one past the highest code 8, although 3 to 7 are
    // unused.
    Select(dir, "9");
    dir.DeleteCodes();
    EXPECT_EQ(f.LinkedCount("Select Count(*) From Frd Where YW='0' And KNO='9'"), 0);

    // 打开 on a group returns it; 打开全部 returns no code.
    Select(dir, "8");
    dir.Open();
    EXPECT_EQ(dir.result(), QDialog::Accepted);
    EXPECT_EQ(dir.m_strCode, "8");
}

TEST(ClientDirectory, RowsCopiedFromAnotherLinkedFileKeepTheirSubtree)
{
    GeneratorFile f;
    GrantPartners(f);
    genfix::LinkedSet other = genfix::SampleSet(2024);
    // Replaces the sample's partners with a single group of kind 1. Its child is added by hand
    // below.
    other.partners = {{1, "5", "西南区", true}};
    const std::string otherPath = genfix::WriteLinkedFile(f.dir.path().string(), other, "other.CHD");
    {
        // The block closes this connection before the directory opens the file on its own.
        auto db = vo::db::Database::Open(otherPath);
        db->Execute("Insert Into Frd(CLAS,YW,KNO,NA,ISGOODS) Values(2,'1','5-1','成都门市','1')");
    }
    auto source = vo::db::Database::Open(otherPath);
    CClientDirDlg from(source.get(), 2, 1, "", nullptr);
    from.show();
    QCoreApplication::processEvents();
    Select(from, "5");
    from.CutCopyCodes(true); // a cut from another file copies

    auto linked = f.Linked();
    CClientDirDlg to(linked.get(), 2, 1, "", nullptr);
    to.show();
    QCoreApplication::processEvents();
    to.List().clearSelection();
    to.PasteCodes();
    EXPECT_EQ(f.LinkedText("Select NA From Frd Where YW='1' And KNO='5-1'"), "成都门市");
    // Group 5 stands before 01, so the list is not in plain code order.
    EXPECT_EQ(Codes(to), (QStringList{"5", "01"}));
    // A new connection reads the source file: 5 and 5-1 are both still there, so the cut took
    // nothing away.
    auto check = vo::db::Database::Open(otherPath);
    auto rs = check->Query("Select Count(*) From Frd Where YW='1'");
    EXPECT_EQ(rs.GetLong(0), 2);

    // A cut from another kind of the same file copies as well.
    Select(to, "5");
    to.CutCopyCodes(true);
    // The same connection, but kind 0 instead of 1. The paste therefore crosses from YW='1' to
    // YW='0' within one file.
    CClientDirDlg suppliers(linked.get(), 2, 0, "", nullptr);
    suppliers.show();
    QCoreApplication::processEvents();
    suppliers.List().clearSelection();
    suppliers.PasteCodes();
    EXPECT_EQ(f.LinkedCount("Select Count(*) From Frd Where YW='0' And KNO In ('5','5-1')"), 2);
    EXPECT_EQ(f.LinkedCount("Select Count(*) From Frd Where YW='1' And KNO In ('5','5-1')"), 2);
}

TEST(ClientDirectory, ThePickersAndTheLinkItemDialogBrowseThePartnersOfTheirKind)
{
    GeneratorFile f;
    GrantPartners(f);
    auto linked = f.Linked();
    // The picker writes the chosen partner into entry 4 of this vector, where the test reads it
    // back, so the vector has to outlive the picker.
    std::vector<std::string> state{"", "", "", "", "", "0", "0"};
    CGoodsDocDirDlg picker(0, state, {"购货单", 653}, *linked);
    {
        // The script must stand before BrowseClient is called, because that call returns only when
        // the directory has closed.
        ModalScript browse({[](QDialog& d) {
            auto& dir = dynamic_cast<CClientDirDlg&>(d);
            EXPECT_EQ(Codes(dir), (QStringList{"01", "02"}));
            Select(dir, "02");
            dir.Open();
        }});
        picker.BrowseClient();
        EXPECT_TRUE(browse.Done());
    }
    EXPECT_EQ(state[4], "02");
    EXPECT_EQ(picker.ClientText()->text(), "02 东方水泥厂");
    {
        ModalScript browse({[](QDialog& d) { dynamic_cast<CClientDirDlg&>(d).OpenAll(); }});
        picker.BrowseClient();
        EXPECT_TRUE(browse.Done());
    }
    // Opening all replaces the earlier 02 with an empty code, which means no restriction to one
    // partner.
    EXPECT_EQ(state[4], "");

    CGenLinkDlg links(*f.db);
    links.Types()->SelectOnly(3); // using units: partner kind 3
    links.Links()->setCurrentItem(links.Links()->topLevelItem(0));
    // The steps are nested: the click in the first one opens the directory, the second one answers
    // it, and only then does the click return with the field filled.
    ModalScript modify({[](QDialog& d) {
                            auto& item = dynamic_cast<CGenLinkItemDlg&>(d);
                            // Emptied first, so the 01 found afterwards can only come from the
                            // directory.
                            item.Edit(1)->setText("");
                            for (QPushButton* b : item.findChildren<QPushButton*>())
                                if (b->text() == "浏览")
                                    b->click();
                            EXPECT_EQ(item.Edit(1)->text(), "01");
                            item.reject();
                        },
                        [](QDialog& d) {
                            auto& dir = dynamic_cast<CClientDirDlg&>(d);
                            EXPECT_EQ(dir.findChild<QComboBox*>()->currentText(), "存货领用单位");
                            Select(dir, "01");
                            dir.Open();
                        }});
    links.ModifyLink();
    EXPECT_TRUE(modify.Done());
}

// The limit is what remains of 14 characters after the fixed part of the longest code concerned.
// Renaming 3 also lengthens 3-1234567890, whose other 11 characters leave 3 for the own part.
TEST(ClientDirectory, TheOwnPartIsLimitedSoNoCodeOfTheSubtreeOutgrowsFourteenCharacters)
{
    GeneratorFile f;
    GrantPartners(f);
    auto linked = f.Linked();
    f.RunLinked("Insert Into Frd(CLAS,YW,KNO,NA,ISGOODS) Values(1,'0','3','类','0')");
    f.RunLinked("Insert Into Frd(CLAS,YW,KNO,NA,ISGOODS) Values(2,'0','3-1234567890','长码','1')");
    const struct {
        std::string parent, code;
        bool adding;
        int limit;
    } cases[] = {
        {"1-2-3", "", true, 8},       // 14 less the prefix "1-2-3-"
        {"", "3", false, 3},          // its child has 12 characters
        {"3", "3-1234567890", false, 12},
    };
    for (const auto& c : cases) {
        CClientEditDlg edit(linked.get(), 0, c.parent, c.code, c.adding, true, {}, nullptr, nullptr);
        EXPECT_EQ(edit.OwnPart()->maxLength(), c.limit) << c.parent << "/" << c.code;
    }
}

// The partner dialog opens again after each save where the last one was
// left, time after time, also over a main window without a border
// (maximised, where the dialog still has one).
TEST(ClientDirectory, ThePartnerDialogOpensAgainWhereItWasLeftAfterEachSave)
{
    GeneratorFile f;
    GrantPartners(f);
    auto linked = f.Linked();
    // Counts on through both rounds, so the six names differ and the total can be compared with
    // the stored rows at the end.
    int added = 0;
    for (const bool borderless : {false, true}) {
        // Declared before the directory, which has it as parent, so the directory is destroyed
        // first.
        vo::test::MainWindowStandIn main(borderless);
        CClientDirDlg dir(linked.get(), 2, 0, "", &main);
        vo::test::ShowActive(&dir);
        std::vector<QPoint> places;
        // A name typed and 确认 clicked; the dialog then opens for the next partner.
        const ModalScript::Step save = [&](QDialog& d) {
            auto& edit = dynamic_cast<CClientEditDlg&>(d);
            // Only the first dialog of a round is moved. Its place is recorded after the move, so
            // places[0] is where the user left it.
            if (places.empty())
                d.move(d.frameGeometry().topLeft() + QPoint(-40, -30)); // dragged once, within its parent
            places.push_back(d.frameGeometry().topLeft());
            edit.Name()->setFocus();
            // Whatever name the dialog proposes is selected, so the typed text replaces it.
            edit.Name()->selectAll();
            vo::test::TypeText(edit.Name(), QStringLiteral("客户%1").arg(++added));
            for (QPushButton* b : d.findChildren<QPushButton*>())
                if (b->text() == QStringLiteral("&S.确认"))
                    b->click();
        };
        const ModalScript::Step look = [&](QDialog& d) {
            places.push_back(d.frameGeometry().topLeft());
            // Without a focused widget the key goes to the dialog itself, since an event needs a
            // receiver.
            vo::test::PressKey(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_Escape);
        };
        // Three saves open four dialogs. The last step only notes the place and leaves with
        // Escape, which ends the series.
        ModalScript script({save, save, save, look});
        Select(dir, "01");
        dir.Forward();
        dir.List().clearSelection();
        dir.AddPartner();
        EXPECT_TRUE(script.Done());
        // Fatal, because the loop below compares against places[0].
        ASSERT_EQ(places.size(), 4u);
        for (std::size_t i = 1; i < places.size(); ++i)
            EXPECT_EQ(places[i], places[0]) << "opened " << i + 1 << " times, borderless " << borderless;
        dir.reject();
    }
    EXPECT_EQ(f.LinkedCount("Select Count(*) From Frd Where YW='0' And NA Like '客户*'"), added);
    // The text after the check is built only when it fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(f.messages.empty()) << f.messages.front();
}
