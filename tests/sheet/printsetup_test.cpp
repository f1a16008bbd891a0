/*
 * Tests how CPrintSetup keeps page values, four fonts and column widths in the tables VOPAGESET,
 * VOFONT and FIELDWIDTH, keyed by template number and a key text. Single records go through Save
 * and Load, and a key without rows gets built-in values that each registered module may adjust.
 * ReadStored and SaveEach handle many keys at once, and they are measured against Load and Save,
 * which set the expected result. Failure tests force a database error late in a save and then
 * check that the earlier rows are still whole.
 */
#include "admin/rootapp.h"
#include "foundation/colorhelp.h"
#include "platform/db/database.h"
#include "sheet/printsetup.h"
#include "tests/common/testutil.h"
#include "tests/sheet/layoutfixture.h"

#include <gtest/gtest.h>

#include <array>
#include <iterator>

using vo::db::Database;

namespace {

// A new year file with just the page and font tables. The name can be chosen so that a test may
// keep two such files in one directory and compare them.
std::unique_ptr<Database> PageTables(const vo::test::TempDir& dir, const std::string& name = "2005.ykd")
{
    auto db = Database::Create(dir.file(name));
    CPrintSetup::CreatePageTables(*db);
    CPrintSetup::CreateFontTable(*db);
    return db;
}

// Widens the body margin of every layout by its step and logs each call.
class MarginModule : public CVoDataType {
public:
    // The log is held by reference, so it must exist whenever the hook runs. Modules sharing one
    // log show the order in which they were called.
    MarginModule(int no, int step, std::vector<std::string>& log) : m_no(no), m_step(step), m_log(log) {}
    void RegisterTemplates() override
    {
        m_nSoft = m_no;
        Register();
    }
    void GetDefaultPageSetup(int layout, const std::string& mode, CPrintSetup& s) override
    {
        // Logged before the step is added, so an entry shows the margin as the previous module
        // left it.
        m_log.push_back(std::to_string(m_no) + ":" + std::to_string(layout) + "/" + mode + " left " +
                        std::to_string(s.PageLeft));
        s.PageLeft += m_step;
    }

private:
    int m_no, m_step;
    std::vector<std::string>& m_log;
};

} // namespace

TEST(PrintSetup, TheTablesHaveTheirColumnsInOrder)
{
    vo::test::TempDir dir;
    auto db = PageTables(dir);
    // Text columns are written with their size, as "sFieldMode(20)"; other columns by name alone.
    auto names = [&](const char* table) {
        std::vector<std::string> out;
        for (const auto& f : db->Fields(table))
            out.push_back(f.type == vo::db::FieldType::Text
                              ? std::string(f.name).append("(").append(std::to_string(f.size)).append(")")
                              : f.name);
        return out;
    };
    // The order counts as well as the names: leaving out the two key columns, PageLeft is the
    // ninth value, which the tests below read as page[8].
    EXPECT_EQ(names("VOPAGESET"),
              (std::vector<std::string>{
                  "nFlag",     "sFieldMode(20)", "AllPage",    "SelectPage", "MaxPage",   "FromPage",
                  "ToPage",    "PageRow",        "PageWidth",  "PageLength", "PageLeft",  "PageTop",
                  "PageRight", "PageBottom",     "PageCopies", "TopicColor", "HeadColor", "TextColor",
                  "TailColor", "OutBox",         "FormLine"}));
    EXPECT_EQ(names("FIELDWIDTH"), (std::vector<std::string>{"NFLAG", "SFIELDMODE(20)", "NFIELD", "NWIDTH"}));
    EXPECT_EQ(names("VOFONT"), (std::vector<std::string>{"nFlag", "sFieldMode(20)", "nOrd", "lfHeight",
                                                         "lfWidth", "lfEscapement", "lfOrientation",
                                                         "lfWeight", "lfItalic", "lfUnderline", "lfStrikeOut",
                                                         "lfCharSet", "lfOutPrecision", "lfClipPrecision",
                                                         "lfQuality", "lfPitchAndFamily", "lfFaceName(60)"}));
    // The tables may be made only once in a file; a second call fails and does not pass over what
    // exists.
    EXPECT_THROW(CPrintSetup::CreatePageTables(*db), vo::db::DbError);
}

