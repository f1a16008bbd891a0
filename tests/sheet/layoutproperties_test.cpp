/*
 * Tests how a sheet's layout dialog model reads, checks and stores a layout. The fixture makes a
 * year file and a settings database. A document is opened on them, CLayoutProperties takes its
 * working copy from that document, the test edits the copy through Layout() or the page methods,
 * and Store writes it back. Results are then read from the tables or through a fresh CFormStruct
 * or CPrintSetup, so that the files are judged and not objects in memory. Store touches both
 * databases, which is why the renumbering and failure tests count rows in each.
 */
#include "admin/paramtable.h"
#include "platform/db/database.h"
#include "sheet/layoutproperties.h"
#include "sheet/printsetup.h"
#include "tests/sheet/layoutdoc.h"

#include <gtest/gtest.h>

using vo::db::Database;
using vo::test::Count;
using vo::test::LayoutDoc;

namespace {

// Members are destroyed in reverse order, so both databases are released before the directory that
// holds their files. The directory must therefore stay the first member.
struct LayoutPropertiesTest : ::testing::Test {
    vo::test::TempDir dir;
    std::unique_ptr<Database> db = vo::test::LayoutDocYearFile(dir);
    std::unique_ptr<Database> settings = vo::test::SettingsFile(dir);

    std::unique_ptr<LayoutDoc> Doc(int entry = 0)
    {
        auto doc = std::make_unique<LayoutDoc>(db.get(), settings.get(), entry);
        doc->Open();
        return doc;
    }
    long long Rows(const std::string& sql) { return Count(*db, sql); }
};

} // namespace

TEST_F(LayoutPropertiesTest, TheWorkingLayoutIsTheStoredOneOrElseTheDocumentsOwn)
{
    auto doc = Doc();
    // The title is changed behind the open document, so only a read of the table can return the
    // new text.
    db->Execute("Update VoFormList Set sFna='改过的标题' Where nFlag=300 And nForm=0");
    EXPECT_EQ(CLayoutProperties(*doc).Layout().sFna, "改过的标题");

    // Without a stored layout the sheet starts from the document's, and OK
    // without a change stores nothing.
    CFormStruct::DeleteForm(300, 0, *db);
    CLayoutProperties props(*doc);
    EXPECT_EQ(props.Layout(), doc->m_form);
    EXPECT_FALSE(props.IsChanged());
    EXPECT_FALSE(props.NeedsListRefresh());
    // A store that wrote the fallback layout regardless would leave one VoFormList row and five
    // formula rows here.
    props.Store();
    EXPECT_EQ(Rows("Select Count(*) From VoFormList"), 0);
    EXPECT_EQ(Rows("Select Count(*) From VoFormFormula"), 0);
}

TEST_F(LayoutPropertiesTest, TheHeadRowCountMustHoldEveryBlock)
{
    auto doc = Doc();
    CLayoutProperties props(*doc);
    EXPECT_EQ(props.HeadRowLow(), 1); // before the title page is shown
    props.RefreshHeadRowRange();
    EXPECT_EQ(props.HeadRowLow(), 2); // the default blocks span both head rows
    EXPECT_EQ(props.CheckHeadRowCount(1).text, "栏头行数不合适，返回修改。");
    EXPECT_EQ(props.CheckHeadRowCount(0).control, 1005);
    // A refusal converts to true, so true means the count was turned down and false that it was
    // accepted.
    EXPECT_TRUE(props.CheckHeadRowCount(11));
    EXPECT_FALSE(props.CheckHeadRowCount(3));
    // The accepted check has also put its count into the layout; no separate setter was called.
    EXPECT_EQ(props.Layout().nTopNum, 3);

    // The title page takes a count only within the range.
    props.TakeTitlePage("标题", 0, false, 11);
    EXPECT_EQ(props.Layout().nTopNum, 3);
    props.TakeTitlePage("标题  ", 0, true, 4);
    EXPECT_EQ(props.Layout().nTopNum, 4);
    EXPECT_EQ(props.Layout().m_nMarker, 1);
    EXPECT_FALSE(props.CheckTitle());
    // The two trailing blanks typed after the title are gone once CheckTitle has passed.
    EXPECT_EQ(props.Layout().sFna, "标题");
    // A title of blanks alone counts as empty.
    props.TakeTitlePage("   ", 0, true, 4);
    EXPECT_EQ(props.CheckTitle().text, "标题名称不能为空，返回修改。");
}

