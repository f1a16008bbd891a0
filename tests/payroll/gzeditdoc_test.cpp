// The pay sheet (templates 145 and 146) on a small year: column formulas
// made ready and computed in their order, rows loaded by employee and item,
// and the month's values replaced in one transaction.

#include "foundation/caculatechild.h"
#include "payroll/gzeditdoc.h"
#include "payroll/gzformula.h"
#include "tests/ledger/book_docs.h"
#include "tests/payroll/payroll_fixture.h"

#include "testutil.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

namespace {

TEST(ColumnFormula, IsMadeReadyWithItsOrderAndRangesExpanded)
{
    struct Case {
        const char* formula;
        const char* ready;
        int order;
    };
    const Case cases[] = {
        {"#c01:03", "(#c1+#c2+#c3)", 0},
        {"#c5:3", "(#c3)", 0},
        {"#s2:4", "(#s2+#s3+#s4)", 0},
        {"2:#c1*0.1", "#c1*0.1", 2},
        {"#c1:2+#s3:4", "(#c1+#c2)+(#s3+#s4)", 0},
        // Each pass stops at the first ":" that follows no reference of its kind.
        {"#s3:4+#c1:2", "(#s3+#s4)+#c1:2", 0},
        {"#c1/*note*/+#c2{note}", "#c1+#c2", 0},
        {"12:#s05*#c09", "#s5*#c9", 12},
    };
    for (const Case& c : cases) {
        CCaculateChild calc;
        std::string text = c.formula;
        int order = -1;
        ASSERT_TRUE(gz::PrepareColumnFormula(calc, text, order, 12)) << c.formula;
        EXPECT_EQ(text, c.ready) << c.formula;
        EXPECT_EQ(order, c.order) << c.formula;
    }
    CCaculateChild calc;
    std::string unpaired = "\"abc /* x */";
    int order = 0;
    EXPECT_FALSE(gz::PrepareColumnFormula(calc, unpaired, order, 12));
    // A range reaches at most the format's last item; a longer one is an
    // error of the formula, never written out item by item.
    for (const char* longer : {"#c1:999999", "#c1:13", "#s1:13", "#c1:2+#s12:99999999999999999999", "#c1:0013"}) {
        std::string text = longer;
        EXPECT_FALSE(gz::PrepareColumnFormula(calc, text, order, 12)) << longer;
        EXPECT_LT(text.size(), 200u) << longer;
    }
    std::string full = "#c1:12";
    ASSERT_TRUE(gz::PrepareColumnFormula(calc, full, order, 12));
    EXPECT_EQ(full, "(#c1+#c2+#c3+#c4+#c5+#c6+#c7+#c8+#c9+#c10+#c11+#c12)");
}

TEST(ColumnFormula, EveryKeptFuzzInputIsMadeReadyOrRefusedWithinItsBound)
{
    // As the fuzz target reads them: the first byte the format's last item.
    std::size_t inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(vo::test::FuzzInputs("pay_formula"))) {
        const std::string bytes = vo::test::ReadFuzzInput("pay_formula", entry.path().filename().string());
        if (bytes.empty())
            continue;
        ++inputs;
        std::string text = bytes.substr(1);
        CCaculateChild calc;
        int order = 0;
        gz::PrepareColumnFormula(calc, text, order, static_cast<unsigned char>(bytes[0]) % 100);
        EXPECT_LE(text.size(), 100 * bytes.size() + 16) << entry.path();
    }
    EXPECT_GE(inputs, 3u);
}

class TestEditDoc : public booktest::OpenedDoc<CGzEditDoc> {
public:
    TestEditDoc(vo::db::Database* db, CStrArray& params, int templateNumber, bool hideCode)
        : OpenedDoc(db, params, 6, templateNumber, CDocEntry(0, "工资表编辑(一)", "按部门编辑工资表", 1, "0604", 605)),
          m_hideCode(hideCode)
    {
    }
    int ColumnState(CFormStruct& layout, int column) override
    {
        if (m_hideCode && layout.m_formulas.at(static_cast<std::size_t>(column)).nType % 100 == kCode)
            return 0;
        return CGzEditDoc::ColumnState(layout, column);
    }
    std::string& At(int row, int item) { return m_rows.at(static_cast<std::size_t>(row))[FindDataColumn(item)]; }
    bool m_hideCode;
};