TEST(PrintSetup, ASavedSetupIsReadBackAndSavingAgainReplacesIt)
{
    vo::test::TempDir dir;
    auto db = PageTables(dir);

    CPrintSetup s;
    s.PageCopies = 2;
    s.OutBox = 0xFF;
    s.Fonts[0].height = 24;
    // The apostrophe would end a text literal early if the name were pasted into the SQL
    // unescaped.
    s.Fonts[0].faceName = "O'Neil 黑体";
    s.Fonts[3].italic = 1;
    s.Fonts[3].weight = 700;
    // 255 does not fit a signed byte, so a narrowing on the way through the table would show as
    // another number.
    s.Fonts[2].charSet = 255;
    s.FieldWidths = {120, 80, 300};
    s.Save(*db, 120, "0");
    // Fewer widths than before: if the second save only overwrote by column, the third width, 300,
    // would remain.
    s.FieldWidths = {90, 60};
    s.Save(*db, 120, "0");

    CPrintSetup other;
    other.PageLeft = 1; // another key of the same layout stays apart
    other.Save(*db, 120, "1'");

    CPrintSetup r;
    r.Load(*db, 120, "0");
    // The comparison leaves out the key text, so that is checked on its own in the next line.
    EXPECT_FALSE(r != s);
    EXPECT_EQ(r.sFieldMode, "0");
    EXPECT_EQ(r.Fonts[0].faceName, "O'Neil 黑体");
    EXPECT_EQ(r.Fonts[2].charSet, 255);
    EXPECT_EQ(r.FieldWidths, (std::vector<int>{90, 60}));
    EXPECT_EQ(db->Query("SELECT COUNT(*) FROM VOPAGESET").GetLong(0), 2);
    // Two keys with four font rows each. The repeated save of key "0" has added none.
    EXPECT_EQ(db->Query("SELECT COUNT(*) FROM VOFONT").GetLong(0), 8);
    r.Load(*db, 120, "1'");
    EXPECT_EQ(r.PageLeft, 1);
}

TEST(PrintSetup, ANewRecordHoldsTheBuiltInPageValuesAndFonts)
{
    const CPrintSetup s;
    EXPECT_EQ(
        (std::vector<int>{s.AllPage, s.SelectPage, s.MaxPage, s.FromPage, s.ToPage, s.PageRow, s.PageWidth,
                          s.PageLength, s.PageLeft, s.PageTop, s.PageRight, s.PageBottom, s.PageCopies}),
        (std::vector<int>{1, 0, 5, 1, 1, 25, 2100, 2970, 200, 200, 200, 200, 1}));
    // The expected colour is asked of the same helper, so the test holds whatever text colour is
    // in force.
    EXPECT_EQ(s.TopicColor, static_cast<int>(GetWindowTextColor()));
    EXPECT_EQ(s.FormLine, s.TopicColor);
    const std::pair<int, const char*> fonts[] = {
        {-29, "黑体"}, {-14, "楷体_GB2312"}, {-14, "宋体"}, {-14, "楷体_GB2312"}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(s.Fonts[i].height, fonts[i].first) << i;
        EXPECT_EQ(s.Fonts[i].faceName, fonts[i].second) << i;
        EXPECT_EQ(s.Fonts[i].weight, 400);
        EXPECT_EQ(s.Fonts[i].charSet, 134);
        EXPECT_EQ(s.Fonts[i].pitchAndFamily, 32);
    }
    EXPECT_TRUE(s.FieldWidths.empty());
    EXPECT_TRUE(s.sFieldMode.empty());

    // Resetting keeps the widths and the key text.
    CPrintSetup t;
    // One value of each kind is changed first, to show which ones a reset restores and which it
    // leaves.
    t.PageRow = 40;
    t.Fonts[1].italic = 1;
    t.FieldWidths = {5};
    t.sFieldMode = "3";
    t.ResetDefaults();
    EXPECT_EQ(t.PageRow, 25);
    EXPECT_EQ(t.Fonts, s.Fonts);
    EXPECT_EQ(t.FieldWidths, (std::vector<int>{5}));
    EXPECT_EQ(t.sFieldMode, "3");
}

