/*
 * Checks how a CVoDoc builds its layout, fills and computes its rows, keeps its state items, asks
 * before closing and answers commands. A test sets columns, fields, rows and answers on a TestDoc,
 * which hands them to the base class through its overrides. InitFromModule, BuildStructure and
 * FillRows then run in that order, and the test reads the document's members afterwards. Layouts
 * are stored in the year file by template number and entry, and a stored one wins over the
 * defaults, so a test that opens several column sets in one fixture gives each its own template
 * number or entry.
 */
#include "foundation/caculatechild.h"
#include "foundation/fenbounds.h"
#include "foundation/modulefetch.h"
#include "foundation/strhelp.h"
#include "platform/db/database.h"
#include "platform/fw/commands.h"
#include "platform/fw/message.h"
#include "platform/text/number.h"
#include "sheet/vodoc.h"
#include "tests/sheet/layoutfixture.h"

#include <QDir>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include <map>

using vo::db::Database;

namespace {

// In code, 100 added to the column id means shown: 101 is column 1 shown, 2 is column 2 hidden,
// 100 is shown without an id. fact packs two widths, so 1412 is display width 14 and edit width
// 12. more gives the decimals. text reads name/type/alignment/digits/scale/formula, where a second
// digit of 2 marks a computed column.
CFormulaItem Column(int code, int fact, int less, int more, const std::string& text)
{
    CFormulaItem item;
    item.Set(code, fact, less, more, text);
    return item;
}

// A document whose default layout, answers and rows the test sets.
class TestDoc : public CVoDoc {
public:
    // The database is held by plain pointer, so the fixture that owns it has to outlive the
    // document.
    TestDoc(Database* db, int templateNumber, int entry)
    {
        m_pDatabase = db;
        m_nTemplate = templateNumber;
        m_entry.m_nEntry = entry;
        m_entry.m_sName = "测试单";
        SetAutoDelete(false); // the test owns it
    }

    void DefaultTitle(CFormStruct& layout) override
    {
        // The apostrophe has to survive being written to the database and read back.
        layout.sFna = "测试单'默认";
        layout.nTopNum = 2;
        layout.nOpen = 1;
    }
    void DefaultColumns(CFormStruct& layout) override
    {
        // The columns go in before the base call, so the base method already finds them in the
        // layout.
        layout.m_formulas = columns;
        CVoDoc::DefaultColumns(layout);
    }
    void DefaultHeadFoot(CFormStruct& layout) override { layout.m_headNotes = fields; }
    // Answers 0 to hide a column, 1 to show it and 2 to leave it as the layout has it; column
    // counts from 0. Columns the test did not list are left as they are.
    int ColumnState(CFormStruct&, int column) override
    {
        auto it = states.find(column);
        return it == states.end() ? 2 : it->second;
    }
    int IsReadOnly() override { return readOnly; }
    void LoadRows() override
    {
        for (const CStrArray& r : stored) {
            // Appending through the document adds the row's entry in m_rowStates as well; pushing
            // onto m_rows alone would put the two arrays out of step.
            AppendEmptyRow();
            for (int c = 0; c < r.GetSize(); ++c)
                m_rows.back().SetAt(c, r.GetAt(c));
        }
    }
    // Adds no row, which leaves it to the base class to see that a new document does not stay
    // empty.
    void OnNewDoc() override {}
    // Records the call before answering, so failed saves are counted too. saveAs is 1 for "save
    // as" and 0 for a plain save; a result of 0 means the save failed.
    int SaveData(int saveAs) override
    {
        saves.push_back(saveAs);
        return saveResult;
    }
    int IsChanged(std::string& prompt) override
    {
        // Left empty by default, in which case the document asks its own standard question.
        prompt = changedPrompt;
        return changed;
    }
    void GetHeadFootText(int field, std::string& text, int direction) override
    {
        // Nonzero direction fetches the text for the document, zero hands the document's text
        // back. field is the index in fields, so field 2 reads as "值2".
        if (direction)
            text = "值" + std::to_string(field);
        else
            takenBack.push_back(text);
    }

    CFormulaArray columns;
    CHeadNoteArray fields;
    std::map<int, int> states;
    CRowArray stored;
    int readOnly = 1;
    int saveResult = 1;
    int changed = 0;
    std::string changedPrompt;
    std::vector<int> saves;
    std::vector<std::string> takenBack;
};

// A handler that answers every message with `answer` and keeps the texts.
struct Messages {
    explicit Messages(int answer = vo::fw::msg::IdOk)
        : scope([this, answer](const QString& text, int) {
              texts.push_back(text.toStdString());
              return answer;
          })
    {
    }
    // Declared before scope, so it exists before the handler can write to it and is destroyed
    // after the handler is gone.
    std::vector<std::string> texts;
    vo::fw::ScopedMessageHandler scope;
};

// Members are destroyed in reverse order, so both databases are released before the directory
// declared ahead of them. Documents made in a test body go before either, which their plain
// pointers rely on.
struct VoDocTest : ::testing::Test {
    vo::test::TempDir dir;
    std::unique_ptr<Database> db = vo::test::LayoutYearFile(dir);
    std::unique_ptr<Database> settings = vo::test::SettingsFile(dir);

