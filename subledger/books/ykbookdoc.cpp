/*
 * Produces the rows and head texts of an account book broken down by two projects and a unit.
 * Parameters come from the stored state in OnInit, from a calling line in TakeParams or from the
 * dialog in AskParams. SelectBookKind then loads the account, works out which dimensions are still
 * open and picks the kind of book; QueryBookRows relies on that and must follow it. Project codes
 * here carry their type as first character, while the query object behind the dialog holds them
 * without it.
 */
#include "subledger/books/ykbookdoc.h"

#include "foundation/strhelp.h"
#include "ledger/books/bookquery.h"
#include "platform/db/database.h"
#include "sheet/formstruct.h"
#include "subledger/books/pmbooks.h"
#include "subledger/books/ykheadtexts.h"
#include "subledger/ykdw.h"
#include "subledger/ykkm.h"

namespace {

// One dialog function shared by all documents. The local static is created on first use, so it can
// be set during start-up in any order.
CYkBookDoc::OpenDialog& Dialog()
{
    static CYkBookDoc::OpenDialog dialog;
    return dialog;
}

const char* const kTitle = "项目、单位明细账";

} // namespace

// Hands back the function set before, so a caller can put it back later. An empty function makes
// AskParams return 0.
CYkBookDoc::OpenDialog CYkBookDoc::SetOpenDialog(OpenDialog dialog)
{
    OpenDialog previous = std::move(Dialog());
    Dialog() = std::move(dialog);
    return previous;
}

void CYkBookDoc::OnInit()
{
    // The base resets texts that are not its own count: ours are kept aside.
    CStrArray params = StateItems();
    CZwSanLDoc::OnInit();
    // A state of the wrong length is replaced as a whole. The defaults follow the Param order:
    // months 01 to 12, no account or codes, output mode 0, no unreviewed lines, no multiple
    // columns, empty columns hidden.
    if (params.GetSize() != ParamCount)
        params = CStrArray{"01", "12", "", "0", "1", "0", "1", "", "", "", "", "0", "0", "1"};
    StateItems() = params;
    m_sFromMonth = params.GetAt(FromMonthParam);
    m_sToMonth = params.GetAt(ToMonthParam);
    m_nOutputMode = StrToInt(params.GetAt(OutputModeParam));
    m_bDetail = StrToInt(params.GetAt(DetailParam));
    m_bStatusA = StrToInt(params.GetAt(UnreviewedParam));
    m_bStatusB = StrToInt(params.GetAt(StatusBParam));
    m_sAccount = params.GetAt(AccountParam);
    m_sProject[0] = params.GetAt(Project0Param);
    m_sProject[1] = params.GetAt(Project1Param);
    m_sUnit = params.GetAt(UnitParam);
    m_bMultiColumn = StrToInt(params.GetAt(MultiColumnParam));
    m_nColumnMode = StrToInt(params.GetAt(ColumnModeParam));
    m_bHideEmptyColumns = StrToInt(params.GetAt(HideEmptyParam));
}

void CYkBookDoc::DefaultTitle(CFormStruct& layout)
{
    CZwSanLDoc::DefaultTitle(layout);
    layout.sFna = kTitle;
}

void CYkBookDoc::DefaultHeadFoot(CFormStruct& layout)
{
    SetHeadFootFields(layout, {
                                  {0, 0, 1, "限制1", "系统生成"},
                                  {0, 1, 1, "限制2", "系统生成"},
                                  {0, 1, 70, "限制3", "系统生成"},
                                  {0, 1, 45, "日期", "系统生成"},
                                  {0, 0, 90, "页码", "第 #pp 页"},
                                  {0, 0, 91, "套打页码", "#pp"},
                                  {1, 0, 0, "主管前导", "会计主管："},
                                  {1, 0, 10, "主管名", "系统生成"},
                              });
}

// Takes exactly four texts and returns 0 for any other number without changing the document. The
// months and the other choices stay as they are, and the stored state is not updated here.
int CYkBookDoc::TakeParams(CStrArray params)
{
    if (params.GetSize() != 4)
        return 0;
    // The line's own account and codes: the book opens on them.
    m_sAccount = params.GetAt(0);
    m_sProject[0] = params.GetAt(1);
    m_sProject[1] = params.GetAt(2);
    m_sUnit = params.GetAt(3);
    return 1;
}

