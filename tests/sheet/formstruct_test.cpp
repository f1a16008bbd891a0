/*
 * Checks that a sheet layout and its print settings come back from a year file as they were
 * stored, also after renumbering, copying, deleting and failed saves. MakeLayout and MakeSetup
 * build known values, the tested code stores them, and Load reads them into a fresh object that is
 * compared with a built one. Row counts taken directly from the tables show what loading cannot,
 * namely rows left behind. Each database test works in its own temporary directory, so the tests
 * share no stored state. The parsing, formatting and row-count tests need no database.
 */
#include "platform/db/database.h"
#include "sheet/formstruct.h"
#include "sheet/printsetup.h"
#include "tests/sheet/layoutfixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using vo::db::Database;
using vo::test::Count;

namespace {

// A layout with every kind of record; the title and texts come from the case.
CFormStruct MakeLayout(Database* db, int flag, int form, const std::string& title, int marker)
{
    CFormStruct s(db, flag, form);
    s.sFna = title;
    s.m_nMarker = marker;
    s.nOpen = 1;
    s.nTopNum = 2;
    s.m_formulas.resize(3);
    s.m_formulas[0].Set(101, 1010, 0, 0, title + "/MDBSTRING/LEFT/00/0/");
    s.m_formulas[1].Set(102, 1412, 2, 2, "金额/NUMBER/RIGHT/10/0/");
    // The formula holds slashes, which also separate the parts of a column text, and apostrophes,
    // which delimit SQL strings; both have to survive storage.
    s.m_formulas[2].Set(100, 1412, 0, 2, "合计/NUMBER/RIGHT/12/-3/#c2*2 // 'x'");
    s.m_topWords.push_back({1, 1, 1, 2, title});
    s.m_topWords.push_back({2, 1, 3, 1, "金额\\本期"});
    s.m_headNotes.resize(3);
    s.m_headNotes[0].Set(0, 0, 2010, 1, 1, "主体名", title);
    // The only field on head row 1, and one that is not printed;
    // HeadAndFootRowsCountTheirHighestRow depends on both.
    s.m_headNotes[1].Set(0, 1, 1050, 0, 0, "备注'", "");
    s.m_headNotes[2].Set(1, 0, 800, 1, 1, "操作员", "张三");
    return s;
}

// Widths count up from 10, so a count of 3 gives 10, 11, 12. Different counts and faces tell whose
// settings a number holds after renumbering.
CPrintSetup MakeSetup(int widthCount, const std::string& face)
{
    CPrintSetup p;
    p.PageCopies = 0;
    p.PageWidth = 2970;
    p.PageLength = 2100;
    p.Fonts[2].faceName = face;
    for (int i = 0; i < widthCount; ++i)
        p.FieldWidths.push_back(10 + i);
    return p;
}

CFormStruct Load(Database* db, int flag, int form)
{
    CFormStruct s(db, flag, form);
    // A failed load is reported with its numbers but does not stop the caller, which then compares
    // an incomplete layout.
    EXPECT_TRUE(s.LoadAll()) << flag << "/" << form;
    return s;
}

} // namespace

// A spec lists name, type, alignment, kind, formula, scale and total. The two-digit part of the
// text holds total and kind in that order, so "12/0" appears as kind 2, scale 0 and total 1.
TEST(FormStruct, ColumnTextsParseIntoTheirParts)
{
    struct Case {
        const char* text;
        CColumnSpec spec;
    };
    // Only the first five slashes separate parts, so the formula "#c1/#c2" stays whole. Missing
    // parts fall back to MDBSTRING, LEFT and zero. A text column loses its total: "12" after
    // STRING gives kind 2 but total 0.
    const Case cases[] = {
        {"合计/NUMBER/RIGHT/12/0/#c1+#c2", {"合计", "NUMBER", "RIGHT", 2, "#c1+#c2", 0, 1}},
        {"名称//MID", {"名称", "MDBSTRING", "MID", 0, "", 0, 0}},
        {"比率/NUMBER/RIGHT/02/-3/#c1/#c2", {"比率", "NUMBER", "RIGHT", 2, "#c1/#c2", -3, 0}},
        {"金额/NUMBER/RIGHT/1", {"金额", "NUMBER", "RIGHT", 1, "", 0, 1}},
        {"金额/NUMBER/RIGHT/x21/6", {"金额", "NUMBER", "RIGHT", 1, "", 6, 1}},
        {"名称/STRING/LEFT/12/0/", {"名称", "STRING", "LEFT", 2, "", 0, 0}},
        {"", {"", "MDBSTRING", "LEFT", 0, "", 0, 0}},
    };
    for (const Case& c : cases) {
        CFormulaItem item;
        item.sFormula = c.text;
        EXPECT_EQ(CFormStruct::ParseColumnSpec(item), c.spec) << c.text;
    }
}