TEST(PrintSetup, ALandscapePageIsStoredAsItsUprightPaper)
{
    vo::test::TempDir dir;
    auto db = PageTables(dir);
    // PageCopies 0 marks a landscape page. Its 2970 x 2100 is stored as 2100 x 2970, and Load
    // turns it back. With PageCopies 1 the sizes are stored as they are, even when the width is
    // the larger.
    const struct {
        int copies, width, length, storedWidth, storedLength;
    } cases[] = {{0, 2970, 2100, 2100, 2970}, {1, 2970, 2100, 2970, 2100}, {1, 2100, 2970, 2100, 2970}};
    for (const auto& c : cases) {
        CPrintSetup s;
        s.PageCopies = c.copies;
        s.PageWidth = c.width;
        s.PageLength = c.length;
        s.Save(*db, 7, "0");
        // Each pass saves under the same key and so replaces the row of the last one; the query
        // needs no key text to find a single row.
        auto rs = db->Query("SELECT PageWidth,PageLength FROM VOPAGESET WHERE nFlag=7");
        EXPECT_EQ(rs.GetLong(0), c.storedWidth);
        EXPECT_EQ(rs.GetLong(1), c.storedLength);
        CPrintSetup r;
        r.Load(*db, 7, "0");
        EXPECT_EQ(r.PageWidth, c.width);
        EXPECT_EQ(r.PageLength, c.length);
    }
}

TEST(PrintSetup, AKeyWithoutRowsTakesTheModuleDefaultsAndNoWidths)
{
    vo::test::TempDir dir;
    auto db = PageTables(dir);
    // Load reaches the module's hook through the application object, so this must exist and hold
    // the module before Load is called.
    CRootApp app;
    std::vector<std::string> log;
    app.AddModule(std::make_unique<MarginModule>(1, 10, log));

    CPrintSetup r;
    // Values left from earlier use, which Load has to replace even though the key has no rows.
    r.Fonts[0].faceName = "别的";
    r.FieldWidths = {1, 2};
    r.Load(*db, 999, "4");
    // The built-in 200 plus the module's step of 10.
    EXPECT_EQ(r.PageLeft, 210);
    EXPECT_EQ(r.Fonts[0].faceName, "黑体");
    EXPECT_TRUE(r.FieldWidths.empty()); // also when a hook set widths
    EXPECT_EQ(r.sFieldMode, "4");
    EXPECT_EQ(log, (std::vector<std::string>{"1:999/4 left 200"}));

    // A page row without font rows: the fonts stay what the record held.
    CPrintSetup page;
    page.PageTop = 300;
    page.Save(*db, 5, "0");
    // Only the font rows go; the page row stays, so Load does not fall back to the defaults for
    // this key.
    db->Execute("DELETE FROM VOFONT");
    CPrintSetup kept;
    kept.Fonts[2].faceName = "仿宋";
    kept.Load(*db, 5, "0");
    EXPECT_EQ(kept.PageTop, 300);
    EXPECT_EQ(kept.Fonts[2].faceName, "仿宋");
}

TEST(PrintSetup, RecordsDifferInPageValuesWidthsAndFontsButNotInTheKey)
{
    CPrintSetup a;
    CPrintSetup b;
    b.sFieldMode = "9";
    EXPECT_FALSE(a != b);
    // A single width of 0 is not the same as having no widths.
    b.FieldWidths = {0};
    EXPECT_TRUE(a != b);
    b = a;
    b.FormLine = 1;
    EXPECT_TRUE(a != b);
    b = a;
    // A trailing blank makes a different face name here, unlike in key texts, where the engine
    // ignores it.
    b.Fonts[3].faceName = "宋体 ";
    EXPECT_TRUE(a != b);

    EXPECT_EQ(CPrintSetup::SetFieldWidths(b, {}), 0);
    b.FieldWidths = {4};
    // An empty list means nothing to set: the call returns 0 and the existing width 4 stays.
    EXPECT_EQ(CPrintSetup::SetFieldWidths(b, {}), 0);
    EXPECT_EQ(b.FieldWidths, (std::vector<int>{4}));
    // A list with entries replaces the old one whole, and the return value is the number of widths
    // taken.
    EXPECT_EQ(CPrintSetup::SetFieldWidths(b, {8, 9, 10}), 3);
    EXPECT_EQ(b.FieldWidths, (std::vector<int>{8, 9, 10}));
}