    std::unique_ptr<TestDoc> Doc(int entry = 0)
    {
        // Nothing is opened yet: the caller sets columns, fields or states first and then calls
        // InitFromModule.
        auto doc = std::make_unique<TestDoc>(db.get(), 300, entry);
        doc->m_pSettings = settings.get();
        return doc;
    }
    // Builds a document over the columns, with the given rows opened.
    std::unique_ptr<TestDoc> Sheet(const CFormulaArray& columns, const CRowArray& rows,
                                   int templateNumber = 300)
    {
        auto doc = Doc();
        // Has to be set before InitFromModule, since the stored layout is looked up by it; with a
        // number already used in the same test, the earlier columns would come back instead of
        // these.
        doc->m_nTemplate = templateNumber;
        doc->columns = columns;
        doc->stored = rows;
        // Has the document treated as an opened one, so that the stored rows are loaded rather
        // than a new sheet begun.
        doc->m_nOpen = 1;
        doc->InitFromModule();
        doc->BuildStructure();
        // Also runs the computed columns and rounds the numeric ones, so the sheet comes back with
        // finished cells.
        doc->FillRows();
        return doc;
    }
};

} // namespace

// The limit is 30 places, a Chinese character taking two. Longer names are cut to 28 places plus
// "...". With 27 letters before "中文" the cut would fall inside 中, so that character goes as a
// whole and 27 letters remain. Fifteen Chinese characters fill exactly 30 and stay; sixteen are
// cut to fourteen. The text passed to SetTitle is not used.
TEST(VoDoc, TitleIsTheEntryNameCutOnACharacterBoundary)
{
    const std::string a30(30, 'a');
    const std::string a27(27, 'a');
    const struct {
        std::string name;
        std::string title;
    } cases[] = {
        {a30, a30},
        {a30 + "b", std::string(28, 'a') + "..."},
        {a27 + "中文", a27 + "..."},
        {"一二三四五六七八九十一二三四五", "一二三四五六七八九十一二三四五"},
        {"一二三四五六七八九十一二三四五六", "一二三四五六七八九十一二三四..."},
    };
    for (const auto& c : cases) {
        CVoDoc doc;
        doc.m_entry.m_sName = c.name;
        doc.SetTitle(QStringLiteral("whatever is passed"));
        EXPECT_EQ(doc.Title().toStdString(), c.title) << c.name;
    }
}

TEST_F(VoDocTest, AMissingLayoutIsBuiltFromTheDefaultsAndStoredForTheNextOpen)
{
    const CFormulaArray columns = {
        Column(101, 1010, 0, 0, "日期/STRING/LEFT/00/0/"),
        Column(2, 800, 0, 0, "隐藏/STRING/LEFT/00/0/"),
        Column(103, 1412, 0, 2, "金额/NUMBER/RIGHT/10/-3/"),
        Column(100, 1412, 0, 2, "公式/NUMBER/RIGHT/12/0/#c2*2"),
        Column(100, 1412, 1, 4, "合计/NUMBER/RIGHT/12/0/@04+@03"),
    };
    auto doc = Doc(3);
    doc->columns = columns;
    doc->InitFromModule();
    doc->BuildStructure();
    // The marker is 0 while the layout comes from the defaults and 1 once it was read from the
    // database.
    EXPECT_EQ(doc->m_entry.m_nMarker, 0);
    // Column 2 is hidden, so it has no data column: the map goes from data column to layout column
    // and skips index 1. The per-layout arrays, such as the edit widths and kinds, still have an
    // entry for it.
    EXPECT_EQ(doc->m_nDataCols, 4);
    EXPECT_EQ(doc->m_dataColumnMap, (std::vector<int>{0, 2, 3, 4}));
    EXPECT_EQ(doc->m_displayWidths, (std::vector<int>{10, 14, 14, 14}));
    EXPECT_EQ(doc->m_editWidths, (std::vector<int>{10, 0, 12, 12, 12}));
    EXPECT_EQ(doc->m_scales[2], -3);
    EXPECT_EQ(doc->m_kinds, (std::vector<int>{0, 0, 0, 2, 2}));
    // "@04" takes column 4's formula as it reads by then, without brackets.
    EXPECT_EQ(doc->m_formulaTexts.GetAt(4), "#c2*2+");
    // One head block per shown column, as high as the column head.
    ASSERT_EQ(doc->m_form.m_topWords.size(), 4u);
    // The numbers are first column, first line, last column and last line. 金额 is the third column
    // of the layout but the second shown, hence 2.
    EXPECT_EQ(doc->m_form.m_topWords[1], (CTopWordItem{2, 1, 2, 2, "金额"}));

    // Stored: the next document reads it instead of the defaults.
    auto again = Doc(3);
    // Different defaults on purpose: if they were used, the four data columns expected below would
    // be one.
    again->columns = {Column(101, 1010, 0, 0, "别的")};
    // A tab put before the stored name has to be gone after reading. The row is found by template
    // number and entry.
    db->Execute("Update VoFormList Set sFna=? Where nFlag=300 And nForm=3", vo::db::kFailOnError,
                std::vector<vo::db::Value>{std::string("\t测试单'默认")});
    again->InitFromModule();
    again->BuildStructure();
    EXPECT_EQ(again->m_form.sFna, "测试单'默认");
    EXPECT_EQ(again->m_entry.m_nMarker, 1);
    EXPECT_EQ(again->m_nDataCols, 4);
    EXPECT_EQ(again->m_form.m_formulas, doc->m_form.m_formulas);
}