TEST(FormStruct, FormattedColumnTextsDropTotalsOfTextColumnsAndIdsOfComputedOnes)
{
    struct Case {
        CColumnSpec spec;
        int type;
        const char* text;
        int typeAfter;
    };
    // A computed column gives up its own number but stays shown or hidden: 107 becomes 100 and 42
    // becomes 0. Kind 7 is out of range and written as 0, so that column keeps its 5. An empty
    // type is written as STRING here, whereas parsing falls back to MDBSTRING.
    const Case cases[] = {
        {{"名称", "MDBSTRING", "LEFT", 0, "", 0, 1}, 103, "名称/MDBSTRING/LEFT/00/0/", 103},
        {{"合计", "NUMBER", "RIGHT", 2, "#c1+#c2", -3, 1}, 107, "合计/NUMBER/RIGHT/12/-3/#c1+#c2", 100},
        {{"x", "", "", 7, "", 0, 2}, 5, "x/STRING/LEFT/00/0/", 5},
        {{"公式", "NUMBER", "MID", 1, "a/b", 2, 0}, 42, "公式/NUMBER/MID/01/2/a/b", 0},
    };
    for (const Case& c : cases) {
        CFormulaItem item;
        // Set before the call because FormatColumnSpec reads the old number to choose the new one.
        item.nType = c.type;
        CFormStruct::FormatColumnSpec(c.spec, item);
        EXPECT_EQ(item.sFormula, c.text);
        EXPECT_EQ(item.nType, c.typeAfter) << c.text;
    }
}

