/*
 * Lists the accounts below one parent code as sheet rows and lets the user step down and up the
 * tree. The parent code is the state that ties the methods together: OnInit takes it from the
 * first state item, FillDirectoryRows selects by it, and MoveDown and MoveUp change it, refill the
 * rows and then store it back. The other methods supply the default title, columns, notes and a
 * two-tier column heading, and turn an empty account table away with a message.
 */
#include "ledger/books/zwsubtprndoc.h"

#include "foundation/dbset.h"
#include "foundation/strhelp.h"
#include "foundation/typedinput.h"
#include "ledger/books/bookwait.h"
#include "ledger/accounts/zwsubt.h"
#include "platform/fw/message.h"

#include <algorithm>
#include <array>

namespace {

std::size_t Index(int i)
{
    return static_cast<std::size_t>(i);
}

// Levels of the chart: 1 to 13.
constexpr int kLevels = 14;

// The level is the number of dash-separated parts: "1001-02-03" has two dashes and gives 3. The
// empty code, which stands for the whole chart, gives 0.
int LevelsOf(const std::string& code)
{
    return code.empty() ? 0 : static_cast<int>(std::count(code.begin(), code.end(), '-')) + 1;
}

} // namespace

void CZwSubtPrnDoc::OnInit()
{
    m_nExtraCells = 0;
    CStrArray& params = StateItems();
    // Exactly one item must exist, because params[0] is read next and SetStateItem later writes
    // item 0. Any other count is replaced by one empty code.
    if (params.size() != 1)
        params.assign(1, std::string());
    m_sParentCode = params[0];
}

void CZwSubtPrnDoc::DefaultTitle(CFormStruct& layout)
{
    layout.sFna = "账户目录表";
    layout.nOpen = 0;
    layout.nTopNum = 2;
}

void CZwSubtPrnDoc::DefaultColumns(CFormStruct& layout)
{
    static const struct {
        int type, fact;
        const char* text;
    } kColumns[] = {
        {2, 1414, "账户代码/CLASSNOSTRING/LEFT"},
        {3, 4550, "账 户 名 称/STRING/LEFT"},
        {4, 404, "级别/STRING/MID"},
        {105, 404, "多栏/STRING/MID"},
        {106, 808, "多栏方向/STRING/MID"},
        {107, 1010, "数量或外币/STRING/LEFT"},
    };
    layout.m_formulas.resize(std::size(kColumns));
    for (std::size_t i = 0; i < std::size(kColumns); ++i)
        layout.m_formulas[i].Set(kColumns[i].type, kColumns[i].fact, 0, 0, kColumns[i].text);
    CVoDoc::DefaultColumns(layout);
}

int CZwSubtPrnDoc::ColumnState(CFormStruct& layout, int column)
{
    // The type may carry a hundred on top of the column identity: 105 % 100 gives 5, which is
    // ColMultiColumn.
    const int id = layout.m_formulas.at(Index(column)).nType % 100;
    return id == ColCode || id == ColName || id == ColLevel ? 1 : 2;
}

void CZwSubtPrnDoc::DefaultHeadFoot(CFormStruct& layout)
{
    static const struct {
        int tail, place;
        const char* note;
        const char* words;
    } kFields[] = {
        {0, 0, "主体名", "系统生成"},    {0, 40, "日期", "系统生成"},      {0, 88, "页码", "第 #pp 页"},
        {0, 89, "套打页码", "#pp"},      {1, 0, "主管前导", "会计主管："}, {1, 10, "主管名", "系统生成"},
        {1, 80, "制表员前导", "制表："}, {1, 88, "操作员(制表)", ""},
    };
    layout.m_headNotes.resize(std::size(kFields));
    for (std::size_t i = 0; i < std::size(kFields); ++i) {
        const auto& f = kFields[i];
        layout.m_headNotes[i].Set(f.tail, 0, f.place, 1, 0, f.note, f.words);
    }
}

int CZwSubtPrnDoc::AskParams(int /*open*/)
{
    // Without a database the query is not run, and the user gets the same refusal as for an empty
    // table.
    if (m_pDatabase && QueryLong(m_pDatabase, std::string("Select Count(*) From ") + AccountTable()) >= 1)
        return 1;
    vo::fw::ShowMessage(QStringLiteral("本年度尚未建立账户目录"), vo::fw::msg::Ok);
    return 0;
}