TEST_F(VoDocTest, ColumnStatesShowAndHideButLeaveOneColumnShown)
{
    auto doc = Doc();
    doc->columns = {Column(101, 0, 0, 0, "a"), Column(2, 0, 0, 0, "b"), Column(103, 0, 0, 0, "c"),
                    Column(100, 0, 0, 0, "d")};
    // Hiding takes 101 to 1, showing takes 2 to 102, state 2 keeps 103, and the column without an
    // id is not listed and stays 100.
    doc->states = {{0, 0}, {1, 1}, {2, 2}};
    CFormStruct layout;
    layout.m_formulas = doc->columns;
    doc->ApplyColumnStates(layout);
    EXPECT_EQ(layout.m_formulas[0].nType, 1);
    EXPECT_EQ(layout.m_formulas[1].nType, 102);
    EXPECT_EQ(layout.m_formulas[2].nType, 103);
    EXPECT_EQ(layout.m_formulas[3].nType, 100);

    // Every column hidden: the first that is kept or has no id comes back.
    layout.m_formulas = {Column(101, 0, 0, 0, "a"), Column(102, 0, 0, 0, "b"), Column(3, 0, 0, 0, "c")};
    // States and codes leave nothing shown: 101 and 102 are hidden by their states and 3 is hidden
    // already. The first two have state 0 and an id, so the third, which is merely kept, is turned
    // to 103.
    doc->states = {{0, 0}, {1, 0}, {2, 2}};
    doc->ApplyColumnStates(layout);
    EXPECT_EQ(layout.m_formulas[0].nType, 1);
    EXPECT_EQ(layout.m_formulas[1].nType, 2);
    EXPECT_EQ(layout.m_formulas[2].nType, 103);
}

TEST_F(VoDocTest, HeadAndFootRowsHoldTheDocumentsFieldsOnly)
{
    auto doc = Doc();
    doc->columns = {Column(101, 1010, 0, 0, "a")};
    doc->fields.resize(4);
    // The first argument picks head (0) or foot (1), the second the row within it. The third packs
    // widths as for columns, but here the cell takes the upper part: 820 gives 8.
    doc->fields[0].Set(0, 0, 2010, 1, 1, "主体名", "");
    doc->fields[1].Set(0, 0, 1050, 1, 0, "备注", "用户的");
    doc->fields[2].Set(0, 1, 820, 1, 1, "日期", "");
    doc->fields[3].Set(1, 0, 1000, 1, 1, "操作员", "");
    doc->InitFromModule();
    doc->BuildStructure();

    // Field 1 is missing from row 0 because it is the user's own; the index rows hold positions in
    // fields, not running numbers.
    ASSERT_EQ(doc->m_headIndex, (std::vector<std::vector<int>>{{0}, {2}}));
    EXPECT_EQ(doc->m_footIndex, (std::vector<std::vector<int>>{{3}}));
    EXPECT_EQ(doc->m_headFlags, (CStrArray{"0", "0"}));

    doc->UpdateHeadFootFields(1);
    std::string text, type;
    // Starts at -1 so that the 0 expected below can only have been written by the call.
    int width = 0, decimals = -1;
    ASSERT_EQ(doc->GetCell(1, 0, "HEAD", text, type, width, decimals), 1);
    EXPECT_EQ(text, "值2");
    EXPECT_EQ(type, "STRING");
    EXPECT_EQ(width, 8);
    EXPECT_EQ(decimals, 0);
    // Row 0, cell 0 of the foot leads through m_footIndex to field 3, which is 操作员.
    doc->SetCell(0, 0, "FOOT", "李四");
    EXPECT_EQ(doc->GetHeadFootFieldText("操作员", text), 1);
    EXPECT_EQ(text, "李四");
    EXPECT_EQ(doc->GetHeadFootFieldText("备注", text), 0); // the user's own field is no row's
    EXPECT_EQ(text, "");
    // The head row has a single cell, as the user's field was left out of it, so cell 1 does not
    // exist.
    EXPECT_EQ(doc->GetCell(0, 1, "HEAD", text, type, width, decimals), 0);

    // Hands the texts back head first, then foot, including the one changed through SetCell.
    doc->UpdateHeadFootFields(0);
    EXPECT_EQ(doc->takenBack, (std::vector<std::string>{"值0", "值2", "李四"}));
}