// Every value of a layout and of its settings survives save, load, renumber,
// copy into another year file and delete; titles hold an apostrophe and
// Chinese text, and the page-sum flag travels as a leading tab.
TEST(FormStruct, ALayoutKeepsEveryValueThroughSaveRenumberCopyAndDelete)
{
    struct Case {
        std::string title;
        int marker;
        int widths;
        std::string face;
    };
    const Case cases[] = {
        {"收款凭证", 0, 3, "宋体"},
        {"O'Brien's 明细账", 1, 5, "楷体_GB2312"},
        {"付款'凭证'", 1, 2, "Courier's"},
    };
    vo::test::TempDir dir;
    auto db = vo::test::LayoutYearFile(dir);
    // Lies in the same directory as the first file and therefore needs a name of its own.
    auto other = vo::test::LayoutYearFile(dir, "2009.ykd");

    for (int form = 0; form < 3; ++form) {
        const Case& c = cases[form];
        const CFormStruct saved = MakeLayout(db.get(), 120, form, c.title, c.marker);
        saved.SaveAll();
        saved.SaveAll(); // replaces, never doubles
        // Print settings are stored under the layout number as text, in tables of their own, so
        // they need a separate save.
        MakeSetup(c.widths, c.face).Save(*db, 120, std::to_string(form));
        const CFormStruct loaded = Load(db.get(), 120, form);
        EXPECT_EQ(loaded, saved) << c.title;
        // Reads the stored title itself, since a loaded layout has the tab already turned back
        // into m_nMarker. The number alone finds the row because this file holds one template
        // only.
        EXPECT_EQ(db->Query("SELECT sFna FROM VoFormList WHERE nForm=?",
                            std::vector<vo::db::Value>{static_cast<long long>(form)})
                      .GetText(0),
                  (c.marker ? "\t" : "") + c.title);
    }

    // Layout 1 goes; layout 2 becomes 1 in every table, its settings with it.
    CFormStruct renumber(db.get(), 120, 0);
    // No DeleteForm comes first, so this call itself has to get rid of the old layout 1 before
    // layout 2 takes its number.
    renumber.RenumberAfterDelete(1);
    EXPECT_EQ(Load(db.get(), 120, 0), MakeLayout(db.get(), 120, 0, cases[0].title, cases[0].marker));
    // Expected are the values of the third case under number 1, because the number takes part in
    // the comparison.
    EXPECT_EQ(Load(db.get(), 120, 1), MakeLayout(db.get(), 120, 1, cases[2].title, cases[2].marker));
    // A layout that is not stored reads as 0 rows.
    EXPECT_EQ(CFormStruct(db.get(), 120, 2).ReadListRow(), 0);
    for (const char* table : {"VoFormFormula", "VoFormTopWord", "VoFormHeadNote"})
        EXPECT_EQ(Count(*db, std::string("SELECT Count(*) FROM ") + table + " WHERE nForm=2"), 0) << table;
    CPrintSetup moved;
    moved.Load(*db, 120, "1");
    EXPECT_FALSE(moved != MakeSetup(cases[2].widths, cases[2].face));
    // One value is also checked as a literal, so that the result does not rest on the comparison
    // operator alone.
    EXPECT_EQ(moved.PageWidth, 2970);
    EXPECT_EQ(Count(*db, "SELECT Count(*) FROM VOPAGESET WHERE sFieldMode='2'"), 0);

    // Into another year file under a new number, replacing what stood there.
    MakeLayout(other.get(), 120, 7, "旧的", 0).SaveAll();
    // Number 7 is occupied on purpose: rows of the old layout that survived would make the loaded
    // one differ.
    ASSERT_TRUE(CFormStruct::CopyForm(*db, 120, 1, *other, 7));
    EXPECT_EQ(Load(other.get(), 120, 7), MakeLayout(other.get(), 120, 7, cases[2].title, cases[2].marker));
    CPrintSetup copied;
    copied.Load(*other, 120, "7");
    EXPECT_FALSE(copied != moved);
    // Layout 5 does not exist in the source, and the copy reports that.
    EXPECT_FALSE(CFormStruct::CopyForm(*db, 120, 5, *other, 8));

    // Layout 7 was the only one in this file, so the counts below need no condition: a row left
    // under any number or template would show.
    CFormStruct::DeleteForm(120, 7, *other);
    for (const char* table : {"VoFormList", "VoFormFormula", "VoFormTopWord", "VoFormHeadNote", "VOPAGESET",
                              "VOFONT", "FIELDWIDTH"})
        EXPECT_EQ(Count(*other, std::string("SELECT Count(*) FROM ") + table), 0) << table;
}

// Width keys stay plain "%d" texts through renumbering, so deleting or saving
// a moved layout's widths replaces them instead of piling up beside them.
TEST(FormStruct, RenumberedWidthsKeepThePlainKeyAndNeverPileUp)
{
    vo::test::TempDir dir;
    auto db = vo::test::LayoutYearFile(dir);
    // Twelve layouts take the numbers into two digits, where text order and number order part:
    // "10" sorts before "2".
    for (int form = 0; form < 12; ++form) {
        MakeLayout(db.get(), 130, form, "表" + std::to_string(form), 0).SaveAll();
        MakeSetup(4, "宋体").Save(*db, 130, std::to_string(form));
    }
    // Has a number above the deleted 3 but belongs to another template, so renumbering that
    // ignored the template would move it.
    MakeLayout(db.get(), 131, 5, "别的模板", 0).SaveAll();
    MakeSetup(2, "宋体").Save(*db, 131, "5");

    // Layouts 4 to 11 become 3 to 10, which leaves eleven keys.
    CFormStruct(db.get(), 130, 0).RenumberAfterDelete(3);
    std::vector<std::string> keys;
    for (auto rs = db->Query("SELECT DISTINCT SFIELDMODE FROM FIELDWIDTH WHERE NFLAG=130"); !rs.IsEOF();
         rs.MoveNext())
        keys.push_back(rs.GetText(0));
    // Sorted by value, since as texts "10" would come before "2". std::stoi skips leading blanks,
    // so a padded key would still sort into place and then fail the text comparison below.
    std::sort(keys.begin(), keys.end(),
              [](const std::string& a, const std::string& b) { return std::stoi(a) < std::stoi(b); });
    EXPECT_EQ(keys, (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));

    // Saving the moved layout's settings again replaces its four widths.
    CPrintSetup three;
    three.Load(*db, 130, "3");
    ASSERT_EQ(three.FieldWidths.size(), 4u);
    // Fewer widths than before: if the old four were kept under a differently written key or not
    // deleted, the reload would not give exactly these two.
    three.FieldWidths = {7, 8};
    three.Save(*db, 130, "3");
    three.Load(*db, 130, "3");
    EXPECT_EQ(three.FieldWidths, (std::vector<int>{7, 8}));
    // This is the layout that was number 11 before the renumbering, so its rows are found only if
    // every table was given the new key.
    CFormStruct::DeleteForm(130, 10, *db);
    EXPECT_EQ(Count(*db, "SELECT Count(*) FROM FIELDWIDTH WHERE NFLAG=130 AND SFIELDMODE='10'"), 0);
    EXPECT_EQ(Count(*db, "SELECT Count(*) FROM VOFONT WHERE nFlag=130 AND SFIELDMODE='10'"), 0);
    // Another template's layouts stay where they were.
    EXPECT_EQ(Count(*db, "SELECT Count(*) FROM FIELDWIDTH WHERE NFLAG=131 AND SFIELDMODE='5'"), 2);
    EXPECT_EQ(Load(db.get(), 131, 5).sFna, "别的模板");
}