// The check needs only a layout, so this test runs without the fixture's databases. Two head rows
// and five shown columns give a grid of 10 cells for the blocks to cover exactly once.
TEST(LayoutProperties, TheBlockCheckWarnsOfBadSharedOrMissingCells)
{
    CFormStruct layout;
    layout.nTopNum = 2;
    layout.m_formulas = LayoutDoc::DefaultColumnRecords(); // five shown columns
    // One block for each column, two rows high: 5 x 2 = 10 cells, a complete cover.
    const auto full = [] {
        CTopWordArray blocks;
        for (int c = 1; c <= 5; ++c)
            blocks.push_back({c, 1, c, 2, "栏"});
        return blocks;
    }();
    // An empty warning stands for a sound layout. The shared-cell case covers 4 + 2 = 6 cells with
    // (2,2) in both blocks, so it is short of 10 as well, and still the shared cell is the one
    // reported.
    struct Case {
        CTopWordArray blocks;
        std::string warning;
    } cases[] = {
        {full, ""},
        {{{1, 1, 5, 2, "全"}}, ""},
        {{{3, 2, 2, 2, "反"}},
         "警告：栏头单元格定义存在不合适的矩形块\n左上角(3,2)，右下角(2,2)！！\n存盘吗？"},
        // A shared cell is named even when the count differs as well.
        {{{1, 1, 2, 2, "甲"}, {2, 2, 3, 2, "乙"}}, "警告：栏头单元格定义存在重复矩形块！！ 存盘吗？"},
        {{}, "警告：栏头单元块未定义完备！ 存盘吗？"},
        // A pasted block far outside the grid is only counted.
        {{{1, 1, 5, 2, "全"}, {100, 3, 2000000, 2000000, "远"}}, "警告：栏头单元块未定义完备！ 存盘吗？"},
    };
    for (const Case& c : cases) {
        layout.m_topWords = c.blocks;
        EXPECT_EQ(CLayoutProperties::CheckTopWords(layout), c.warning) << c.blocks.size();
    }
}

TEST_F(LayoutPropertiesTest, ANewEntryNumberInUseIsRefused)
{
    auto doc = Doc();
    // With the entry marked as stored, CanRenumber must allow a new number.
    doc->m_entry.m_nStored = 1;
    CLayoutProperties props(*doc);
    EXPECT_TRUE(props.CanRenumber());
    db->Execute("Insert Into VoFormList(nFlag,nForm,sFna,nOpen,nTopNum) Values(300,3,'别的',1,1)");
    // Stands in for the modules' entry list, which here knows only entry 5 of template 300.
    const auto lookup = [](int templateNumber, int entry) { return templateNumber == 300 && entry == 5; };

    // Number 3 is unknown to the lookup and refused for its VoFormList row alone.
    props.Layout().nForm = 3; // a stored layout
    const CLayoutRefusal stored = props.CheckEntryNumber(lookup);
    EXPECT_EQ(stored.text, "文档模板的序号已被使用，返回修改！");
    EXPECT_TRUE(stored.error);
    EXPECT_EQ(stored.control, 1011);
    props.Layout().nForm = 5; // an entry of the module without a stored layout
    EXPECT_TRUE(props.CheckEntryNumber(lookup));
    // 7 is neither stored nor known to the lookup, so it is free.
    props.Layout().nForm = 7;
    EXPECT_FALSE(props.CheckEntryNumber(lookup));
    // 0 has a stored row too, but it is the layout's own number and must not clash with itself.
    props.Layout().nForm = 0;
    EXPECT_FALSE(props.CheckEntryNumber(lookup));
}

TEST_F(LayoutPropertiesTest, RenumberingCarriesTheLayoutItsSettingsAndTheDocumentState)
{
    auto doc = Doc();
    CPrintSetup setup;
    setup.PageRow = 33;
    setup.FieldWidths = {8, 20, 14};
    // Print settings are keyed by template and by the entry number as text, so a new number has to
    // move them from "0" to "7".
    setup.Save(*db, 300, "0");
    doc->SetStateItem(0, "甲");
    // The document state goes into the settings database as a SysCsTab row with Cs 9000, the
    // template in CsN and the entry number in CsNa.
    doc->SaveState();

    CLayoutProperties props(*doc);
    props.Layout().nForm = 7;
    props.Layout().sFna = "现金日记账（二）";
    ASSERT_TRUE(props.IsChanged());
    EXPECT_TRUE(props.NeedsListRefresh());
    props.Store();

    EXPECT_EQ(Rows("Select Count(*) From VoFormList Where nFlag=300 And nForm=0"), 0);
    EXPECT_EQ(Rows("Select Count(*) From VoFormFormula Where nFlag=300 And nForm=0"), 0);
    // Loaded by its new number into a fresh object, so columns and head blocks must have been
    // written under 7.
    CFormStruct stored(db.get(), 300, 7);
    ASSERT_TRUE(stored.LoadAll());
    EXPECT_EQ(stored.sFna, "现金日记账（二）");
    EXPECT_EQ(stored.m_formulas, doc->m_form.m_formulas);
    EXPECT_EQ(stored.m_topWords, doc->m_form.m_topWords);
    CPrintSetup moved;
    moved.Load(*db, 300, "7");
    EXPECT_EQ(moved.PageRow, 33);
    EXPECT_EQ(moved.FieldWidths, (std::vector<int>{8, 20, 14}));
    EXPECT_EQ(Rows("Select Count(*) From VOPAGESET Where sFieldMode='0'"), 0);
    EXPECT_EQ(Count(*settings, "Select Count(*) From SysCsTab Where Cs=9000 And CsN=300 And CsNa='7'"), 1);
    EXPECT_EQ(Count(*settings, "Select Count(*) From SysCsTab Where Cs=9000 And CsNa='0'"), 0);
    // The document itself keeps its layout until it is opened again.
    EXPECT_EQ(doc->m_form.nForm, 0);
}