TEST(PrintSetup, AFailedSaveLeavesTheStoredSetupWhole)
{
    vo::test::TempDir dir;
    auto db = PageTables(dir);
    CPrintSetup old;
    old.PageLeft = 150;
    old.FieldWidths = {3, 4};
    old.Save(*db, 8, "2");

    // A face name wider than its column fails the last font insert.
    CPrintSetup bad;
    // The column holds 60 characters. By the time the last font fails, the old rows have been
    // replaced in part, so only a rollback can bring them back.
    bad.Fonts[3].faceName = std::string(61, 'x');
    EXPECT_THROW(bad.Save(*db, 8, "2"), vo::db::DbError);
    CPrintSetup r;
    r.Load(*db, 8, "2");
    // Equality covers page values, widths and fonts, so a loss in any of the three tables would
    // show.
    EXPECT_FALSE(r != old);
}

TEST(PrintSetup, DefaultsAreAdjustedByEveryModuleInTurn)
{
    CRootApp app;
    std::vector<std::string> log;
    app.AddModule(std::make_unique<MarginModule>(1, 10, log));
    app.AddModule(std::make_unique<MarginModule>(6, 5, log));

    CPrintSetup s;
    // Neither value survives: ApplyDefaults first resets the record and only then asks the
    // modules. PageLeft becomes 200 + 10 + 5 = 215, PageTop plain 200.
    s.PageLeft = 7;
    s.PageTop = 9;
    s.ApplyDefaults(145, "0");
    EXPECT_EQ(s.PageLeft, 215);
    EXPECT_EQ(s.PageTop, 200);
    // The modules run in the order they were added, and the second starts from the first one's
    // 210.
    EXPECT_EQ(log, (std::vector<std::string>{"1:145/0 left 200", "6:145/0 left 210"}));
}

