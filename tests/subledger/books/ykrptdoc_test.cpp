/*
 * Opens the detail table over a small subledger file with five sets of parameters and recomputes
 * its formula cells by a second route. A replacement for the open dialog hands the parameters to
 * Open, which builds the rows. The test then aggregates the lines chosen by the document's own
 * parameters and lets a separate CYkCaculate evaluate each formula for the row's codes, sharing
 * the document's settings so that units and elements agree. Rows whose deepest element drops empty
 * entries must also have a matching group.
 */
#include "foundation/strhelp.h"
#include "subledger/books/ykrptdoc.h"
#include "tests/ledger/book_docs.h"
#include "tests/sheet/layoutfixture.h"
#include "tests/subledger/subledger_fixture.h"

#include <gtest/gtest.h>

namespace {

// Two accounts by project and unit (5501 of types 3 and 4, 2202 of type 3),
// subjects on two levels, three units; several bz marks in one group, codes
// stored with trailing blanks, lines without unit, reported-in and
// unreviewed lines, openings and quantities.
struct DetailTableFile : yktest::SubLedgerFile {
    DetailTableFile()
    {
        vo::test::CreateLayoutTables(*db);
        for (const char* code : {"301", "30101", "30102", "302", "30201", "401", "40101", "402"})
            AddPrg(code, std::string("项目") + code);
        for (const char* code : {"001", "002", "003"})
            AddUnit(code, std::string("单位") + code);
        AddSubLedgerAccount("5501", "3", "4", true);
        AddSubLedgerAccount("2202", "3", "", true);
        // account, projects, unit, amount, voucher, month, own or reported, reviewed, side, quantity
        const Pm lines[] = {
            {"5501", "30101", "40101", "001", 1000.00, "", "01", "0", "4", 1, 10},
            {"5501", "30101", "40101", "001", 123.45, "0001", "02", "0", "4", 1, 2},
            {"5501", "30101", "40101", "001", 23.40, "0002", "03", "0", "4", -1, 1},
            {"5501", "30102", "402", "002", 0.03, "0003", "03", "0", "4", -1, 0},
            {"5501", "30102", "402", "", 7.00, "0004", "02", "0", "4", 1, 0},
            {"5501", "30201", "40101", "003", 88.88, "0005", "01", "1", "4", 1, 0.5},
            {"5501", "30201", "402", "003", 12.34, "0006", "02", "0", "0", -1, 0},
            {"2202", "30101", "", "002", 500.00, "", "01", "0", "4", -1, 0},
            {"2202", "30101", "", "002", 66.66, "0007", "03", "0", "4", -1, 0},
            {"2202", "30201", "", "001", 10.01, "0008", "02", "1", "4", 1, 0},
            {"2202", "30102", "", "", 0.01, "0009", "03", "0", "4", 1, 0},
        };
        for (const Pm& p : lines)
            AddPm(p);
        // The updates select lines by CER, so they must follow the inserts. The padded codes leave
        // the same subject and unit stored both with and without trailing blanks.
        Run("Update PM Set bz='1' Where CER In ('0002','0005','0008')");
        Run("Update PM Set bz='2' Where CER='0003'");
        Run("Update PM Set KNO0='30101 ',DW='001 ' Where CER='0001'");
        Run("Update PM Set KNO1='402  ' Where CER='0006'");
    }
};

// The table with figure columns of every kind of fetch function.
class FormulaTable : public booktest::OpenedDoc<CYkRptDoc> {
public:
    using OpenedDoc::OpenedDoc;
    void DefaultColumns(CFormStruct& layout) override
    {
        // Backslashes part the argument into account, first project, second project and unit, and
        // an empty part sets no condition. After C++ escaping, the yj1 formula has three
        // backslashes before 001 and so picks by unit alone; fj(5*\\4) takes accounts beginning
        // with 5 and second-project codes under 4.
        for (const char* formula :
             {"y(5501)", "yc(5501;2202)", "fj(2202,1)+fd(5501)", "Y(5501)", "nd12(5501\\301)", "yj1(\\\\\\001)",
              "y(2202\\30101;302)", "fj(5*\\\\4)", "iif(len(prg(1))>3,y(5501),fd(2202,1))", "round(y(2202)/3,2)"}) {
            CFormulaItem item;
            item.Set(100, 1515, 0, 2, std::string("数/NUMBER/RIGHT/1/0/") + formula);
            layout.m_formulas.push_back(item);
        }
        CYkRptDoc::DefaultColumns(layout);
    }
};

// An empty prefix matches any text, and a text shorter than the prefix does not match: "30201"
// starts with "302", but not the other way round.
bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

// elements lists element numbers from the outermost level inwards, with -1 for an unused place:
// {3, 0, 1} nests both projects under the account. dropEmpty is indexed by element number, not by
// that position, and types and levels by project.
struct Case {
    std::array<int, 3> elements;
    std::array<int, 2> types, levels;
    std::array<int, 4> dropEmpty;
    int own, reported, unreviewed, amountUnit;
    std::string month;
    int rows; // rows kept
};

TEST(SubLedgerDetailTable, EachRowsFiguresAreThoseOfTheGroupsUnderItsCodes)
{
    DetailTableFile file;
    const std::vector<Case> cases = {
        {{0, 2, -1}, {3, -1}, {1, 1}, {1, 1, 1, 0}, 1, 0, 0, 0, "03", 7},
        {{3, 0, 1}, {3, 4}, {0, 1}, {1, 1, 1, 1}, 1, 1, 1, 1, "12", 9},
        {{2, 1, -1}, {-1, 4}, {1, 1}, {1, 1, 1, 0}, 0, 1, 0, 0, "12", 3},
        {{1, 3, 2}, {3, 4}, {1, 1}, {1, 0, 1, 0}, 1, 0, 1, 0, "02", 10},
        {{0, 1, 2}, {3, 4}, {1, 1}, {1, 1, 1, 1}, 1, 1, 1, 2, "03", 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.elements[0]) + std::to_string(c.elements[1]) + std::to_string(c.elements[2]) +
                     " month " + c.month);
        CStrArray state;
        const auto previous = CYkRptDoc::SetOpenDialog([&](vo::db::Database&, CYkRptParams& p) {
            p.month = c.month;
            p.elements = c.elements;
            p.types = c.types;
            p.levels = c.levels;
            p.dropEmpty = c.dropEmpty;
            p.own = c.own;
            p.reported = c.reported;
            p.unreviewed = c.unreviewed;
            p.amountUnit = c.amountUnit;
            return p.Validate().empty();
        });
        FormulaTable doc(file.db.get(), state, 13, CYkRptDoc::kTemplate, CDocEntry());
        const bool opened = doc.Open();
        // Put back before the assertion, because a failing ASSERT_TRUE returns from the test and
        // would leave a dialog installed that refers to the local c.
        CYkRptDoc::SetOpenDialog(previous);
        ASSERT_TRUE(opened);
        EXPECT_EQ(doc.GetRowCount(), c.rows);
        // Each cell as the evaluator gives it for the row's codes alone,
        // reading every group of the lines the parameters choose.
        CYkAggregate data;
        AggregatePmFigures(*file.db, doc.m_params, data);
        CYkCaculate alone(&data, &doc.m_settings);
        const int decimals = CYkCaculate::UnitDecimals(c.amountUnit);
        int figures = 0;
        for (int r = 0; r < doc.GetRowCount(); ++r) {
            const std::array<std::string, 3> codes = doc.RowCodes(r);
            alone.SetRowCodes(codes);
            for (int d = 0; d < doc.m_nDataCols; ++d) {
                const std::string& formula = doc.m_formulaTexts.GetAt(doc.LayoutColumn(d));
                if (formula.empty())
                    continue;
                std::string result;
                int type = 0;
                // One calculator serves all rows and columns, so the error state is reset before
                // each formula.
                alone.SetError(0);
                const bool ok = alone.Evaluate(formula, result, type);
                const std::string& cell = doc.m_rows[static_cast<std::size_t>(r)].GetAt(d);
                // A formula that fails must leave its cell empty. Emptiness is compared separately
                // from the value, which is compared in fen so that differences in number layout do
                // not count.
                const std::string expected = ok ? PlainNumber(CCaculate::ReadNumber(result), decimals, decimals) : "";
                EXPECT_EQ(cell.empty(), expected.empty()) << r << " " << formula;
                EXPECT_EQ(ToFen(CCaculate::ReadNumber(cell)), ToFen(CCaculate::ReadNumber(expected)))
                    << r << " " << formula;
                // Counts nonzero cells, so that a table of blanks or zeros cannot pass by merely
                // agreeing with itself.
                figures += !cell.empty() && CCaculate::ReadNumber(cell) != 0;
            }
            // A row of a dropping element has a group under its codes.
            int depth = 2;
            // Finds the row's deepest filled code: with codes "301", "002" and "", depth is 1, and
            // elements {0, 2, -1} then give element 2, the unit.
            while (depth >= 0 && codes[static_cast<std::size_t>(depth)].empty())
                --depth;
            const int element = c.elements[static_cast<std::size_t>(depth)];
            if (!c.dropEmpty[static_cast<std::size_t>(element)])
                continue;
            bool any = false;
            for (std::size_t g = 0; g < data.Size() && !any; ++g) {
                // Each group starts as a match and is ruled out by the first code that differs;
                // the outer loop ends at the first group that fits all codes down to depth.
                any = true;
                for (int k = 0; k <= depth && any; ++k) {
                    const int e = c.elements[static_cast<std::size_t>(k)];
                    static constexpr CYkAggregate::Key keys[] = {CYkAggregate::kProject0, CYkAggregate::kProject1,
                                                                 CYkAggregate::kUnit, CYkAggregate::kAccount};
                    const std::string& own = data.Code(keys[e], g);
                    const std::string& code = codes[static_cast<std::size_t>(k)];
                    // Projects match by prefix, since a subject covers those below it, as 301
                    // covers 30101. Units and accounts must be equal.
                    any = e < 2 ? StartsWith(own, code) : own == code;
                }
            }
            EXPECT_TRUE(any) << r;
        }
        EXPECT_GT(figures, 0);
    }
}

} // namespace