TEST(FormStruct, AFailedSaveLeavesTheStoredLayoutWhole)
{
    vo::test::TempDir dir;
    auto db = vo::test::LayoutYearFile(dir);
    const CFormStruct old = MakeLayout(db.get(), 140, 0, "原来的", 1);
    old.SaveAll();

    // The last field's prompt is wider than its column: the insert fails
    // after the list row, columns and blocks were replaced.
    CFormStruct changed = MakeLayout(db.get(), 140, 0, "改过的", 0);
    // One column fewer than stored, so a half-finished save would show as two columns instead of
    // three.
    changed.m_formulas.pop_back();
    changed.m_headNotes.back().sNote = "一个远远超过二十个字节的字域提示";
    EXPECT_THROW(changed.SaveAll(), vo::db::DbError);
    // Saving the fields alone must also bring back the old fields when an insert fails.
    EXPECT_THROW(changed.SaveHeadNotes(), vo::db::DbError);
    EXPECT_EQ(Load(db.get(), 140, 0), old);
}

// The columns of many layouts saved at once are exactly, in the same order,
// those saving each in turn leaves: a layout saved twice keeps its last
// columns, other layouts and templates stay; a failure leaves every row.
TEST(FormStruct, SavingTheColumnsOfManyLayoutsAtOnceLeavesTheRowsOfSavingEachInTurn)
{
    vo::test::TempDir dir;
    // Both files have to start with the same rows, because the test compares the whole tables
    // afterwards.
    const auto stored = [&](const std::string& name) {
        auto db = vo::test::LayoutYearFile(dir, name);
        for (int form = 0; form < 12; ++form)
            MakeLayout(db.get(), 140, form, "第" + std::to_string(form) + "张", 0).SaveFormulas();
        MakeLayout(db.get(), 141, 3, "别的模板", 0).SaveFormulas();
        return db;
    };
    const auto changed = [](Database* db) {
        std::vector<CFormStruct> layouts;
        // Layouts 1, 4 and 7 are already stored and get replaced; 20 is new and only added.
        for (int form : {1, 4, 7, 20})
            layouts.push_back(MakeLayout(db, 140, form, "改过的", 0));
        layouts[1].m_formulas.pop_back();
        // Layout 4 now stands in the list twice, each time with two columns. The later entry
        // differs by nFact 99, which shows which of them was kept.
        layouts.push_back(layouts[1]);
        layouts.back().m_formulas[0].nFact = 99;
        layouts.push_back(MakeLayout(db, 141, 4, "新的", 0));
        return layouts;
    };
    auto inTurn = stored("turn.ykd");
    for (const CFormStruct& layout : changed(inTurn.get()))
        layout.SaveFormulas();
    auto atOnce = stored("once.ykd");
    std::vector<CFormStruct> layouts = changed(atOnce.get());
    CFormStruct::SaveFormulas(*atOnce, layouts);
    EXPECT_EQ(vo::test::TableRows(*atOnce, "VoFormFormula"), vo::test::TableRows(*inTurn, "VoFormFormula"));
    CFormStruct read(atOnce.get(), 140, 4);
    // Two columns and not four: the second entry for layout 4 replaces the first instead of adding
    // to it. The assertion guards the access to the first column below.
    ASSERT_EQ(read.LoadFormulas(), 2);
    EXPECT_EQ(read.m_formulas[0].nFact, 99);

    // A column text wider than its column fails the last layout.
    for (CFormStruct& layout : layouts)
        layout.m_formulas[0].nLess = 5;
    // One byte more than the 200 a column text may take. The layouts before it are valid and carry
    // nLess 5, so any of their rows that stayed after the failure would differ from the other
    // file.
    layouts.back().m_formulas[0].sFormula = std::string(201, 'x');
    EXPECT_THROW(CFormStruct::SaveFormulas(*atOnce, layouts), vo::db::DbError);
    EXPECT_EQ(vo::test::TableRows(*atOnce, "VoFormFormula"), vo::test::TableRows(*inTurn, "VoFormFormula"));
}