// The set-ups of many keys read at once are what Load reads of each: the
// first page row and font row of a key, keys the same as the engine
// compares them (case and trailing blanks aside), the widths in column
// order, and a page row without a key text standing for the empty key.
TEST(PrintSetup, TheStoredSetupsOfTemplatesReadAtOnceAreWhatLoadReadsOfEachKey)
{
    vo::test::TempDir dir;
    auto db = PageTables(dir);
    // With true the list also names the key columns, which makes 17 in all, to match the 17 values
    // inserted below.
    const std::string font = CPrintSetup::FontColumnList(true);
    // Adds a page row under any key, even a duplicate or NULL. Save would replace a row of the
    // same key, so the row is saved under the spare template 99 and then moved by an update. The
    // font rows that came with it are deleted, so each test row of VOFONT is placed by hand.
    const auto pageRow = [&](int flag, const char* key, int left) {
        CPrintSetup s;
        s.PageLeft = left;
        s.Save(*db, 99, "");
        db->Execute("UPDATE VOPAGESET SET nFlag=?, sFieldMode=? WHERE nFlag=99", vo::db::kFailOnError,
                    std::vector<vo::db::Value>{static_cast<long long>(flag),
                                               key ? vo::db::Value(std::string(key)) : vo::db::Value()});
        db->Execute("DELETE FROM VOFONT WHERE nFlag=99");
    };
    const auto fontRow = [&](int flag, const char* key, int ord, const char* face) {
        db->Execute("INSERT INTO VOFONT(" + font + ") VALUES(?,?,?,-20,0,0,0,700,1,0,0,134,0,0,0,32,?)",
                    vo::db::kFailOnError,
                    std::vector<vo::db::Value>{static_cast<long long>(flag), std::string(key),
                                               static_cast<long long>(ord), std::string(face)});
    };
    const auto widthRow = [&](int flag, const char* key, int field, int width) {
        db->Execute("INSERT INTO FIELDWIDTH(NFLAG,SFIELDMODE,NFIELD,NWIDTH) VALUES(?,?,?,?)",
                    vo::db::kFailOnError,
                    std::vector<vo::db::Value>{static_cast<long long>(flag), std::string(key),
                                               static_cast<long long>(field), static_cast<long long>(width)});
    };
    pageRow(7, "0", 110);
    pageRow(7, "a", 120);
    pageRow(7, "A ", 130); // the same key: the first row holds
    pageRow(7, nullptr, 140);
    pageRow(8, "1'", 150);
    pageRow(9, "0", 160); // a template not asked for
    fontRow(7, "0", 0, "甲");
    // A second row for the same font slot; the first one, 甲, must hold.
    fontRow(7, "0", 0, "乙");
    fontRow(7, "0", 2, "丙");
    // A record has font slots 0 to 3, so a row with order 7 must be passed over.
    fontRow(7, "0", 7, "丁");
    // Written as "A" but belonging to key "a", as the engine ignores case.
    fontRow(7, "A", 1, "戊");
    fontRow(7, "", 3, "己");
    // Columns 5, 0, 2 are inserted out of order and with gaps. They must be read as 10, 20, 50,
    // sorted by column and closed up.
    widthRow(7, "0", 5, 50);
    widthRow(7, "0", 0, 10);
    widthRow(7, "0", 2, 20);
    widthRow(7, "a ", 0, 30);
    widthRow(7, "", 0, 40);
    widthRow(9, "0", 0, 60);

    // Not in rising order, and template 9 is left out although it has rows.
    const int flags[] = {8, 7};
    const auto stored = CPrintSetup::ReadStored(*db, flags);
    ASSERT_EQ(stored.size(), 2u);
    std::vector<std::string> keys;
    for (const StoredPrintSetup& s : stored.at(7))
        keys.push_back(s.fieldMode);
    // Keys come in the order of their first page rows, in the spelling of that row; "A " adds no
    // entry of its own.
    EXPECT_EQ(keys, (std::vector<std::string>{"0", "a", ""}));
    ASSERT_EQ(stored.at(8).size(), 1u);
    EXPECT_EQ(stored.at(8)[0].fieldMode, "1'");

    // Slots without a font row show the built-in face. For the empty key the margin is the default
    // 200, not the 140 of the row with a NULL key, while its font and width rows do count.
    const struct {
        const char* key;
        int left;
        std::array<const char*, 4> faces;
        std::vector<int> widths;
    } expected[] = {
        {"0", 110, {"甲", "楷体_GB2312", "丙", "楷体_GB2312"}, {10, 20, 50}},
        {"a", 120, {"黑体", "戊", "宋体", "楷体_GB2312"}, {30}},
        {"", 200, {"黑体", "楷体_GB2312", "宋体", "己"}, {40}},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& e = expected[i];
        SCOPED_TRACE(e.key);
        CPrintSetup fromRows, loaded;
        // The same key by both routes: from the rows already read, and straight from the tables.
        fromRows.Load(stored.at(7)[i], 7);
        loaded.Load(*db, 7, e.key);
        EXPECT_TRUE(fromRows == loaded);
        EXPECT_EQ(fromRows.sFieldMode, loaded.sFieldMode);
        EXPECT_EQ(fromRows.PageLeft, e.left);
        for (std::size_t ord = 0; ord < 4; ++ord)
            EXPECT_EQ(fromRows.Fonts[ord].faceName, e.faces[ord]) << ord;
        EXPECT_EQ(fromRows.FieldWidths, e.widths);
    }
    CPrintSetup quoted;
    quoted.Load(stored.at(8)[0], 8);
    EXPECT_EQ(quoted.PageLeft, 150);
    // No templates asked for gives an empty map.
    EXPECT_TRUE(CPrintSetup::ReadStored(*db, {}).empty());

    // Only the keys wanted by their page rows are read on.
    const auto wanted = CPrintSetup::ReadStored(*db, flags, [](int flag, const StoredPrintSetup& s) {
        return flag == 7 && s.hasPage && s.page[8] == 120 && s.widths.empty() && !s.fonts[1];
    });
    ASSERT_EQ(wanted.at(7).size(), 1u);
    EXPECT_EQ(wanted.at(7)[0].fieldMode, "a");
    EXPECT_EQ(wanted.at(7)[0].fonts[1]->faceName, "戊");
    EXPECT_EQ(wanted.at(7)[0].widths, (std::vector<int>{30}));
    // A template that was asked for keeps its entry in the map even when the filter turned down
    // all its keys.
    EXPECT_TRUE(wanted.at(8).empty());

    // Of those, only the keys wanted by their widths have their fonts read.
    const auto byWidths = CPrintSetup::ReadStored(
        *db, flags, [](int flag, const StoredPrintSetup& s) { return flag == 7 && !s.fieldMode.empty(); },
        [](int, const StoredPrintSetup& s) {
            return !s.fonts[0] && s.widths == std::vector<int>{10, 20, 50};
        });
    ASSERT_EQ(byWidths.at(7).size(), 1u);
    EXPECT_EQ(byWidths.at(7)[0].fieldMode, "0");
    EXPECT_EQ(byWidths.at(7)[0].fonts[0]->faceName, "甲");
    EXPECT_EQ(byWidths.at(7)[0].fonts[2]->faceName, "丙");
}

