/*
 * Turns one account and the chosen projects, unit and dimension into the rows of a balance and
 * turnover table. The choices travel as state texts: OnInit reads them into the fields, the dialog
 * in AskParams changes the fields, and StoreParams writes them back. LoadRows decides from the
 * account's record whether the base class fills the table, and otherwise gathers head texts, item
 * codes and sums before the row texts. GetCurrentAccount and SetCurrentAccount rest on that
 * decision, so LoadRows must have run.
 */
#include "subledger/books/ykfsedoc.h"

#include "foundation/strhelp.h"
#include "ledger/books/bookfilter.h"
#include "ledger/books/bookwait.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "sheet/formstruct.h"
#include "subledger/books/pmbooks.h"
#include "subledger/books/ykheadtexts.h"
#include "subledger/ykdw.h"
#include "subledger/ykkm.h"

#include <QString>

namespace {

CYkFseDoc::OpenDialog& Dialog()
{
    static CYkFseDoc::OpenDialog dialog;
    return dialog;
}

bool StartsWith(const std::string& text, const std::string& prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

CYkFseDoc::OpenDialog CYkFseDoc::SetOpenDialog(OpenDialog dialog)
{
    OpenDialog previous = std::move(Dialog());
    Dialog() = std::move(dialog);
    return previous;
}

void CYkFseDoc::OnInit()
{
    // The ledger's table reads the first nine texts; ours follow them.
    CStrArray params = StateItems();
    // Only a state of exactly YkParamCount texts counts as this table's own; it is cut to the base
    // class's texts for the call below and put back whole afterwards.
    const bool own = params.size() == YkParamCount;
    CStrArray& items = StateItems();
    if (own)
        items.resize(ParamCount);
    else
        items.clear();
    CZwFaShengEDoc::OnInit();
    if (own) {
        items = params;
    } else {
        // Without such a state the base texts are cut or padded to ParamCount and five more
        // follow, so the indexing below stays in range; dimension 0 is the first project.
        items.resize(ParamCount);
        for (const char* value : {"", "", "", "", "0"})
            items.push_back(value);
    }
    m_sProject[0] = items[Project0Param];
    m_sProject[1] = items[Project1Param];
    m_sUnit = items[UnitParam];
    m_nDimension = StrToInt(items[DimensionParam]);
    // An empty text leaves the account as it stands after the base OnInit.
    if (!items[AccountCodeParam].empty())
        m_sAccount = items[AccountCodeParam];
}

void CYkFseDoc::DefaultHeadFoot(CFormStruct& layout)
{
    SetHeadFootFields(layout, {
                                  {0, 0, 1, "限制1", "系统生成"},
                                  {0, 1, 1, "限制2", "系统生成"},
                                  {0, 1, 70, "限制3", "系统生成"},
                                  {0, 1, 40, "日期", "系统生成"},
                                  {0, 1, 85, "页码", "第 #pp 页"},
                                  {0, 1, 86, "套打页码", "#pp"},
                                  {1, 0, 0, "主管前导", "会计主管："},
                                  {1, 0, 10, "主管名", "系统生成"},
                                  {1, 0, 80, "制表员前导", "制表："},
                                  {1, 0, 88, "操作员(制表)", ""},
                              });
}

void CYkFseDoc::StoreParams()
{
    StoreBookParams(YkParamCount);
    CStrArray& params = StateItems();
    params[AccountCodeParam] = m_sAccount;
    params[Project0Param] = m_sProject[0];
    params[Project1Param] = m_sProject[1];
    params[UnitParam] = m_sUnit;
    params[DimensionParam] = std::to_string(m_nDimension);
}

int CYkFseDoc::AskParams(int /*open*/)
{
    if (!Dialog() || !m_pDatabase || !Dialog()(*this))
        return 0;
    StoreParams();
    return 1;
}

void CYkFseDoc::LoadRows()
{
    if (!m_pDatabase)
        return;
    vo::db::Database& db = *m_pDatabase;
    // An empty code or a failed load hands the whole table to the base class.
    m_bSubLedger = !m_sAccount.empty() && m_accountRow.LoadSubLedgerAccount(m_sAccount, &db);
    m_sHead[0] = m_sHead[1] = m_sHead[2] = std::string();
    if (!m_bSubLedger) {
        CZwFaShengEDoc::LoadRows();
        if (!m_sAccount.empty())
            m_sHead[2] = "账户：(" + m_sAccount + ")" + m_sAccountName;
        return;
    }
    CBookWait wait;
    m_sAccountName = RightTrimmed(m_accountRow.Na());
    const std::string kept[3] = {RightTrimmed(m_accountRow.K0()),
                                 RightTrimmed(m_accountRow.m_Texts.at(CZwSubt::kK1)),
                                 RightTrimmed(m_accountRow.m_Texts.at(CZwSubt::kDw))};

    // Head texts and the quantity flag.
    std::string projects;
    m_nQuantity = 0;
    int quantityDimension = 0;
    for (int d = 0; d < 2; ++d) {
        if (kept[d].empty()) {
            m_sProject[d].clear();
            continue;
        }
        std::string& code = m_sProject[d];
        // A code whose first digit is not the account's type for this dimension falls back to the
        // type digit alone: type 2 with code 10101 becomes 2, which means no subject is chosen.
        if (code.empty() || code[0] != kept[d][0])
            code = kept[d].substr(0, 1);
        int flag = 0;
        std::string typeName;
        CYkKm::GetPrgTypeInfo(code[0] - '0', flag, typeName, db);
        const bool leaf = code.size() > 1 && CYkKm(code, {}).SelectPrg(db, 1) == 1;
        // The flag counts when the table lists this dimension, or when the chosen subject has
        // nothing below it. If both dimensions qualify, the later one, 1, supplies the quantities.
        if (flag != 0 && (d == m_nDimension || leaf)) {
            m_nQuantity = 1;
            quantityDimension = d;
        }
        if (code.size() <= 1)
            continue;
        CYkKm km(code, {});
        const std::string text = km.SelectPrg(db, 0) == 1 ? "(" + code.substr(1) + ")" + km.NA : code.substr(1);
        projects += (projects.empty() ? "科目：" : "×") + text;
    }
    if (kept[2].empty())
        m_sUnit.clear();
    std::string unitText;
    if (!m_sUnit.empty()) {
        CYkDw unit;
        unitText = unit.LoadByCode(m_sUnit, db) ? "单位：(" + m_sUnit + ")" + unit.NA : "单位：" + m_sUnit;
    }
    ArrangeHeadTexts(m_sHead, "账户：(" + m_sAccount + ")" + m_sAccountName, projects, unitText);

    // The sub-items of the dimension, names indented under listed ancestors.
    CStrArray codes, names;
    if (m_nDimension == 2) {
        CYkDwArray units;
        CVoSql where;
        where.Bind("Where KNO Like ?", CVoData::LikeLiteral(m_sUnit) + "*");
        LoadYkDwList(units, db, where);
        for (const CYkDw& u : units) {
            codes.push_back(u.KNO);
            names.push_back(u.NA);
        }
    } else if (m_nDimension == 0 || m_nDimension == 1) {
        const std::string& parent = m_sProject[m_nDimension];
        CYkKmArray below;
        if (!parent.empty())
            CYkKm(parent, {}).LoadPrgArray(db, below, m_sScope == "1" ? 2 : 1);
        for (const CYkKm& km : below) {
            if (km.KNO == parent)
                continue;
            // Each code already listed that starts this one adds a level, so ancestors must come
            // before their descendants: after 101 and 10101, code 1010101 has depth 2 and gets
            // four spaces.
            int depth = 0;
            for (const std::string& listed : codes)
                depth += StartsWith(km.KNO, listed) ? 1 : 0;
            codes.push_back(km.KNO);
            names.push_back(std::string(static_cast<std::size_t>(2 * depth), ' ') + km.NA);
        }
    }

    std::vector<zw::CBookTotals> sums;
    try {
        const CPmSelection selection{m_sAccount, m_sProject[0], m_sProject[1], m_sUnit, m_nOptA != 0, "01", "12"};
        SumPmByDimension(selection, m_nDropZeroBalance != 0, m_nDropZeroTurnover != 0, m_sStartDate, m_sEndDate,
                         db, m_nDimension, quantityDimension, m_nQuantity, codes, names, sums);
    } catch (const CBookFilterError& e) {
        vo::fw::ShowMessage(QString::fromUtf8(e.what()), vo::fw::msg::Ok | vo::fw::msg::IconError);
        // With the codes gone too, no rows are made: the message is followed by an empty table,
        // not by items without figures.
        codes.clear();
        sums.clear();
    }
    // Quantities are totalled only when they come from a dimension other than the one listed; with
    // units listed, that is whenever there are quantities.
    m_bQuantityTotals = m_nQuantity != 0 && quantityDimension != m_nDimension;
    m_nKind = m_nQuantity ? 1 : 0;
    // Turnover adds 1 and quantities add 4, giving 0, 1, 4 or 5; the structure is rebuilt only on
    // a change, and before the row texts are made.
    const int entry = (m_nWithTurnover ? 1 : 0) + 4 * m_nKind;
    if (entry != m_entry.m_nEntry) {
        m_entry.m_nEntry = entry;
        BuildStructure();
    }
    CVoDataArray items;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        CZwSubt row(1);
        row.Kno() = codes[i];
        row.Na() = i < names.size() ? names[i] : std::string();
        items.push_back(row);
    }
    BuildRowTexts(items, sums);
}

// Hands out the current project code without its type digit; with up set, the field then moves to
// the parent, so the caller gets the code from before the step. A bare type digit gives an empty
// code and 0.
int CYkFseDoc::GetCurrentAccount(std::string& code, int up)
{
    if (!m_bSubLedger)
        return CZwFaShengEDoc::GetCurrentAccount(code, up);
    if (m_nDimension != 0 && m_nDimension != 1)
        return 0;
    std::string& current = m_sProject[m_nDimension];
    code = current.size() > 1 ? current.substr(1) : std::string();
    if (current.size() <= 1)
        return 0;
    if (up)
        current = GetPrgParentCode(current);
    return 1;
}

// Puts the account's type digit before the code, so type 1 with 0101 becomes 10101, and refuses a
// subject with nothing below it, which would list no rows. With set at 0 it only tests and changes
// nothing.
int CYkFseDoc::SetCurrentAccount(const std::string& code, int set)
{
    if (!m_bSubLedger)
        return CZwFaShengEDoc::SetCurrentAccount(code, set);
    if ((m_nDimension != 0 && m_nDimension != 1) || code.empty() || !m_pDatabase)
        return 0;
    const std::string type = RightTrimmed(m_accountRow.m_Texts.at(m_nDimension == 0 ? CZwSubt::kK0 : CZwSubt::kK1));
    const std::string full = type.substr(0, 1) + code;
    if (CYkKm(full, {}).SelectPrg(*m_pDatabase, 1) <= 1)
        return 0;
    if (set)
        m_sProject[m_nDimension] = full;
    return 1;
}