TEST_F(VoDocTest, RowsAreAddedRemovedAndMovedWithoutLosingTheLastOne)
{
    auto doc = Sheet({Column(101, 1010, 0, 0, "a"), Column(102, 1010, 0, 0, "b")},
                     {{"1", "x"}, {"2", "y"}, {"3", "z"}});
    // Rows get this many cells beyond the data columns; with none, a new row is exactly two cells
    // long.
    doc->m_nExtraCells = 0;
    // A negative count removes rows from the end. Five from three would leave nothing, so one row
    // stays, emptied and with fresh states.
    doc->AddRowsAtEnd(-5);
    ASSERT_EQ(doc->GetRowCount(), 1);
    EXPECT_EQ(doc->m_rows[0], (CStrArray{"", ""}));
    EXPECT_EQ(doc->m_rowStates, (CStrArray{"00"}));

    auto column = [&] {
        std::string out;
        for (const CStrArray& r : doc->m_rows)
            out += r.GetAt(0).empty() ? "." : r.GetAt(0);
        return out;
    };
    auto fill = [&] {
        // Rows and states are parallel arrays and have to be cleared together.
        doc->m_rows.clear();
        doc->m_rowStates.clear();
        for (const char* t : {"0", "1", "2", "3", "4", "5", "6", "7"}) {
            doc->AppendEmptyRow();
            doc->m_rows.back().SetAt(0, t);
        }
    };
    fill();
    doc->MoveRowBlock(5, 1, 2); // 2 and 3 go, two empty rows come in at 5
    EXPECT_EQ(column(), "01456..7");
    fill();
    doc->MoveRowBlock(7, 1, -2); // two empty rows after 1, the two before 7 go
    EXPECT_EQ(column(), "01..2567");
    // As many empty rows come in as rows go, so the total of eight holds for the states too.
    EXPECT_EQ(doc->m_rowStates.GetSize(), 8);
    fill();
    doc->MoveRowBlock(20, 30, 3); // beyond the rows: nothing moves
    EXPECT_EQ(column(), "01234567");

    // A new document that adds no row still gets one.
    auto fresh = Doc(1);
    // Entry 1 has no stored layout yet, unlike entry 0, which the sheet above has used, so these
    // columns take effect.
    fresh->columns = {Column(101, 1010, 0, 0, "a")};
    fresh->InitFromModule();
    fresh->BuildStructure();
    fresh->FillRows();
    EXPECT_EQ(fresh->GetRowCount(), 1);
}

TEST_F(VoDocTest, ComputedColumnsRunInTheirOrderAndSeeEarlierResults)
{
    // c1 = 2:#c2*2 reads c2, which 1:#c3+1 fills first; c4 sums c1 to c3; c5
    // fails and stays empty while c6 after it still runs.
    auto doc = Sheet(
        {
            Column(100, 1412, 0, 2, "甲/NUMBER/RIGHT/12/0/2:#c2*2 // doubled"),
            Column(100, 1412, 0, 2, "乙/NUMBER/RIGHT/12/0/ 1:#c3+1"),
            Column(101, 1412, 0, 2, "丙/NUMBER/RIGHT/10/0/"),
            Column(100, 1412, 0, 2, "和/NUMBER/RIGHT/12/0/3:#c1:3 /* all three */"),
            Column(100, 1412, 0, 2, "坏/NUMBER/RIGHT/12/0/nosuch(1)"),
            Column(100, 1412, 0, 2, "名/STRING/LEFT/02/0/iif(#c3>5,\"大:小\",#c7)"),
            Column(102, 1010, 0, 0, "文/STRING/LEFT/00/0/"),
        },
        {{"7", "7", "4", "", "9", "", "x"}, {"", "", "1,200", "", "", "", "y"}});
    // From c3 = 4 follow c2 = 4+1 = 5, c1 = 5*2 = 10 and c4 = 10+5+4 = 19. The stored 7s are
    // overwritten, and the 9 in the failing column is emptied rather than kept. As 4 is not above
    // 5, the last formula takes the text of c7.
    EXPECT_EQ(doc->m_rows[0], (CStrArray{"10", "5", "4", "19", "", "x", "x"}));
    // "1,200" is read with its comma as 1200, giving 1201, 2402 and the sum 4803. The colon inside
    // the quoted "大:小" is not taken for a range.
    EXPECT_EQ(doc->m_rows[1], (CStrArray{"2402", "1201", "1200", "4803", "", "大:小", "y"}));
}

