/*
 * Turns eight kept parameter texts into the rows, headings and header fields of a two-sided
 * statement, own entries on the left and the other party's on the right. The texts live in the
 * state items; TakeParamTexts turns them into the date, account and balance fields, and LoadRows
 * computes from those fields alone. AskParams therefore has to run before a reload that should
 * follow changed parameters. The layout methods tie cells and headings to numeric column codes, so
 * a code must agree in the column list, the row filling and the heading groups.
 */
#include "cash/voxmdoc4.h"

#include "cash/hooks.h"
#include "sheet/sheetlayout.h"

#include "foundation/strhelp.h"
#include "ledger/accounts/zwsubt.h"
#include "ledger/books/bookquery.h"
#include "ledger/books/booksums.h"
#include "ledger/books/bookwait.h"
#include "platform/db/database.h"

namespace {

// A figure of the statement; a sum that is no amount shows the sum sentence.
std::string Amount(double value)
{
    return zw::AmountFigureText(value);
}

} // namespace

// AskParams finds the dialog again by the type ParamDialog, so this one registration serves every
// document of the class.
CVoxmDoc4::ParamDialog CVoxmDoc4::SetParamDialog(ParamDialog dialog)
{
    return ReplaceHook(std::move(dialog));
}

// Fewer than eight items are replaced as a whole, in the order of Param: for year 2024 that is
// 2024-01-01 to 2024-12-31, no account and balance 0. Without a database the year becomes 0.
void CVoxmDoc4::OnInit()
{
    CVoDoc::OnInit();
    m_nExtraCells = 0;
    if (StateItems().GetSize() >= 8)
        return;
    const std::string year = std::to_string(m_pDatabase ? YearOfYearFile(*m_pDatabase) : 0);
    StateItems().assign({year, "01", "01", year, "12", "31", "", "0"});
}

void CVoxmDoc4::DefaultTitle(CFormStruct& layout)
{
    layout.sFna = "余额调节表";
    // Two heading rows are the least with which BuildVisibleColumns draws its grouped headings.
    layout.nTopNum = 2;
}

void CVoxmDoc4::DefaultColumns(CFormStruct& layout)
{
    layout.m_formulas = {SheetColumn(2, 1010, 0, 0, "本账日期/CLASSNOSTRING/LEFT"),
                         SheetColumn(3, 3030, 0, 0, "本账摘要/MDBSTRING/LEFT"),
                         SheetColumn(20, 1212, 2, 2, "本账金额/NUMBER/RIGHT"),
                         SheetColumn(4, 1010, 0, 0, "对方日期/CLASSNOSTRING/LEFT"),
                         SheetColumn(5, 3030, 0, 0, "对方摘要/MDBSTRING/LEFT"),
                         SheetColumn(21, 1212, 2, 2, "对方金额/NUMBER/RIGHT")};
    CVoDoc::DefaultColumns(layout);
}

int CVoxmDoc4::ColumnState(CFormStruct& layout, int column)
{
    return ColumnStateByCode(layout, column, {2, 3, 4, 5, 20, 21});
}

void CVoxmDoc4::DefaultHeadFoot(CFormStruct& layout)
{
    SetHeadFootFields(layout, {
        {0, 0, 0, "账户代码前导", "账户代码："}, {0, 0, 9, "账户代码", "系统生成"},
        {0, 1, 0, "账户前导", "账户名称："},     {0, 1, 9, "账户名称", "系统生成"},
        {0, 1, 38, "时间", "系统生成"},          {0, 1, 90, "页码", "第 #pp 页"},
        {0, 1, 91, "套打页码", "#pp"},           {1, 0, 0, "主管前导", "会计主管："},
        {1, 0, 10, "主管名", "系统生成"},        {1, 0, 80, "制表员前导", "制表："},
        {1, 0, 88, "操作员(制表)", ""},
                             });
}

void CVoxmDoc4::TakeParamTexts()
{
    auto text = [this](int i) { return GetStateItem(i); };
    // Month and day are padded so that the texts have fixed places: 2024, 3, 5 gives 20240305. The
    // year is taken as it stands.
    m_sStart = text(kStartYear) + IntToPaddedStr(StrToInt(text(kStartMonth)), 2) +
               IntToPaddedStr(StrToInt(text(kStartDay)), 2);
    m_sStop = text(kStopYear) + IntToPaddedStr(StrToInt(text(kStopMonth)), 2) +
              IntToPaddedStr(StrToInt(text(kStopDay)), 2);
    m_sAccount = text(kAccount);
    m_dOtherBalance = StrToDouble(text(kBalance));
    // The printed period uses the texts unpadded, so a month kept as 3 prints as 3月.
    m_sPeriod = text(kStartYear) + "年" + text(kStartMonth) + "月" + text(kStartDay) + "日至" + text(kStopYear) +
                "年" + text(kStopMonth) + "月" + text(kStopDay) + "日";
}