class PaySheet : public ::testing::Test {
protected:
    PaySheet()
    {
        f.Fmt("1", "月薪");
        f.Item("1", "01", "基本工资");
        f.Item("1", "02", "奖金");
        f.Item("1", "03", "应发");
        f.Item("1", "04", "备注", "0", 1);
        f.Item("1", "05", "部门", "0", 1);
        f.Item("1", "06", "占比");
        f.Item("1", "07", "抄录", "0", 1);
        f.Run("Update GzCol Set FLA='1:#c1+#c2' Where KNO='03'");
        f.Run("Update GzCol Set FLA='#c1*0.1 // ten per cent' Where KNO='02'");
        f.Run("Update GzCol Set FLA='#dw' Where KNO='05'");
        f.Run("Update GzCol Set FLA='#c1/#s1*100' Where KNO='06'");
        f.Run("Update GzCol Set FLA='#c4' Where KNO='07'");
        f.Dept("01", "财务部");
        f.Dept("02", "销售部");
        f.Man("03", "0001", "01", "1", "张三");
        f.Man("03", "0002", "02", "1", "李四");
        f.Val("03", "0001", "01", "1", "01", 1000);
        f.Val("03", "0002", "02", "1", "01", 3000);
        f.Val("03", "0002", "02", "1", "01", 1234.5); // the later one shows
        f.Val("03", "0001", "01", "1", "04", 0, "旧");
        previous = CGzEditDoc::SetParamDialog([this](CGzEditDoc& doc, bool) {
            doc.m_month = "03";
            doc.m_format = "1";
            doc.m_depts = depts;
            return true;
        });
    }
    ~PaySheet() override { CGzEditDoc::SetParamDialog(previous); }

    std::unique_ptr<TestEditDoc> Open(int templateNumber = 145, bool hideCode = false)
    {
        auto doc = std::make_unique<TestEditDoc>(f.db.get(), params, templateNumber, hideCode);
        EXPECT_TRUE(doc->Open());
        return doc;
    }
    std::vector<std::string> Stored()
    {
        return f.Rows("Select KNO,COL,My,Sy From GzVal Where TT='03' Order By KNO,COL");
    }

    paytest::PayrollFile f;
    CStrArray params;
    CGzEditDoc::ParamDialog previous;
    std::vector<std::string> depts{"01", "02"};
};

} // namespace

TEST_F(PaySheet, LoadsEveryEmployeeOfTheDepartmentsWithHisValues)
{
    auto doc = Open();
    ASSERT_EQ(doc->GetRowCount(), 2);
    EXPECT_EQ(doc->At(0, CGzEditDoc::kCode), "0001");
    EXPECT_EQ(doc->RowName(0), "张三");
    EXPECT_EQ(doc->RowDept(1), "02");
    EXPECT_EQ(doc->At(0, 1), "1000");
    EXPECT_EQ(doc->At(1, 1), "1234.5");
    EXPECT_EQ(doc->At(0, 4), "旧");
    EXPECT_EQ(doc->m_entry.m_nEntry, 1);
    EXPECT_EQ(params, (CStrArray{"03", "1", "01", "02"}));
    std::string text;
    EXPECT_TRUE(doc->FieldText("工资时间", text));
    EXPECT_EQ(text, "2024年03月");
    // Several departments leave the department name empty.
    EXPECT_TRUE(doc->FieldText("部门", text));
    EXPECT_EQ(text, "");
    doc->DefaultTextFileName(text);
    EXPECT_TRUE(text.ends_with("/_03月.TXT")) << text;
}

TEST_F(PaySheet, FormulasRunInTheirOrderOverTheTotalsFromBeforeTheRun)
{
    auto doc = Open();
    doc->At(1, 4) = "他说\"好\"+gzb(01,1)";
    ASSERT_TRUE(doc->RunColumnFormulas());
    // 02 first (no order), then 03 (order 1) sees the new bonus.
    EXPECT_EQ(doc->At(0, 2), "100");
    EXPECT_EQ(doc->At(0, 3), "1100");
    EXPECT_EQ(doc->At(1, 3), "1357.95");
    // A result that reads as a number is written as one, in a text item too.
    EXPECT_EQ(doc->At(1, 5), "2");
    EXPECT_EQ(doc->At(0, 6), "44.75");
    // A text cell reaches the formulas as it stands.
    EXPECT_EQ(doc->At(1, 7), "他说\"好\"+gzb(01,1)");
    EXPECT_TRUE(f.messages.empty());
}

TEST_F(PaySheet, AnItemWithoutAColumnOrAFailingFormulaStopsTheRun)
{
    f.Run("Update GzCol Set FLA='nosuch(#c1)' Where KNO='06'");
    auto doc = Open();
    EXPECT_FALSE(doc->RunColumnFormulas());
    ASSERT_EQ(f.messages.size(), 1u);
    // The rows before the failing formula keep what was computed.
    EXPECT_EQ(doc->At(0, 2), "100");
    f.messages.clear();
    f.Item("1", "08", "新项目");
    EXPECT_FALSE(doc->RunColumnFormulas());
    EXPECT_EQ(f.messages, (std::vector<std::string>{"当前工资表的栏不完整，不能生成计算栏！"}));
}

