/*
 * Builds a read-only sheet that sets ledger balances beside those of a linked data set. OnInit
 * loads the generator and restores data set, link type and month from the three state texts;
 * StoreParams writes them back in the same order. LoadRows opens the linked file, lets
 * BuildBalanceRows compute the figures and only places the results in whatever columns the layout
 * has. The dialog that changes the parameters is installed from outside through SetParamDialog.
 */
#include "generator/pzmakermydoc.h"

#include "sheet/sheetlayout.h"
#include "foundation/strhelp.h"
#include "generator/balancecompare.h"
#include "ledger/books/bookquery.h"
#include "ledger/books/bookwait.h"
#include "platform/fw/message.h"

#include <QDate>

namespace {

CPzMakerMyDoc::ParamDialog& Dialog()
{
    // A local static is built on first use, so SetParamDialog may be called at any time, even
    // during static initialisation.
    static CPzMakerMyDoc::ParamDialog dialog;
    return dialog;
}

} // namespace

CPzMakerMyDoc::ParamDialog CPzMakerMyDoc::SetParamDialog(ParamDialog dialog)
{
    // The previous dialog is handed back so that the caller can restore it. A moved-from
    // std::function has no defined content, hence the assignment that follows.
    ParamDialog previous = std::move(Dialog());
    Dialog() = std::move(dialog);
    return previous;
}

void CPzMakerMyDoc::OnInit()
{
    CVoDoc::OnInit();
    m_nExtraCells = 0;
    if (m_pDatabase)
        m_generator.Load(*m_pDatabase);
    // Any count other than three means the state was not written by StoreParams; it is replaced by
    // data set 0, link type 0 and the current month.
    if (StateItems().GetSize() != 3)
        StateItems().assign({"0", "0", std::to_string(QDate::currentDate().month())});
    m_nDataSet = StrToInt(GetStateItem(0));
    m_nLinkType = StrToInt(GetStateItem(1));
    m_nMonth = StrToInt(GetStateItem(2));
    // A stored month outside 1 to 12 falls back to the current month, since the balances are taken
    // up to the end of that month.
    if (m_nMonth < 1 || m_nMonth > 12)
        m_nMonth = QDate::currentDate().month();
}

void CPzMakerMyDoc::DefaultTitle(CFormStruct& layout)
{
    layout.sFna = "会计账簿与相关账簿余额对照表";
    layout.nOpen = 0;
    layout.nTopNum = 3;
}

void CPzMakerMyDoc::DefaultColumns(CFormStruct& layout)
{
    layout.m_formulas = {SheetColumn(1, 1012, 0, 0, "会计科\\目代码/STRING DIGIT/LEFT"),
                         SheetColumn(2, 2630, 0, 0, "会计科\\目名称/STRING DIGIT/LEFT"),
                         SheetColumn(3, 1212, 0, 0, "会计科目\\的关联项/STRING DIGIT/LEFT"),
                         SheetColumn(30, 1414, 2, 2, "会计账\\簿余额/NUMBER/RIGHT"),
                         SheetColumn(31, 1414, 2, 2, "关联账\\簿余额/NUMBER/RIGHT"),
                         SheetColumn(132, 1414, 2, 2, "差  额/NUMBER/RIGHT")};
    CVoDoc::DefaultColumns(layout);
}

int CPzMakerMyDoc::ColumnState(CFormStruct& layout, int column)
{
    // The hundreds are ignored: 132 % 100 is 32, so the difference column gets 2 and the other
    // default columns get 1.
    return layout.m_formulas.at(static_cast<std::size_t>(column)).nType % 100 == 32 ? 2 : 1;
}

void CPzMakerMyDoc::DefaultHeadFoot(CFormStruct& layout)
{
    SetHeadFootFields(layout, {
                                  {0, 0, 40, "时间", "系统生成"},
                                  {1, 0, 0, "主体名", "系统生成"},
                                  {1, 0, 50, "主管前导", "主管："},
                                  {1, 0, 57, "主管名", "系统生成"},
                                  {1, 0, 80, "操作前导", "操作："},
                                  {1, 0, 87, "操作员", "系统生成"},
                              });
}

void CPzMakerMyDoc::StoreParams()
{
    StateItems().assign({std::to_string(m_nDataSet), std::to_string(m_nLinkType), std::to_string(m_nMonth)});
}

int CPzMakerMyDoc::AskParams(int open)
{
    // With open set, a missing dialog counts as a cancelled one and gives 0; otherwise the present
    // parameters are accepted without asking.
    if (open && (!Dialog() || !Dialog()(*this)))
        return 0;
    return 1;
}

bool CPzMakerMyDoc::FieldText(const std::string& name, std::string& text) const
{
    if (name != "时间")
        return false;
    // Month 3 of 2024 gives "2024年 3月末"; without a database the year is shown as 0.
    text = std::to_string(m_pDatabase ? YearOfYearFile(*m_pDatabase) : 0) + "年 " + std::to_string(m_nMonth) +
           "月末";
    return true;
}

void CPzMakerMyDoc::LoadRows()
{
    const CBookWait wait;
    // Emptied before anything can fail, so an early return leaves an empty sheet and not the rows
    // of an earlier load.
    m_rows.clear();
    m_rowStates.clear();
    if (!m_linked)
        m_generator.OpenDataFile(m_nDataSet, &m_linked);
    if (!m_linked) {
        vo::fw::ShowMessage(QStringLiteral("打开关联数据文件失败！"), vo::fw::msg::Ok | vo::fw::msg::IconError);
        return;
    }
    // Without the account code column no row is built at all; the other columns may be missing one
    // by one.
    const int code = FindDataColumn(1);
    if (code < 0)
        return;
    const int name = FindDataColumn(2), item = FindDataColumn(3);
    const int ledger = FindDataColumn(30), linked = FindDataColumn(31), difference = FindDataColumn(32);
    // The two balances are shown together or not at all, and the difference is asked for only when
    // its column is there as well.
    const bool balances = ledger >= 0 && linked >= 0;
    const std::vector<CBalanceRow> rows =
        BuildBalanceRows(m_generator, m_nDataSet, m_nLinkType, m_nMonth, *m_linked, balances && difference >= 0);
    for (const CBalanceRow& r : rows) {
        CStrArray cells;
        std::string marks;
        MakeEmptyRow(cells, marks);
        const auto put = [&](int column, const std::string& text) {
            // A missing column has a negative index, which the cast would turn into a huge one.
            if (column >= 0)
                cells[static_cast<std::size_t>(column)] = text;
        };
        // Account, name and ledger balance go on rows marked first only, so further links of an
        // account leave these cells blank.
        if (r.first) {
            put(code, r.account);
            put(name, r.name);
        }
        put(item, r.item);
        if (balances) {
            if (r.first)
                put(ledger, FenPlainText(r.ledgerFen, 0));
            put(linked, FenPlainText(r.linkedFen, 0));
            if (r.hasDifference)
                put(difference, FenPlainText(r.differenceFen, 0));
        }
        // Both arrays grow together, so a row and its marks share one index.
        m_rows.push_back(std::move(cells));
        m_rowStates.push_back(std::move(marks));
    }
}