// Must write the positions that OnInit reads. The account goes into two of them, though OnInit
// reads only AccountParam. Output mode, detail flag and StatusBParam are not written and keep
// their stored texts.
void CYkBookDoc::StoreParams()
{
    SetStateItem(FromMonthParam, m_sFromMonth);
    SetStateItem(ToMonthParam, m_sToMonth);
    SetStateItem(AccountTextParam, m_sAccount);
    SetStateItem(UnreviewedParam, std::to_string(m_bStatusA));
    SetStateItem(AccountParam, m_sAccount);
    SetStateItem(Project0Param, m_sProject[0]);
    SetStateItem(Project1Param, m_sProject[1]);
    SetStateItem(UnitParam, m_sUnit);
    SetStateItem(MultiColumnParam, std::to_string(m_bMultiColumn));
    SetStateItem(ColumnModeParam, std::to_string(m_nColumnMode));
    SetStateItem(HideEmptyParam, std::to_string(m_bHideEmptyColumns));
}

// Copies the document's choices into a query, runs the dialog on it and copies them back only
// after OK. Returns 0 with nothing changed when there is no database or dialog, or on cancel.
int CYkBookDoc::AskParams(int /*open*/)
{
    if (!m_pDatabase || !Dialog())
        return 0;
    CYkBookQuery query(*m_pDatabase);
    query.m_sAccount = m_sAccount;
    query.OnAccountChanged();
    // The type character is cut off for the dialog: "1012" becomes "012", and a bare type "1"
    // becomes an empty code.
    for (int d = 0; d < 2; ++d)
        query.m_sProject[d] = m_sProject[d].size() > 1 ? m_sProject[d].substr(1) : std::string();
    query.m_sUnit = m_sUnit;
    query.m_sFromMonth = m_sFromMonth;
    query.m_sToMonth = m_sToMonth;
    query.m_nWithUnreviewed = m_bStatusA;
    query.m_nMultiColumn = m_bMultiColumn;
    query.m_nColumnMode = m_nColumnMode;
    query.m_nHideEmpty = m_bHideEmptyColumns;
    if (!Dialog()(query))
        return 0;
    m_sAccount = query.m_sAccount;
    // The type is put back from the account chosen in the dialog, which may differ from the one it
    // opened with. An empty code returns as the bare type.
    for (int d = 0; d < 2; ++d)
        m_sProject[d] = query.ProjectCode(d);
    m_sUnit = query.m_sUnit;
    m_sFromMonth = query.m_sFromMonth;
    m_sToMonth = query.m_sToMonth;
    m_bStatusA = query.m_nWithUnreviewed;
    m_bMultiColumn = query.m_nMultiColumn;
    m_nColumnMode = query.m_nColumnMode;
    m_bHideEmptyColumns = query.m_nHideEmpty;
    StoreParams();
    return 1;
}

void CYkBookDoc::SelectBookKind()
{
    vo::db::Database& db = *m_pDatabase;
    const bool loaded = m_accountRow.LoadSubLedgerAccount(m_sAccount, &db);
    // What the account row holds for first project, second project and unit. An empty text means
    // the account does not keep that dimension; if the account cannot be loaded, none is kept and
    // the codes are cleared below.
    const std::string kept[3] = {
        loaded ? RightTrimmed(m_accountRow.K0()) : "",
        loaded ? RightTrimmed(m_accountRow.m_Texts.at(CZwSubt::kK1)) : "",
        loaded ? RightTrimmed(m_accountRow.m_Texts.at(CZwSubt::kDw)) : "",
    };
    m_sAccountName = loaded ? RightTrimmed(m_accountRow.Na()) : std::string();

    // The projects: open unless a leaf is chosen.
    std::string projects;
    bool quantityLeaf = false;
    for (int d = 0; d < 2; ++d) {
        m_open[d] = false;
        if (kept[d].empty()) {
            m_sProject[d].clear();
            continue;
        }
        std::string& code = m_sProject[d];
        // No code chosen: the bare type stands for all projects of that type.
        if (code.empty())
            code = kept[d].substr(0, 1);
        CYkKm below(code, {});
        // The bare type is tested first, so no lookup is made for it. Otherwise the second
        // argument 1 asks for a lowest-level project, and any result but 1 leaves the dimension
        // open.
        m_open[d] = code.size() <= 1 || below.SelectPrg(db, 1) != 1;
        if (code.size() <= 1)
            continue;
        CYkKm km(code, {});
        km.SelectPrg(db, 0);
        // The head text omits the type: code "1012" named A reads "(012)A". Two projects are
        // joined as "科目：(012)A×(03)B".
        std::string text = "(" + code.substr(1) + ")" + km.NA;
        if (!m_open[d]) {
            if (!km.UN.empty())
                text += "(" + km.UN + ")";
            int flag = 0;
            std::string name;
            CYkKm::GetPrgTypeInfo(km.Type(), flag, name, db);
            // One chosen leaf whose type has the quantity flag is enough for the quantity book.
            // Open projects do not count.
            quantityLeaf = quantityLeaf || flag != 0;
        }
        projects += (projects.empty() ? "科目：" : "×") + text;
    }
    std::string unitText;
    // The unit is open only when the account keeps units and none is chosen.
    m_open[2] = false;
    if (kept[2].empty()) {
        m_sUnit.clear();
    } else if (m_sUnit.empty()) {
        m_open[2] = true;
    } else {
        CYkDw unit;
        unit.LoadByCode(m_sUnit, db);
        unitText = "单位：(" + m_sUnit + ")" + unit.NA;
    }
    ArrangeHeadTexts(m_sHead, "账户：(" + m_sAccount + ")" + m_sAccountName, projects, unitText);
    // From 01 to 03 the text ends in "01 月至 03 月"; equal months are named once.
    m_sDate = m_sFromMonth == m_sToMonth
                  ? m_sYearText + " 年 " + m_sFromMonth + " 月"
                  : m_sYearText + " 年 " + m_sFromMonth + " 月至 " + m_sToMonth + " 月";
    m_sPeriod = m_sDate;

    // Quantities take precedence over columns. A column book also needs its chosen dimension (0
    // and 1 the projects, 2 the unit) to be open, since a fixed code leaves nothing to spread over
    // columns.
    int kind = AmountBook;
    if (quantityLeaf)
        kind = QuantityBook;
    else if (m_bMultiColumn && m_nColumnMode >= 0 && m_nColumnMode <= 2 && m_open[m_nColumnMode])
        kind = ColumnBook;
    if (kind != BookKind()) {
        m_entry.m_nEntry = kind;
        // A column book cannot be laid out yet, because its columns are only listed in
        // QueryBookRows, which builds the structure itself.
        if (kind != ColumnBook)
            BuildStructure();
    }
    m_form.sFna = kTitle;
    // A fixed output mode decides alone. Otherwise the book shows detail lines when it has columns
    // or nothing is open, and a summary by month when some dimension is open.
    if (m_nOutputMode == DetailOutput || m_nOutputMode == MonthOutput)
        m_bDetail = m_nOutputMode == DetailOutput ? 1 : 0;
    else
        m_bDetail = kind == ColumnBook || (!m_open[0] && !m_open[1] && !m_open[2]) ? 1 : 0;
}