TEST_F(PaySheet, SavingReplacesTheMonthsValuesOfTheShownItems)
{
    f.Val("03", "0009", "03", "1", "01", 77); // another department stays
    auto doc = Open();
    doc->At(0, 4) = "";                                  // cleared: the stored text goes
    doc->At(1, 4) = "一二三四五六七八九十一二三四五六七八九十一"; // 42 bytes
    doc->At(1, 1) = "0.0001";                            // too small to keep
    EXPECT_EQ(doc->SaveData(0), 1);
    // 40 bytes of the long text stay, and its copy by formula.
    const std::string kept = "一二三四五六七八九十一二三四五六七八九十";
    EXPECT_EQ(Stored(), (std::vector<std::string>{"0001|01|1000|", "0001|02|100|", "0001|03|1100|", "0001|05|0|1",
                                                  "0001|06|100|", "0002|04|0|" + kept, "0002|05|0|2",
                                                  "0002|07|0|" + kept, "0009|01|77|"}));
}

TEST_F(PaySheet, AFailedSaveLeavesTheStoredMonthAsItWas)
{
    f.Run("Delete From GzVal Where KNO='0002' And My=3000");
    f.Run("Create Unique Index GzValOne On GzVal(TT,KNO,COL)");
    const auto before = Stored();
    auto doc = Open();
    // Two rows under one code: the second insert is refused after the deletes ran.
    doc->At(1, CGzEditDoc::kCode) = "0001";
    EXPECT_EQ(doc->SaveData(0), 0);
    EXPECT_EQ(Stored(), before);
    ASSERT_EQ(f.messages.size(), 1u);

    f.messages.clear();
    // Without a code column no value is loaded either: a share of a zero total would fail.
    f.Run("Update GzCol Set FLA='' Where KNO='06'");
    auto hidden = Open(145, true);
    EXPECT_EQ(hidden->SaveData(0), 0);
    EXPECT_EQ(f.messages, (std::vector<std::string>{"当前工资表没有代码栏，不能存盘！"}));
    EXPECT_EQ(Stored(), before);
}

TEST_F(PaySheet, AQuerySheetNeitherComputesNorSaves)
{
    const auto before = Stored();
    auto doc = Open(146);
    EXPECT_TRUE(doc->ReadOnly());
    EXPECT_FALSE(doc->RunColumnFormulas());
    EXPECT_EQ(doc->SaveData(0), 1);
    EXPECT_EQ(f.messages, (std::vector<std::string>{"该文档是只读的，不能存盘！"}));
    EXPECT_EQ(Stored(), before);
}

TEST(ColumnFormula, ANameThatIsNoColumnReferenceIsFound)
{
    struct Case {
        const char* formula;
        const char* stray; // "" for none
    };
    const Case cases[] = {
        {"基本工资+奖金", "基本工资"},
        {"#c1+奖金", "奖金"},
        {"#c1+#c2*0.1-#s3", ""},
        {"#c1:3+#s2:4", ""},
        {"iif(#c1>5000,(#c1-5000)*0.1,0)", ""},
        {"\"#dw\"+#dw+#y+#n", ""},
        {"gzb(01,奖金)+1", ""}, // a call's arguments are the function's
        {"(#c1+x)", "x"},
        {"#c1*3a", "3a"},
        {"#x+1", "#x"},
        {"2:#c1", "2:#c1"}, // the order prefix is taken before the check
    };
    for (const Case& c : cases)
        EXPECT_EQ(gz::StrayName(c.formula), c.stray) << c.formula;
    std::string refusal;
    EXPECT_TRUE(gz::CheckItemFormula("应发合计", "2:#c01:03 // 合计", refusal)) << refusal;
    EXPECT_FALSE(gz::CheckItemFormula("应发合计", "基本工资+奖金", refusal));
    EXPECT_EQ(refusal, "工资项目“应发合计”的栏公式：“基本工资+奖金”出错！\n"
                       "“基本工资”不是栏目引用：栏目写作#c加序号（如#c1+#c2），栏目合计写作#s加序号。");
    EXPECT_FALSE(gz::CheckItemFormula("应发合计", "\"#c1 /* x */", refusal));
    EXPECT_EQ(refusal, "工资项目“应发合计”的栏公式：“\"#c1 /* x */”出错！");
}