// More keys wanted than one read names are read as a few are.
TEST(PrintSetup, ManyWantedKeysAreReadWhole)
{
    vo::test::TempDir dir;
    auto db = PageTables(dir);
    // The using declarations make the row inserts callable from the test, so rows can be placed
    // without going through Save for each key.
    struct Rows : CPrintSetup {
        using CPrintSetup::InsertFieldWidths;
        using CPrintSetup::InsertFontRow;
        using CPrintSetup::InsertPageRow;
    };
    constexpr int kKeys = 700;
    {
        // One transaction around all the inserts, as a commit for each row would be slow. Without
        // Commit they would be undone when tx goes out of scope.
        vo::db::Transaction tx(*db);
        for (int key = 0; key < kKeys; ++key) {
            Rows s;
            s.PageLeft = 100 + key;
            s.FieldWidths = {key, 2 * key};
            // Margin, widths and font height all derive from the key, so a row given to the wrong
            // key is noticed.
            s.Fonts[1].height = -key;
            s.InsertPageRow(*db, 7, std::to_string(key));
            s.InsertFontRow(*db, 7, std::to_string(key), 1, s.Fonts[1]);
            s.InsertFieldWidths(*db, 7, std::to_string(key));
        }
        tx.Commit();
    }
    const int flags[] = {7};
    // The first filter drops 0, 100 ... 600 and the second 1, 101 ... 601, seven keys each. That
    // leaves 700 - 14 = 686, still far more than a handful, with gaps among them.
    const auto stored = CPrintSetup::ReadStored(
        *db, flags, [](int, const StoredPrintSetup& s) { return std::stoi(s.fieldMode) % 100 != 0; },
        [](int, const StoredPrintSetup& s) { return s.widths.size() == 2 && s.widths[0] % 100 != 1; });
    ASSERT_EQ(stored.at(7).size(), static_cast<std::size_t>(kKeys - 14));
    for (const StoredPrintSetup& s : stored.at(7)) {
        const int key = std::stoi(s.fieldMode);
        ASSERT_EQ(s.page[8], 100 + key) << key;
        ASSERT_EQ(s.widths, (std::vector<int>{key, 2 * key})) << key;
        ASSERT_TRUE(s.fonts[1] && s.fonts[1]->height == -key) << key;
    }
}