// A fetch function toobig() whose sum is past the bound of amounts, refused
// as the modules refuse one.
struct SumPastTheBoundFetch : IModuleFetch {
    SumPastTheBoundFetch() { SetModuleFetch(this); }
    ~SumPastTheBoundFetch() override { SetModuleFetch(previous); }
    int EvalFetchFunction(CCaculateChild& calc, const std::string& name, const std::string&, std::string&,
                          int&) override
    {
        // Answering 0 means the name is not known here, which is how nosuch(1) ends up as an
        // ordinary failure; -1 means the function was found and failed.
        if (name != "toobig")
            return 0;
        calc.SetError(kCalcSumOutOfBounds);
        return -1;
    }
    // Initialised before the constructor body runs, so it holds the fetch module that was set
    // before this one, and the destructor can put that back.
    IModuleFetch* previous = GetModuleFetch();
};

TEST_F(VoDocTest, AFormulaThatReadsASumSentenceShowsItAndOneThatDoesNotItsFigure)
{
    const std::string s = kSumOutOfBounds;
    // Has to be in place before the sheets are made, since Sheet already computes the formulas.
    SumPastTheBoundFetch fetch;
    // Over three rows of 甲, 乙 and the text 文: the sentence in 甲, the
    // sentence in 文, no sentence.
    const struct {
        const char* column; // type and formula of the computed column
        std::string shown[3];
    } cases[] = {
        {"NUMBER/RIGHT/12/0/#c1*2", {s, "10", "10"}},
        {"NUMBER/RIGHT/12/0/#c1+#c2", {s, "8", "8"}},
        {"NUMBER/RIGHT/12/0/#c1:2", {s, "8", "8"}},
        {"NUMBER/RIGHT/12/0/abs(#c1-#c2*3)", {s, "4", "4"}},
        {"NUMBER/RIGHT/12/0/iif(#c1>0,1,2)", {s, "1", "1"}},
        {"STRING/LEFT/02/0/#c1", {s, "5", "5"}},
        {"NUMBER/RIGHT/12/0/toobig()", {s, s, s}},
        // Formulas that do not read the sentence.
        {"NUMBER/RIGHT/12/0/#c2*2", {"6", "6", "6"}},
        {"NUMBER/RIGHT/12/0/iif(#c2>0,#c2,#c1)", {"3", "3", "3"}},
        {"NUMBER/RIGHT/12/0/nosuch(1)", {"", "", ""}},
        // The text column: other text reads as text, the sentence does not.
        {"NUMBER/RIGHT/12/0/#c3*2", {"", s, ""}},
        {"NUMBER/RIGHT/12/0/len(#c3)", {"3", s, "3"}},
        {"STRING/LEFT/02/0/#c3", {"abc", s, "abc"}},
    };
    // Counted up for each case, as the layout stored by one case would otherwise be used for the
    // next and its formula never tried.
    int templateNumber = 400;
    for (const auto& c : cases) {
        // 抄 reads the computed column: the sentence where that shows it.
        auto doc = Sheet({Column(101, 1412, 0, 2, "甲/NUMBER/RIGHT/10/0/"),
                          Column(102, 1412, 0, 2, "乙/NUMBER/RIGHT/10/0/"),
                          Column(103, 1010, 0, 0, "文/STRING/LEFT/00/0/"),
                          Column(100, 1412, 0, 2, std::string("算/") + c.column),
                          Column(104, 1010, 0, 0, "抄/STRING/LEFT/02/0/#c4")},
                         {{s, "3", "abc", "", ""}, {"5", "3", s, "", ""}, {"5", "3", "abc", "", ""}},
                         ++templateNumber);
        for (int r = 0; r < 3; ++r) {
            EXPECT_EQ(doc->m_rows[r].GetAt(3), c.shown[r]) << c.column << " row " << r;
            // Compares two yes-or-no answers: the copying column shows the sentence exactly when
            // the computed column does.
            EXPECT_EQ(doc->m_rows[r].GetAt(4) == s, c.shown[r] == s) << c.column << " row " << r;
        }
    }
}