TEST_F(PaySheet, AFormulaNamingItemsOrGivingTextToAnAmountColumnChangesNoCell)
{
    struct Case {
        const char* formula;
        const char* message;
    };
    const Case cases[] = {
        {"基本工资+奖金", "工资项目“应发”的栏公式：“基本工资+奖金”出错！\n"
                          "“基本工资”不是栏目引用：栏目写作#c加序号（如#c1+#c2），栏目合计写作#s加序号。"},
        {"\"合计\"+#c1", "工资项目“应发”的栏公式：“\"合计\"+#c1”出错！\n"
                         "员工0001 张三的计算结果“合计1000”不是数值，金额栏不填文字。"},
    };
    for (const Case& c : cases) {
        f.Run("Update GzCol Set FLA=? Where KNO='03'", {c.formula});
        auto doc = Open();
        f.messages.clear();
        EXPECT_FALSE(doc->RunColumnFormulas()) << c.formula;
        EXPECT_EQ(f.messages, std::vector<std::string>{c.message});
        EXPECT_EQ(doc->At(0, 3), "") << c.formula;
        EXPECT_EQ(doc->At(1, 3), "") << c.formula;
    }
}

TEST_F(PaySheet, NoFigureBeyondTheBoundOfAmountsEntersAnAmountColumn)
{
    const std::string bound = "金额超出范围（绝对值须小于10,000,000,000,000.00）！";
    auto doc = Open();
    const int basic = doc->FindDataColumn(1), note = doc->FindDataColumn(4);
    EXPECT_TRUE(doc->FitsColumn(basic, "9999999999999.99"));
    EXPECT_TRUE(doc->FitsColumn(basic, ""));
    EXPECT_FALSE(doc->FitsColumn(basic, "10000000000000"));
    EXPECT_FALSE(doc->FitsColumn(basic, "-10,000,000,000,000"));
    EXPECT_TRUE(doc->FitsColumn(note, "10000000000000")) << "a text item holds any text";
    EXPECT_TRUE(doc->FitsColumn(doc->FindDataColumn(CGzEditDoc::kCode), "10000000000000"));

    // Computed: the run stops at the figure, the cell keeps what it had.
    f.Run("Update GzCol Set FLA='#c1*10000000000' Where KNO='03'");
    doc = Open();
    const auto before = Stored();
    f.messages.clear();
    EXPECT_FALSE(doc->RunColumnFormulas());
    EXPECT_EQ(f.messages, std::vector<std::string>{bound + "\n员工0001 张三，工资项目“应发”"});
    EXPECT_EQ(doc->At(0, 3), "");
    // Typed and never taken by the sheet, it is refused at the save with nothing stored.
    f.Run("Update GzCol Set FLA='' Where KNO='03'");
    doc = Open();
    f.messages.clear();
    doc->At(1, 1) = "10000000000000";
    EXPECT_EQ(doc->SaveData(0), 0);
    EXPECT_EQ(f.messages, std::vector<std::string>{bound});
    EXPECT_EQ(Stored(), before);
}

TEST_F(PaySheet, AStaleSheetDoesNotUndoWhatAnotherWindowStored)
{
    f.Dept("03", "后勤部");
    f.Man("03", "0003", "01", "1", "王五"); // no values yet
    struct Case {
        const char* what;
        std::function<void()> other;
    };
    const Case cases[] = {
        // First, while he has no values: only his place tells.
        {"an employee moved to another department",
         [this] {
             CGzMenRec man;
             ASSERT_TRUE(man.Load("03", "0003", *f.db));
             man.DW = "03";
             ASSERT_TRUE(man.Update("0003", *f.db));
         }},
        {"a value changed",
         [this] {
             auto other = Open();
             other->At(0, 1) = "2000";
             ASSERT_EQ(other->SaveData(0), 1);
         }},
        {"a value cleared",
         [this] {
             auto other = Open();
             ASSERT_EQ(other->At(0, 4), "再改"); // stored by the case before
             other->At(0, 4) = "";
             ASSERT_EQ(other->SaveData(0), 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto stale = Open();
        c.other();
        const auto others = Stored();
        f.messages.clear();
        stale->At(0, 4) = "改过";
        stale->At(stale->GetRowCount() - 1, 1) = "500";
        stale->SetModified(true);
        EXPECT_EQ(stale->SaveData(0), 0);
        EXPECT_EQ(f.messages, std::vector<std::string>{"当前工资表已被另一个程序或窗口修改，不能存盘！"});
        EXPECT_EQ(Stored(), others);
        EXPECT_EQ(stale->At(0, 4), "改过");
        EXPECT_TRUE(stale->IsModified());

        // Read afresh, the sheet saves, and saves again.
        f.messages.clear();
        auto fresh = Open();
        fresh->At(0, 4) = "改过";
        EXPECT_EQ(fresh->SaveData(0), 1);
        fresh->At(0, 4) = "再改";
        EXPECT_EQ(fresh->SaveData(0), 1);
        EXPECT_TRUE(f.messages.empty());
        EXPECT_EQ(f.Rows("Select Sy From GzVal Where TT='03' And KNO='0001' And COL='04'"),
                  std::vector<std::string>{"再改"});
    }
}