// Many records saved at once leave exactly the rows, in the same order, that
// saving each in turn leaves: a key is the same as the engine compares it
// (case and trailing blanks aside), a key saved twice keeps its last record,
// other keys and templates stay; and a failure leaves every row as it was.
TEST(PrintSetup, SavingManyRecordsAtOnceLeavesTheRowsOfSavingEachInTurn)
{
    vo::test::TempDir dir;
    // Builds the same starting rows in a file of the given name, so the two ways of saving begin
    // alike.
    const auto stored = [&](const char* name) {
        auto db = PageTables(dir, name);
        for (int key = 0; key < 30; ++key) {
            CPrintSetup s;
            s.PageLeft = 100 + key;
            s.FieldWidths = {key, 5};
            s.Save(*db, 7, std::to_string(key));
        }
        CPrintSetup other;
        other.PageTop = 111;
        // This row is to be replaced by the record keyed "b", and "x" below by "X"; "y" matches no
        // record and must stay.
        other.Save(*db, 7, "B ");
        other.Save(*db, 8, "x");
        other.Save(*db, 8, "y");
        // A width row with a NULL key matches no record's key. It has to come out the same in both
        // files.
        db->Execute("INSERT INTO FIELDWIDTH(NFLAG,SFIELDMODE,NFIELD,NWIDTH) VALUES(7,NULL,0,9)");
        return db;
    };
    std::vector<KeyedPrintSetup> records;
    for (int key = 0; key < 20; key += 2) {
        KeyedPrintSetup r{7, std::to_string(key), {}};
        r.setup.PageLeft = 300 + key;
        // Key 0 gets no widths, 2 gets two, 4 gets one, 6 none again. A record without widths must
        // still clear the two that were stored.
        r.setup.FieldWidths.assign(static_cast<std::size_t>(key % 3), key);
        records.push_back(r);
    }
    records.push_back({7, "b", {}});
    // records[3] is key 6. A copy of it is appended with 60 in place of 50, so the later record
    // must win.
    records[3].setup.PageRight = 50;
    records.push_back(records[3]);
    records.back().setup.PageRight = 60;
    // A key with no rows yet, so there is nothing to delete before its insert.
    records.push_back({7, "新", {}});
    records.push_back({8, "X", {}});
    records.back().setup.Fonts[1].faceName = "仿宋";

    auto inTurn = stored("turn.ykd");
    for (const KeyedPrintSetup& r : records)
        r.setup.Save(*inTurn, r.nFlag, r.fieldMode);
    auto atOnce = stored("once.ykd");
    CPrintSetup::SaveEach(*atOnce, records);
    // Rows are compared in rowid order, so SaveEach must match not only the content but also the
    // sequence of inserts.
    for (const char* table : {"VOPAGESET", "VOFONT", "FIELDWIDTH"})
        EXPECT_EQ(vo::test::TableRows(*atOnce, table), vo::test::TableRows(*inTurn, table)) << table;
    CPrintSetup read;
    read.Load(*atOnce, 7, "6");
    EXPECT_EQ(read.PageRight, 60);

    // A face name wider than its column fails the last record.
    records.back().setup.Fonts[3].faceName = std::string(61, 'x');
    // Each record now differs from what is stored, so any record left written after the failure
    // would show in the comparison.
    for (KeyedPrintSetup& r : records)
        r.setup.PageBottom = 10;
    EXPECT_THROW(CPrintSetup::SaveEach(*atOnce, records), vo::db::DbError);
    for (const char* table : {"VOPAGESET", "VOFONT", "FIELDWIDTH"})
        EXPECT_EQ(vo::test::TableRows(*atOnce, table), vo::test::TableRows(*inTurn, table)) << table;
}

// More keys than one statement names: every one is replaced, none left twice.
TEST(PrintSetup, SavingThousandsOfRecordsAtOnceReplacesEveryKey)
{
    vo::test::TempDir dir;
    auto db = PageTables(dir);
    constexpr int kKeys = 1100;
    std::vector<KeyedPrintSetup> records(kKeys);
    for (int key = 0; key < kKeys; ++key) {
        records[static_cast<std::size_t>(key)] = {7, std::to_string(key), {}};
        records[static_cast<std::size_t>(key)].setup.FieldWidths = {key};
    }
    // The first call meets empty tables and only inserts; the second has to find and replace all
    // 1100 keys.
    CPrintSetup::SaveEach(*db, records);
    for (KeyedPrintSetup& r : records) {
        r.setup.PageLeft = 300;
        // The widths go from {key} to {key, 1}. Were the old rows left in place, FIELDWIDTH would
        // hold three rows for a key and not two.
        r.setup.FieldWidths.push_back(1);
    }
    CPrintSetup::SaveEach(*db, records);
    EXPECT_EQ(vo::test::Count(*db, "SELECT COUNT(*) FROM VOPAGESET WHERE PageLeft=300"), kKeys);
    EXPECT_EQ(vo::test::Count(*db, "SELECT COUNT(*) FROM VOPAGESET"), kKeys);
    EXPECT_EQ(vo::test::Count(*db, "SELECT COUNT(*) FROM VOFONT"), 4 * kKeys);
    EXPECT_EQ(vo::test::Count(*db, "SELECT COUNT(*) FROM FIELDWIDTH"), 2 * kKeys);
    // The first and last keys, and the two on either side of 1000.
    for (int key : {0, 999, 1000, kKeys - 1}) {
        CPrintSetup r;
        r.Load(*db, 7, std::to_string(key));
        EXPECT_EQ(r.FieldWidths, (std::vector<int>{key, 1})) << key;
    }
}