TEST(VoDoc, ColumnRangesExpandOnlyAfterAColumnReference)
{
    // The brackets keep a following operator on the whole sum, as in (#c2)*10. A range that runs
    // backwards, #c3:1, shrinks to its end column. Quoted text, a colon with no number after it
    // and a colon after anything but a column reference stay as they are.
    const struct {
        const char* text;
        const char* expanded;
    } cases[] = {
        {"#c1:3", "(#c1+#c2+#c3)"},
        {"#c3:1", "(#c1)"},
        {"#c2:2*10", "(#c2)*10"},
        {"#c1:2+#c4:5", "(#c1+#c2)+(#c4+#c5)"},
        {"iif(#c1>0,\"a:b\",\"c\")", "iif(#c1>0,\"a:b\",\"c\")"},
        {"#c2:", "#c2:"},
        {"ab:3", "ab:3"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CVoDoc::BuildFormulaText(c.text), c.expanded) << c.text;
}

TEST_F(VoDocTest, NothingIsCompiledWithoutRowsComputedColumnsOrValidFormulas)
{
    Messages messages;
    auto plain = Sheet({Column(101, 1412, 0, 2, "a/NUMBER/RIGHT/10/0/")}, {{"1"}});
    CCaculateChild calc;
    std::vector<int> targets;
    CStrArray formulas;
    EXPECT_EQ(plain->CompileFormulas(calc, targets, formulas), 0);

    // Its own template number, because 300 now has a stored layout without a computed column.
    auto computed = Sheet({Column(101, 1412, 0, 2, "a/NUMBER/RIGHT/10/0/"),
                           Column(100, 1412, 0, 2, "b/NUMBER/RIGHT/12/0/#c1+1")},
                          {{"1", ""}}, 301);
    // The formula is valid here; only the lack of rows makes the result 0.
    computed->m_rows.clear();
    EXPECT_EQ(computed->CompileFormulas(calc, targets, formulas), 0);
    EXPECT_TRUE(messages.texts.empty());

    auto broken = Sheet({Column(101, 1412, 0, 2, "a/NUMBER/RIGHT/10/0/"),
                         Column(100, 1010, 0, 0, "b/STRING/LEFT/02/0/\"abc+#c1 // unpaired")},
                        {{"1", "keep"}}, 302);
    // An unpaired quote is refused before anything runs, so the stored cell is kept, whereas a
    // formula that fails while running empties its cell.
    EXPECT_EQ(broken->m_rows[0].GetAt(1), "keep");
    // Reported once, with the formula quoted just as it stands in the layout.
    EXPECT_EQ(messages.texts, (std::vector<std::string>{"栏公式：“\"abc+#c1 // unpaired”出错！"}));
}

TEST_F(VoDocTest, NumericColumnsAreScaledAndRoundedButTextColumnsNever)
{
    auto doc = Sheet({Column(101, 1412, 0, 2, "千元/NUMBER/RIGHT/10/-3/"),
                      Column(102, 1412, 0, 2, "原数/NUMBER/RIGHT/10/0/"),
                      Column(103, 1412, 0, 0, "百倍/NUMBER/RIGHT/10/2/"),
                      Column(104, 1412, 0, 2, "文字/STRING/LEFT/00/-3/")},
                     {{"1,234.5", "1234567.891", "0.125", "1,234.5"}, {"abc", "-2.675", "", "x"}});
    // Scale -3 divides by a thousand: 1234.5 becomes 1.2345 and shows as 1.23. Scale 2 multiplies
    // by a hundred: 0.125 becomes 12.5 and rounds up to 13 at no decimals. The STRING column has a
    // scale too but keeps its text, comma included.
    EXPECT_EQ(doc->m_rows[0], (CStrArray{"1.23", "1234567.89", "13", "1,234.5"}));
    // Text without a number empties a numeric cell. As a double, -2.675 lies slightly nearer zero
    // than written, yet it has to round to -2.68 as the decimal text suggests.
    EXPECT_EQ(doc->m_rows[1], (CStrArray{"", "-2.68", "", "x"}));
}

TEST_F(VoDocTest, PlainDecimalsShowAsTheGeneralFormattingShowsTheirValue)
{
    // Each text as the general path shows it: read, rounded to two decimals,
    // trailing zeros dropped, nought empty.
    const std::vector<std::string> texts = {"1234.50", "-0.00", "0.5",  "-0.05", "007",   "0",   "12.345", "-12.30",
                                            "999999999999999", "1234567890123.456", "-", "1.", ".5", "1e3", "12abc",
                                            "1,234.10", "100", "-100.00"};
    CRowArray rows;
    for (const std::string& t : texts)
        rows.push_back(CStrArray{t});
    auto doc = Sheet({Column(102, 1412, 0, 2, "原数/NUMBER/RIGHT/10/0/")}, rows);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // Commas are taken out before reading, or "1,234.10" would end at its first comma, and out
        // of the expected text too, since cells hold numbers without grouping.
        const double value = vo::text::LeadingDouble(RemoveChars(texts[i], ","));
        EXPECT_EQ(doc->m_rows[i].GetAt(0), RemoveChars(FormatNumber(value, 0, 0, 2), ",")) << texts[i];
    }
    // Fixed results beside the comparison, which alone would still pass if both ways went wrong
    // alike. Zeros are dropped only after the point: "-100.00" becomes "-100".
    EXPECT_EQ(doc->m_rows[0].GetAt(0), "1234.5");
    EXPECT_EQ(doc->m_rows[1].GetAt(0), "");
    EXPECT_EQ(doc->m_rows[7].GetAt(0), "-12.3");
    EXPECT_EQ(doc->m_rows[17].GetAt(0), "-100");
}