TEST_F(LayoutPropertiesTest, AChangeOfTheColumnsOnlyIsStoredWithoutAListRefresh)
{
    auto doc = Doc();
    CPrintSetup setup;
    setup.PageRow = 40;
    setup.Save(*db, 300, "0");
    CLayoutProperties props(*doc);
    props.Layout().m_formulas[3].nType = 4; // hide the quantity
    EXPECT_TRUE(props.IsChanged());
    // The number and the title are unchanged, so a list showing them has nothing new to show.
    EXPECT_FALSE(props.NeedsListRefresh());
    props.Store();
    CFormStruct stored(db.get(), 300, 0);
    ASSERT_TRUE(stored.LoadAll());
    EXPECT_EQ(stored.m_formulas[3].nType, 4);
    CPrintSetup kept;
    // The key stays "0", so the print settings must outlive the rewriting of the layout's rows.
    kept.Load(*db, 300, "0");
    EXPECT_EQ(kept.PageRow, 40);
}

TEST_F(LayoutPropertiesTest, StoringALayoutWithoutPrintSettingsLeavesItWithout)
{
    // A layout that prints with the defaults keeps following them: storing
    // its columns or a new number writes no page, font or width rows.
    auto doc = Doc();
    // Both passes use one document. The first stores under the old number 0, the second moves the
    // layout to 7. By then the stored column already has type 4, so the number alone makes the
    // second pass a change.
    for (int newNumber : {0, 7}) {
        CLayoutProperties props(*doc);
        props.Layout().nForm = newNumber;
        props.Layout().m_formulas[3].nType = 4;
        ASSERT_TRUE(props.IsChanged());
        props.Store();
        CFormStruct stored(db.get(), 300, newNumber);
        ASSERT_TRUE(stored.LoadAll());
        EXPECT_EQ(stored.m_formulas[3].nType, 4);
        EXPECT_EQ(Rows("Select Count(*) From VOPAGESET"), 0);
        EXPECT_EQ(Rows("Select Count(*) From VOFONT"), 0);
        EXPECT_EQ(Rows("Select Count(*) From FIELDWIDTH"), 0);
    }
    // The move left one row, not one under 0 and another under 7.
    EXPECT_EQ(Rows("Select Count(*) From VoFormList Where nFlag=300"), 1);
}

TEST_F(LayoutPropertiesTest, AFailedStoreLeavesYearFileAndSettingsAsTheyWere)
{
    auto doc = Doc();
    doc->SetStateItem(0, "甲");
    doc->SaveState();
    CLayoutProperties props(*doc);
    props.Layout().nForm = 7;
    props.Layout().sFna = "新标题";
    // The table is dropped only after the working copy was loaded, so the failure comes from
    // within Store.
    db->Execute("DROP TABLE VoFormHeadNote");
    EXPECT_THROW(props.Store(), vo::db::DbError);
    EXPECT_EQ(Rows("Select Count(*) From VoFormList Where nFlag=300 And nForm=0 And sFna='现金日记账'"), 1);
    EXPECT_EQ(Rows("Select Count(*) From VoFormFormula Where nFlag=300 And nForm=0"), 5);
    EXPECT_EQ(Rows("Select Count(*) From VoFormList Where nForm=7"), 0);
    // The settings are a separate database, so undoing the year file alone would not bring this
    // row back to key '0'.
    EXPECT_EQ(Count(*settings, "Select Count(*) From SysCsTab Where Cs=9000 And CsNa='0'"), 1);
}