void CZwSubtPrnDoc::FillDirectoryRows()
{
    m_rows.clear();
    m_rowStates.clear();
    if (!m_pDatabase)
        return;
    CBookWait wait;
    // A multi-column parent: its sub-accounts show their side.
    bool multiColumn = false;
    if (!m_sParentCode.empty())
        multiColumn = QueryLong(m_pDatabase,
                                std::string("Select Val(DL) From ") + AccountTable() + " Where Trim(KNO)=?",
                                {m_sParentCode}) == 1;
    CZwSubt chart(IsGeneralLedger() ? 1 : 0);
    chart.Kno() = m_sParentCode;
    CVoDataArray accounts;
    chart.EnumSubtree(m_pDatabase, accounts);

    // Slot n holds the DL flag last seen at level n. The accounts come depth first, so while one
    // is handled the slot above its level belongs to its own parent.
    std::array<std::string, kLevels> levels;
    levels.fill("0");
    // The listed parent's flag is seeded here, since its direct children look it up; for "1001-02"
    // that is slot 2. The minimum keeps a very deep code inside the array.
    levels[Index(std::min(LevelsOf(m_sParentCode), kLevels - 1))] = multiColumn ? "1" : "0";
    const int code = FindDataColumn(ColCode), name = FindDataColumn(ColName),
              level = FindDataColumn(ColLevel);
    const int multi = FindDataColumn(ColMultiColumn), side = FindDataColumn(ColSide);
    const int auxiliary = FindDataColumn(ColAuxiliary);
    for (const CVoData& account : accounts) {
        CStrArray row;
        std::string state;
        MakeEmptyRow(row, state);
        // A column missing from the layout has a negative position, and its text is then dropped.
        auto set = [&row](int at, const std::string& text) {
            if (at >= 0)
                row.SetAt(at, text);
        };
        // Clamping to 1 to 13 keeps both levels[clas] and levels[clas - 1] inside the array. The
        // level cell still shows the number as stored.
        const int clas = std::clamp(static_cast<int>(account.m_Longs.at(CZwSubt::kClas)), 1, kLevels - 1);
        const std::string dl = RightTrimmed(account.m_Texts.at(CZwSubt::kDl));
        const std::string fz = RightTrimmed(account.m_Texts.at(CZwSubt::kFz));
        set(code, RightTrimmed(account.m_Texts.at(CZwSubt::kKno)));
        set(name, RightTrimmed(account.m_Texts.at(CZwSubt::kNa)));
        set(level, std::to_string(account.m_Longs.at(CZwSubt::kClas)));
        // Must be recorded for every account, shown or not, because the accounts below read it: a
        // level 2 account with DL "1" makes its level 3 accounts show 借 or 贷.
        levels[Index(clas)] = dl;
        set(multi, dl == "1" ? "多栏" : "");
        if (levels[Index(clas - 1)] != "0")
            set(side, account.m_Longs.at(CZwSubt::kDlf) == -1 ? "贷" : "借");
        set(auxiliary, fz == "1" ? "数量核算" : fz == "2" ? "外币核算" : "");
        // Row and state are appended together so that one index serves both lists.
        m_rows.push_back(std::move(row));
        m_rowStates.push_back(std::move(state));
    }
}

bool CZwSubtPrnDoc::HasSubAccounts(const std::string& code) const
{
    // The count takes in the account itself, so an account with nothing below it gives 1.
    return !code.empty() && m_pDatabase &&
           CZwSubt(IsGeneralLedger() ? 1 : 0).CountCodeAndBelow(m_pDatabase, code) > 1;
}

std::string CZwSubtPrnDoc::CodeOfRow(int row) const
{
    const int code = FindDataColumn(ColCode);
    // A missing code column or a row outside the table gives an empty code, which HasSubAccounts
    // answers with false.
    if (code < 0 || row < 0 || row >= GetRowCount())
        return std::string();
    return m_rows[Index(row)].GetAt(code);
}

bool CZwSubtPrnDoc::MoveDown(const std::string& code)
{
    if (!HasSubAccounts(code))
        return false;
    // The code must be set before the refill, which selects by it.
    m_sParentCode = code;
    FillDirectoryRows();
    SetStateItem(0, m_sParentCode);
    return true;
}

std::string CZwSubtPrnDoc::MoveUp()
{
    const std::string old = m_sParentCode;
    if (old.empty())
        return old;
    // Cuts off the last part, so "1001-02-03" goes back to "1001-02".
    m_sParentCode = LeftOfLastChar(old, '-');
    FillDirectoryRows();
    SetStateItem(0, m_sParentCode);
    return old;
}

void CZwSubtPrnDoc::BuildVisibleColumns(CFormStruct& layout)
{
    const int h = layout.nTopNum;
    // The grouped heading needs at least one row for the group and one for its columns; a lower
    // heading is left to the base class.
    if (h < 2) {
        CVoDoc::BuildVisibleColumns(layout);
        return;
    }
    layout.m_topWords.clear();
    AddColumnHeadBlocks(layout, {ColCode, ColName, ColLevel});
    int first = -1;
    std::vector<int> found;
    // The common heading is used only when all three columns are found as a group. Otherwise each
    // gets a block of its own.
    if (FindColumnGroup(layout, first, found, {ColMultiColumn, ColSide, ColAuxiliary}) && found.size() == 3) {
        layout.m_topWords.push_back({first + 1, 1, first + 3, h / 2, "辅  助  核  算"});
        static const char* const kWords[] = {"多栏", "多栏方向", "数量或外币"};
        // The group takes rows 1 to h / 2 and the columns take the rest: with h = 3, row 1 and
        // rows 2 to 3. The words follow the order found, so ColSide (6) minus ColMultiColumn (5)
        // picks "多栏方向".
        for (int k = 0; k < 3; ++k)
            layout.m_topWords.push_back(
                {first + 1 + k, h / 2 + 1, first + 1 + k, h, kWords[found[Index(k)] - ColMultiColumn]});
    } else {
        AddColumnHeadBlocks(layout, {ColMultiColumn, ColSide, ColAuxiliary});
    }
}