TEST_F(VoDocTest, StateItemsOfAnEntryAreKeptInTheSettingsDatabase)
{
    auto doc = Doc(2);
    doc->InitFromModule();
    EXPECT_TRUE(doc->StateItems().empty());
    doc->SetStateItem(0, "O'Brien");
    // Setting item 2 stretches the list to three, with item 1 empty in between. Reading item 9
    // below gives an empty text and does not lengthen it, as the count of stored rows shows.
    doc->SetStateItem(2, "一月 至 三月");
    EXPECT_EQ(doc->GetStateItem(1), "");
    EXPECT_EQ(doc->GetStateItem(9), "");
    doc->OnCloseDocument();
    doc->SetStateItem(0, "第二次");
    doc->OnCloseDocument(); // replaces, never adds
    // One row per item, the empty one included, keyed by template number and entry.
    EXPECT_EQ(
        vo::test::Count(*settings, "SELECT Count(*) FROM SysCsTab WHERE Cs=9000 AND CsN=300 AND CsNa='2'"),
        3);

    CStrArray shared;
    auto next = Doc(2);
    // Set before InitFromModule, which then reads the stored items into the caller's array. That
    // array is declared ahead of the document so that it outlives it.
    next->SetStateItems(&shared);
    next->InitFromModule();
    EXPECT_EQ(shared, (CStrArray{"第二次", "", "一月 至 三月"}));
    auto otherEntry = Doc(5);
    otherEntry->InitFromModule();
    EXPECT_TRUE(otherEntry->StateItems().empty());

    // A document that never read its items leaves the stored ones alone.
    auto unbound = Doc(2);
    unbound->OnCloseDocument();
    EXPECT_EQ(vo::test::Count(*settings, "SELECT Count(*) FROM SysCsTab WHERE Cs=9000"), 3);
    // The spaces around the number make the search match 300 as a whole and not as part of a
    // longer number.
    EXPECT_NE(CVoDoc::OpeningTemplates().find(" 300 "), std::string::npos);
}

TEST_F(VoDocTest, ClosingAChangedDocumentAsksAndSavesOnlyWhenTold)
{
    namespace msg = vo::fw::msg;
    auto doc = Doc();
    doc->changed = 1;
    {
        Messages m(msg::IdYes);
        EXPECT_TRUE(doc->SaveModified()); // read-only: closes without a word
        EXPECT_TRUE(m.texts.empty());
    }
    doc->readOnly = 0;
    // Has the document take up the changed answer of IsReadOnly; closing asks a question only when
    // it is not read-only.
    doc->UpdateReadOnly();
    doc->SetModified();
    EXPECT_TRUE(doc->HasPendingEdit());
    {
        Messages m(msg::IdCancel);
        EXPECT_FALSE(doc->SaveModified());
        EXPECT_EQ(m.texts, (std::vector<std::string>{"当前文档已发生了变化，存盘吗？"}));
    }
    {
        Messages m(msg::IdNo);
        // "No" lets the document close without saving but leaves it modified, so the next attempt
        // asks again.
        EXPECT_TRUE(doc->SaveModified());
    }
    EXPECT_TRUE(doc->saves.empty());
    doc->saveResult = 0;
    doc->changedPrompt = "凭证已改，存盘吗？";
    {
        Messages m(msg::IdYes);
        EXPECT_FALSE(doc->SaveModified()); // a failed save keeps it open and modified
        EXPECT_EQ(m.texts.back(), "凭证已改，存盘吗？");
        EXPECT_TRUE(doc->IsModified());
    }
    doc->saveResult = 1;
    {
        Messages m(msg::IdYes);
        EXPECT_TRUE(doc->SaveModified());
    }
    // Two plain saves, the failed one and the good one; the answers Cancel and No never reached
    // SaveData.
    EXPECT_EQ(doc->saves, (std::vector<int>{0, 0}));
    EXPECT_FALSE(doc->IsModified());
    doc->changed = 0;
    EXPECT_TRUE(doc->SaveModified());
}