int CVoxmDoc4::AskParams(int open)
{
    // An opening needs a registered dialog that returns true; otherwise 0 is returned and the
    // fields stay as they were. With open 0 no dialog is asked.
    if (open && (!HookOf<ParamDialog>() || !HookOf<ParamDialog>()(*this)))
        return 0;
    TakeParamTexts();
    return 1;
}

void CVoxmDoc4::LoadRows()
{
    const CBookWait wait;
    // Covers a load that no AskParams preceded. Once m_sStart is filled, the state items are not
    // read again here.
    if (m_sStart.empty())
        TakeParamTexts();
    m_rows.clear();
    m_rowStates.clear();
    CReconcileRowArray lines;
    CalcReconcileSums(m_sStart, m_sStop, m_sAccount, m_dOtherBalance, *m_pDatabase, lines);
    m_sAccountName.clear();
    if (!m_sAccount.empty()) {
        // The name stays empty when no account is given or the lookup finds none; the rows are
        // built either way.
        CZwSubt account(0);
        account.Kno() = m_sAccount;
        if (account.Select(m_pDatabase, 0, 0) > 0)
            m_sAccountName = account.Na();
    }
    for (const CReconcileRow& line : lines) {
        CStrArray cells;
        std::string marks;
        MakeEmptyRow(cells, marks);
        // Writes by column code, not position, so a column absent from the layout is skipped and a
        // moved one still gets its own text.
        auto put = [&](int code, const std::string& text) {
            const int d = FindDataColumn(code);
            if (d >= 0)
                cells[static_cast<std::size_t>(d)] = text;
        };
        put(2, line.ownDate);
        put(3, line.ownSummary);
        put(20, Amount(line.ownAmount));
        put(4, line.otherDate);
        put(5, line.otherSummary);
        put(21, Amount(line.otherAmount));
        m_rows.push_back(std::move(cells));
        m_rowStates.push_back(std::move(marks));
    }
}

// With fewer than two heading rows the base class draws the headings. Otherwise a group found
// complete gets a shared title above its three column heads, and an incomplete one gets plain
// heads through AddColumnHeadBlocks.
void CVoxmDoc4::BuildVisibleColumns(CFormStruct& layout)
{
    if (layout.nTopNum < 2) {
        CVoDoc::BuildVisibleColumns(layout);
        return;
    }
    layout.m_topWords.clear();
    const int h = layout.nTopNum;
    const char* const heads[] = {"日期", "摘     要", "金  额"};
    for (const auto& [codes, title] : {std::pair{std::vector<int>{2, 3, 20}, "本 账 账 户"},
                                       std::pair{std::vector<int>{4, 5, 21}, "对 账 账 户"}}) {
        int first = -1;
        std::vector<int> found;
        if (!FindColumnGroup(layout, first, found, codes) || found.size() != codes.size()) {
            AddColumnHeadBlocks(layout, codes);
            continue;
        }
        const int last = first + static_cast<int>(found.size()) - 1;
        // Heading cells count from 1 while first counts from 0. With first 3 and two rows, the
        // title covers columns 4 to 6 in row 1 and the heads stand in row 2.
        layout.m_topWords.push_back({first + 1, 1, last + 1, h / 2, title});
        for (std::size_t i = 0; i < found.size(); ++i) {
            const int code = found[i] % 100;
            // The head follows the code, since the columns of a group may stand in another order
            // than in codes.
            const char* head = code == codes[0] ? heads[0] : code == codes[1] ? heads[1] : heads[2];
            const int col = first + static_cast<int>(i) + 1;
            layout.m_topWords.push_back({col, h / 2 + 1, col, h, head});
        }
    }
}

// For a name it does not know, text is left untouched.
bool CVoxmDoc4::FieldText(const std::string& name, std::string& text) const
{
    if (name == "账户代码")
        text = m_sAccount;
    else if (name == "账户名称")
        text = m_sAccountName;
    else if (name == "时间")
        text = m_sPeriod;
    else
        return false;
    return true;
}