TEST(FormStruct, OneLayoutPerTemplateStaysOpen)
{
    vo::test::TempDir dir;
    auto db = vo::test::LayoutYearFile(dir);

    // None stored: this layout becomes number 0, open, and is stored whole.
    CFormStruct first = MakeLayout(db.get(), 150, 4, "日志", 1);
    // MakeLayout sets the layout open; clearing it here shows that OpenCurrent sets it again.
    first.nOpen = 0;
    EXPECT_EQ(first.OpenCurrent(), 1);
    EXPECT_EQ(first.nForm, 0);
    EXPECT_EQ(first.nOpen, 1);
    // The marker given was 1, so taking over as the first layout also resets the page-sum flag.
    EXPECT_EQ(first.m_nMarker, 0);
    EXPECT_EQ(Load(db.get(), 150, 0).m_formulas.size(), 3u);

    // Three open: the first the query returns stays open.
    for (int form = 0; form < 3; ++form)
        MakeLayout(db.get(), 151, form, "表", 0).SaveAll();
    // Number 9 is not stored, so the selection cannot simply keep the number it starts with.
    CFormStruct pick(db.get(), 151, 9);
    pick.SelectOpenForm();
    EXPECT_EQ(pick.nForm, 0);
    EXPECT_EQ(Count(*db, "SELECT Count(*) FROM VoFormList WHERE nFlag=151 AND nOpen=1"), 1);

    // None open: layout 0 is repaired.
    db->Execute("Update VoFormList Set nOpen=0 Where nFlag=151");
    // Moved away from 0 first, so that the 0 expected below must come from the repair and not from
    // the selection before.
    pick.nForm = 2;
    pick.SelectOpenForm();
    EXPECT_EQ(pick.nForm, 0);
    // Count returns the first value of the query, here nOpen itself and not a number of rows.
    EXPECT_EQ(Count(*db, "SELECT nOpen FROM VoFormList WHERE nFlag=151 AND nForm=0"), 1);
}

TEST(FormStruct, HeadAndFootRowsCountTheirHighestRow)
{
    // The count works on the fields in memory, so no database is needed. The first argument
    // chooses the foot, the second includes fields that are not printed. The result is the highest
    // row plus one, row 1 giving 2, and 0 without fields.
    CFormStruct s = MakeLayout(nullptr, 1, 0, "t", 0);
    EXPECT_EQ(s.GetHeadFootRowCount(false, true), 2);
    EXPECT_EQ(s.GetHeadFootRowCount(false, false), 1); // the row-1 field is not printed
    EXPECT_EQ(s.GetHeadFootRowCount(true, false), 1);
    s.m_headNotes.clear();
    EXPECT_EQ(s.GetHeadFootRowCount(true, true), 0);
}

TEST(FormStruct, LayoutsDifferInAnyFieldButTheDatabase)
{
    vo::test::TempDir dir;
    auto db = vo::test::LayoutYearFile(dir);
    const CFormStruct a = MakeLayout(db.get(), 1, 0, "t", 0);
    CFormStruct b = MakeLayout(nullptr, 1, 0, "t", 0);
    EXPECT_EQ(a, b);
    b.m_nMarker = 1;
    EXPECT_FALSE(a == b);
    // Starts again from an equal layout, so that each comparison sees a single difference.
    b = a;
    b.m_headNotes[1].bIsUse = 1;
    EXPECT_FALSE(a == b);
    b = a;
    b.m_topWords.pop_back();
    EXPECT_FALSE(a == b);
}