TEST_F(VoDocTest, ColumnLookupsCompareCodesModuloAHundred)
{
    auto doc = Sheet({Column(101, 1010, 0, 0, "a"), Column(2, 1010, 0, 0, "b"), Column(103, 1010, 0, 0, "c"),
                      Column(104, 1010, 0, 0, "d"), Column(105, 1010, 0, 0, "e")},
                     {{"", "", "", ""}});
    // Data columns leave out the hidden b, so d, the fourth in the layout, is number 2. FindColumn
    // counts hidden columns as well and finds b at 1.
    EXPECT_EQ(doc->FindDataColumn(4), 2);
    EXPECT_EQ(doc->FindDataColumn(2), -1);
    EXPECT_EQ(doc->FindColumn(102), 1);
    int first = 0;
    std::vector<int> found;
    // The codes may come in any order but have to be neighbours among the shown columns. c and d
    // are, from data column 1 on, and found lists them in column order, written as they were
    // passed.
    EXPECT_TRUE(doc->FindColumnGroup(doc->m_form, first, found, {104, 3}));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(found, (std::vector<int>{3, 104}));
    // a and d both exist, but c stands between them.
    EXPECT_FALSE(doc->FindColumnGroup(doc->m_form, first, found, {1, 4}));
    EXPECT_EQ(first, 0);
    EXPECT_TRUE(doc->FindColumnGroup(doc->m_form, first, found, {2}));
    // A group made up of hidden columns is found, yet has no data column to start at.
    EXPECT_EQ(first, -1);
    EXPECT_FALSE(doc->FindColumnGroup(doc->m_form, first, found, {}));

    CFormStruct layout = doc->m_form;
    layout.m_topWords.clear();
    doc->AddColumnHeadBlocks(layout, {5, 2, 1});
    EXPECT_EQ(layout.m_topWords, (CTopWordArray{{4, 1, 4, 2, "e"}, {1, 1, 1, 2, "a"}}));

    doc->m_nExtraCells = 2;
    doc->AddRowsAtEnd(2);
    EXPECT_FALSE(doc->AnyRowMarked());
    // Four data columns and two extra cells make the last cell number 5, and a "2" there marks the
    // row.
    doc->m_rows[2].SetAt(5, "2");
    EXPECT_TRUE(doc->AnyRowMarked());
}

TEST_F(VoDocTest, CellsOfTheBodyCarryTheirColumnsTypeWidthAndDecimals)
{
    auto doc = Sheet(
        {Column(101, 1010, 0, 0, "a/STRING/LEFT/00/0/"), Column(102, 1412, 1, 3, "b/NUMBER/RIGHT/10/0/")},
        {{"x", "1.5"}});
    std::string text, type;
    int width = 0, decimals = 0;
    ASSERT_EQ(doc->GetCell(0, 1, "TEXT", text, type, width, decimals), 1);
    EXPECT_EQ(text, "1.5");
    EXPECT_EQ(type, "NUMBER");
    // From the lower part of 1412, with the decimals below taken from the column's more value.
    EXPECT_EQ(width, 12);
    EXPECT_EQ(decimals, 3);
    doc->SetCell(0, 0, "TEXT", "y'z");
    doc->GetCell(0, 0, "TEXT", text, type, width, decimals);
    EXPECT_EQ(text, "y'z");
    EXPECT_EQ(doc->GetCell(1, 0, "TEXT", text, type, width, decimals), 0);
    EXPECT_EQ(doc->GetCell(0, 2, "TEXT", text, type, width, decimals), 0);

    vo::fw::CommandState save(vo::fw::cmd::FileSave);
    // The return value tells that the document handles the command; whether it may be used is kept
    // in the state.
    ASSERT_TRUE(doc->UpdateCommand(save));
    EXPECT_FALSE(save.IsEnabled()); // read-only
    doc->readOnly = 0;
    doc->UpdateReadOnly();
    vo::fw::CommandState saveAs(vo::fw::cmd::FileSaveAs);
    doc->UpdateCommand(saveAs);
    EXPECT_TRUE(saveAs.IsEnabled());
    doc->SetModified();
    EXPECT_TRUE(doc->RunCommand(vo::fw::cmd::FileSaveAs));
    EXPECT_TRUE(doc->RunCommand(vo::fw::cmd::FileSave));
    // "Save as" passes 1 and a plain save 0, in the order run.
    EXPECT_EQ(doc->saves, (std::vector<int>{1, 0}));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_TRUE(doc->IsCommandEnabled(43405));
    // This command depends on the height of the column head: available at the 2 lines set in
    // DefaultTitle, not at 0.
    doc->m_form.nTopNum = 0;
    EXPECT_FALSE(doc->IsCommandEnabled(43405));
}

TEST_F(VoDocTest, TheDefaultTextFileIsNamedByTheTitleInTheDocumentsFolder)
{
    auto doc = Doc();
    // Path characters of the title never lead out of the folder.
    vo::test::TempDir config;
    const std::filesystem::path documents = config.path() / "文档";
    std::filesystem::create_directory(documents);
    {
        // The inner block closes the stream, so the text is on disk before the folder is looked
        // up.
        std::ofstream dirs(config.file("user-dirs.dirs"));
        dirs << "XDG_DOCUMENTS_DIR=\"" << documents.string() << "\"\n";
    }
    // The environment belongs to the whole process, so the variable is changed just around the
    // call and its value kept for afterwards.
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(config.path().string()));
    doc->m_form.sFna = "../明细/账\\一";
    std::string file;
    doc->DefaultTextFileName(file);
    qputenv("XDG_CONFIG_HOME", savedConfig);
    // Slashes and the backslash each turn into "_", while the dots stay: without a separator after
    // them, ".." is only part of a file name.
    EXPECT_EQ(file, (documents / ".._明细_账_一.TXT").string());
}