// Reads the rows for the kind that SelectBookKind has set, using the account row loaded there. The
// column counts are reset first, so a book without columns does not inherit those of an earlier
// run.
int CYkBookDoc::QueryBookRows()
{
    m_nColumnCount = 0;
    m_nDebitColumns = 0;
    vo::db::Database& db = *m_pDatabase;
    const CPmSelection selection{m_sAccount,    m_sProject[0], m_sProject[1], m_sUnit,
                                 m_bStatusA != 0, m_sFromMonth, m_sToMonth};
    int result = 0;
    switch (BookKind()) {
    case ColumnBook: {
        m_saColumnCodes.clear();
        m_saColumnNames.clear();
        m_naColumnWidths.clear();
        if (m_nColumnMode == 2)
            ListUnitColumns(m_saColumnCodes, m_saColumnNames, m_naColumnWidths, db);
        else
            ListProjectColumns(m_sProject[m_nColumnMode], m_saColumnCodes, m_saColumnNames, m_naColumnWidths, db);
        m_nColumnCount = m_saColumnCodes.GetSize();
        // The columns are all debit or all credit, by the sign of the account's Dlf: five columns
        // give 5 debit columns, or 0 when it is negative.
        m_nDebitColumns = m_accountRow.Dlf() < 0 ? 0 : m_nColumnCount;
        CLedgerColumnRowArray lines;
        const int count =
            BuildPmColumnBookRows(selection, m_accountRow, m_nColumnMode, m_saColumnCodes, lines, db, m_bDetail == 0);
        // Columns are dropped before the structure is built, so that the layout and the rows put
        // into it agree on the remaining ones.
        DropEmptyColumns(lines);
        BuildStructure();
        m_form.sFna = kTitle;
        result = PutColumnRows(count, lines);
        break;
    }
    case QuantityBook: {
        CQuantityLedgerRowArray lines;
        BuildPmQuantityRows(selection, lines, db);
        result = PutQuantityRows(lines);
        break;
    }
    default: {
        CLedgerTextRowArray lines;
        if (m_bDetail)
            BuildPmBookRows(selection, lines, db);
        else
            BuildPmMonthSummaryRows(selection, lines, db);
        result = PutLedgerRows(lines);
        break;
    }
    }
    FinishRows();
    return result;
}

// The texts are those left by the last SelectBookKind; before it they are empty.
bool CYkBookDoc::GetYkFieldText(const std::string& field, std::string& text) const
{
    if (field == "日期") {
        text = m_sDate;
        return true;
    }
    return HeadLimitText(m_sHead, field, text);
}
