/*
 * Reads and changes accounts in one of two tables of the same shape, chosen by the selector held
 * in m_Ints[0]. The row's trimmed code drives the work: bound to SQL together with a pattern for
 * the codes below it, it finds references, carries a rename into other tables and counts
 * sub-accounts. MayTakeCode decides whether a code may be added or moved under its parent. The
 * sub-ledger methods set, change and clear the mark OP='a' along with K0, K1 and DW, and look for
 * PM lines before a change of these stands. Changes that take several steps run in a transaction.
 */
#include "ledger/accounts/zwsubt.h"

#include "admin/rootapp.h"
#include "foundation/strarray.h"
#include "foundation/strhelp.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"

#include <algorithm>
#include <cctype>

using vo::db::Database;
using vo::db::Value;

namespace {

// For "1002" the pattern ends in "-*", so it matches 1002-1 and 1002-1-3 but neither 1002 itself
// nor 10020. Queries that want the account too therefore add "KNO=?".
std::string Descendants(const std::string& code)
{
    return CVoData::LikeLiteral(code) + "-*";
}

void ShowError(const std::string& text)
{
    vo::fw::ShowMessage(QString::fromStdString(text), vo::fw::msg::Ok | vo::fw::msg::IconError);
}

} // namespace

bool CZwSubt::IsFreeMark(const std::string& mark)
{
    // Trimming first lets a padded "0 " or a mark of blanks count as free.
    const std::string m = RightTrimmed(mark);
    return m.empty() || m == "0";
}

CZwSubt::CZwSubt(int selector)
{
    // Must come before the next line: SizeArrays gives m_Ints the element the selector is written
    // to.
    SizeArrays();
    m_Ints[0] = selector;
}

void CZwSubt::GetTableDef(std::string& table, std::vector<std::string>& names) const
{
    table = AccountTable();
    // The first three names follow LongColumn and the other nine TextColumn. A new column has to
    // be placed here, in the enum and in the sizes of SizeArrays alike, or values land under the
    // wrong index.
    names = {"|CLAS", "DLF", "DLW", "#-#KNO", "?NA", "OP", "FZ", "FZN", "DL", "K0", "K1", "DW"};
}

void CZwSubt::SizeArrays()
{
    m_Longs.resize(3);
    m_Doubles.clear();
    m_Texts.resize(9);
    // A selector already present is kept, so sizing the arrays again does not switch the row to
    // the other table.
    if (m_Ints.empty())
        m_Ints.resize(1, 0);
}

void CZwSubt::FieldSpecs(CFieldSpecArray& specs) const
{
    // The specs run in the column order of GetTableDef: CLAS, DLF, DLW, KNO, NA. The columns after
    // NA get none here.
    specs[0].Set("级次", "NUMBER 1 13", 2, 0, true);
    specs[1].Set("多栏式子目栏方向", "NUMBER -1 1", 1, 0, true);
    specs[2].Set("多栏式子目栏的栏宽", "NUMBER 0 99", 2, 0, true);
    specs[3].Set("账户代码", "CLASSNOSTRING", 13, 25, false);
    specs[4].Set("账户名称", "MDBSTRING", 30, 0, false);
}

void CZwSubt::LinkedAccountColumns(CStrArray& tables, CStrArray& columns)
{
    // Without an application object both lists stay as they came in, and the callers add no module
    // tables.
    CRootApp* app = GetRootApp();
    if (!app)
        return;
    // Both lists grow together, so index i names a table in one and its column in the other. The
    // callers rely on that pairing.
    for (const CRootApp::LinkedTable& linked : app->LinkedTables("SUBT")) {
        tables.push_back(linked.table);
        columns.push_back(linked.columns.front());
    }
}

void CZwSubt::ReferenceClauses(std::vector<CVoSql>& clauses) const
{
    // The trimmed code is bound for the equality and its pattern for the Like, so a reference to a
    // sub-account counts as one to this account as well.
    const std::string c = RightTrimmed(m_Texts[kKno]);
    const std::string below = Descendants(c);
    clauses.push_back({std::string(LineTable()) + " Where KNO=? Or KNO Like ?", {c, below}});
    // A currency's gain and loss account.
    clauses.push_back({"Wbt Where HO=? Or HO Like ?", {c, below}});
    // The account or one below it is marked for another use.
    clauses.push_back({std::string(AccountTable()) + " Where OP<>'0' And (KNO=? Or KNO Like ?)", {c, below}});
    // PM and AST are searched for the exact code alone, and just for the ledger; a cash journal
    // account skips them.
    if (IsLedger()) {
        clauses.push_back({"PM Where KNO=?", {c}});
        clauses.push_back({"AST Where KNO=?", {c}});
        clauses.push_back({"AST Where MO=?", {c}});
        clauses.push_back({"AST Where ZO=?", {c}});
    }
    CStrArray tables, columns;
    LinkedAccountColumns(tables, columns);
    for (std::size_t i = 0; i < tables.size(); ++i)
        clauses.push_back(
            {tables[i] + " where " + columns[i] + "=? Or " + columns[i] + " Like ?", {c, below}});
}

void CZwSubt::RenameStatements(Database* db, const CVoData& oldRow) const
{
    const std::string n = RightTrimmed(m_Texts[kKno]);
    const std::string o = RightTrimmed(oldRow.m_Texts[kKno]);
    // The values stand in the order of the question marks in follow. Renaming 1002 to 1003 binds
    // "1003", 5, "1002" and the pattern: Mid from position 5 of "1002-1" is "-1", giving "1003-1",
    // while the account's own row has an empty tail and becomes "1003".
    const std::vector<Value> values{n, static_cast<long long>(o.size() + 1), o, Descendants(o)};
    // Fail on error, not skip: a row left with the old code would be lost to
    // the account. A table the file does not hold has nothing to follow.
    auto follow = [&](const std::string& table, const std::string& column) {
        if (!TableExists(db, table))
            return;
        // Table and column names go into the text because they cannot be bound; the codes are
        // bound.
        db->Execute("Update " + table + " Set " + column + "=?&Mid(" + column + ",?) Where " + column +
                        "=? Or " + column + " Like ?",
                    vo::db::kFailOnError, values);
    };
    follow(LineTable(), "KNO");
    follow("Wbt", "HO");
    if (IsLedger()) {
        follow("PzMakerKno", "ZWNO");
        follow("PM", "KNO");
        follow("AST", "KNO");
        follow("AST", "MO");
        follow("AST", "ZO");
    }
    CStrArray tables, columns;
    LinkedAccountColumns(tables, columns);
    for (std::size_t i = 0; i < tables.size(); ++i)
        follow(tables[i], columns[i]);
}

void CZwSubt::CheckBeforeUpdate(Database* db, CVoData& editFlags, const CVoData& common) const
{
    // Both rows must reach the FZ column before it is read; a shorter one leaves the edit as it
    // is.
    if (common.m_Texts.size() <= kFz || editFlags.m_Texts.size() <= kFz)
        return;
    // The count below is needed just when the common value turns FZ to "1" and the flag still lets
    // it through.
    if (RightTrimmed(common.m_Texts[kFz]) != "1" || editFlags.m_Texts[kFz] == "0")
        return;
    // Select works on a copy, since this method is const and must leave the row being edited
    // alone. A result above 1 means the account has others below it, and the flag "0" then holds
    // back FZ for this account while its other columns can still change.
    CZwSubt subtree(*this);
    if (subtree.Select(db, 1, 0) > 1)
        editFlags.m_Texts[kFz] = "0";
}

bool CZwSubt::CodeExists(Database* db, const std::string& code) const
{
    return QueryLong(db, std::string("Select Count(*) From ") + AccountTable() + " Where KNO=?", {code}) > 0;
}

bool CZwSubt::IsLowestLevel(Database* db, const std::string& code) const
{
    return CountCodeAndBelow(db, code) == 1;
}

long CZwSubt::CountCodeAndBelow(Database* db, const std::string& code) const
{
    return QueryLong(db, std::string("Select Count(*) From ") + AccountTable() + " Where KNO=? Or KNO Like ?",
                     {code, Descendants(code)});
}

// The checks run from the code itself to its parent, and the first that fails supplies the
// message. For "1002-1" the parent is 1002, and its marks matter only while it has no sub-account:
// once 1002-2 exists, the method returns true before reading them.
bool CZwSubt::MayTakeCode(Database* db, const std::string& code, bool moving, std::string& message)
{
    if (CRootApp* app = GetRootApp(); app && !app->ApproveAccountCode(AccountTable(), code)) {
        message = "账户代码“" + code + "”不能使用！";
        return false;
    }
    // A top-level code has no parent whose accounting could be disturbed.
    const std::string parentCode = ParentOf(code);
    if (parentCode.empty())
        return true;
    // The parent takes this row's selector so that it is looked up in the same table.
    CZwSubt parent(Selector());
    parent.Kno() = parentCode;
    // A missing parent or one that has sub-accounts already takes another.
    if (parent.Select(db, 1, 0) != 1)
        return true;
    const std::string head = "上级科目“" + parentCode + "”";
    if (!IsFreeMark(parent.Fz())) {
        message = head + "设有数量或外币核算，不能增设下级科目！";
        return false;
    }
    if (!IsFreeMark(parent.Op())) {
        message = head + "已被作它用或已按项目或单位核算，不能增设下级科目！";
        return false;
    }
    // AST is looked for first because a file may lack it, and counting in a missing table would
    // fail.
    if (IsLedger() && TableExists(db, "AST") &&
        QueryLong(db, "Select Count(*) From AST Where KNO=?", {parentCode}) > 0) {
        message = head + "已有固定资产卡片，不能增设下级科目！";
        return false;
    }
    // A new sub-account may still go under a referenced parent that passed the checks above; a
    // move may not.
    if (moving && parent.IsReferenced(db)) {
        message = "该项为最低级且已被引用，不能在此粘贴！";
        return false;
    }
    return true;
}

void CZwSubt::MakeRowsForCodes(const std::vector<std::string>& codes, CVoDataArray& rows) const
{
    rows.assign(codes.size(), *this);
    for (std::size_t i = 0; i < codes.size(); ++i)
        rows[i].m_Texts[kKno] = codes[i];
}

std::string CZwSubt::GetWbtName(const std::string& currency, Database* db)
{
    // A file without Wbt gives an empty name instead of a failed query.
    if (!TableExists(db, "Wbt"))
        return {};
    return QueryText(db, "Select RTrim(NA) From Wbt Where Trim(Wno)=?", {currency});
}

bool CZwSubt::PasteAccountSubtree(Database* target, Database* source, const CVoData& sourceRow,
                                  bool showMessages, int* notPasted)
{
    // Opened before the copy, so that the pasted rows and the clearing of their marks are
    // committed together.
    vo::db::Transaction tx(*target);
    if (!PasteSubtree(target, source, sourceRow, showMessages, notPasted))
        return false;
    if (IsLedger()) {
        // Only the pasted subtree: a Like on the bare prefix would also free
        // 10020 when pasting under 1002.
        const std::string root = GetCode();
        target->Execute("Update Subt Set OP='0',K0='',K1='',DW='' Where (KNO=? Or KNO Like ?) And OP<>'0'",
                        vo::db::kFailOnError, std::vector<Value>{root, Descendants(root)});
    }
    tx.Commit();
    return true;
}

// ----- project and unit accounting -----

bool CZwSubt::LoadSubLedgerAccount(const std::string& code, Database* db)
{
    // The code is set first because Select looks the row up by it. The row is overwritten even
    // when the method then returns false, so callers should not go on using it after a refusal.
    Kno() = code;
    // With 0 as its second argument Select looks for the code alone, where MayTakeCode passes 1 to
    // take in the sub-accounts.
    if (Select(db, 0, 0) != 1)
        return false;
    std::string op = RightTrimmed(Op());
    // Lower-casing accepts a stored "A" as well as "a".
    std::transform(op.begin(), op.end(), op.begin(), [](unsigned char ch) { return std::tolower(ch); });
    if (op != "a")
        return false;
    std::string fullName;
    std::vector<std::string> codes, names;
    // A copy builds the full name, which keeps the loaded row apart from that work. Na then
    // differs from the stored NA, so this row should not be written back as it is.
    CZwSubt levels(*this);
    if (levels.BuildCondition(db, fullName, codes, names) > 0)
        Na() = fullName;
    return true;
}

int CZwSubt::ListSubLedgerAccounts(Database* db, CVoDataArray& rows)
{
    CVoDataArray marked;
    LoadAt(db, marked, 1, {"Where OP='a'", {}}, "Order by KNO");
    // A marked account that cannot be loaded by its code is added as read, with its short name, so
    // none drops out of the list.
    for (const CVoData& row : marked) {
        CZwSubt account(Selector());
        if (account.LoadSubLedgerAccount(RightTrimmed(row.m_Texts[kKno]), db))
            rows.push_back(account);
        else
            rows.push_back(row);
    }
    // Counts the marked accounts found, not the size of rows, which may have held entries before
    // the call.
    return static_cast<int>(marked.size());
}

bool CZwSubt::CheckSubLedgerAccount(std::string& message, Database* db) const
{
    // Just the code is taken from this row; the rest is read from the database, so unsaved field
    // values have no effect on the answer.
    const std::string code = RightTrimmed(m_Texts[kKno]);
    if (QueryLong(db, "Select Count(*) From Subt Where KNO=?", {code}) != 1) {
        message = "对应会计科目不存在！";
        return false;
    }
    if (QueryLong(db, "Select Count(*) From Subt Where KNO Like ?", {Descendants(code)}) != 0) {
        message = kNotLowestText;
        return false;
    }
    if (QueryLong(db, "Select Count(*) From Subt Where OP='0' And KNO=?", {code}) != 1) {
        message = "对应会计科目已被作它用或已按项目或单位核算！";
        return false;
    }
    // Postings on codes below are counted too, although the account was just found to have no
    // sub-accounts.
    if (QueryLong(db, "Select Count(*) From P0 Where KNO=? Or KNO Like ?", {code, Descendants(code)}) != 0) {
        message = "对应会计科目已有余额或发生额！";
        return false;
    }
    if (QueryLong(db, "Select Count(*) From PM Where KNO=?", {code}) != 0) {
        message = kHasLinesText;
        return false;
    }
    return true;
}

bool CZwSubt::SetSubLedgerAccount(Database* db)
{
    const std::string code = RightTrimmed(Kno());
    // The dimensions are written before the check but stand only if it passes. The mark has to
    // wait: CheckSubLedgerAccount wants OP='0', so marking first would make it refuse the account.
    vo::db::Transaction tx(*db);
    db->Execute("Update Subt Set K0=?,K1=?,DW=?,DLF=? Where KNO=?", vo::db::kFailOnError,
                std::vector<Value>{K0(), K1(), Dw(), static_cast<long long>(Dlf()), code});
    std::string message;
    if (!CheckSubLedgerAccount(message, db)) {
        tx.Rollback();
        ShowError(message);
        return false;
    }
    // The mark goes with the dimensions: both or neither.
    db->Execute("Update Subt Set OP='a' Where KNO=?", vo::db::kFailOnError, std::vector<Value>{code});
    tx.Commit();
    return true;
}

bool CZwSubt::UpdateSubLedgerSettings(const CZwSubt& oldRow, Database* db)
{
    const std::string code = RightTrimmed(Kno());
    // Trimmed comparison, so a difference in trailing blanks alone does not count as a change of
    // dimension.
    auto same = [&](int column) {
        return RightTrimmed(m_Texts[column]) == RightTrimmed(oldRow.m_Texts[column]);
    };
    // A new DLF leaves the dimensions of existing lines untouched, so it is saved without looking
    // at PM; an unchanged one writes nothing.
    if (same(kK0) && same(kK1) && same(kDw)) {
        if (Dlf() != oldRow.m_Longs[kDlf])
            db->Execute("Update Subt Set DLF=? Where KNO=?", vo::db::kFailOnError,
                        std::vector<Value>{static_cast<long long>(Dlf()), code});
        return true;
    }
    // The update comes first and is undone if PM holds lines for the account, so old lines are not
    // left under new dimensions.
    vo::db::Transaction tx(*db);
    db->Execute("Update Subt Set OP='a',K0=?,K1=?,DW=?,DLF=? Where KNO=?", vo::db::kFailOnError,
                std::vector<Value>{K0(), K1(), Dw(), static_cast<long long>(Dlf()), code});
    if (QueryLong(db, "Select Count(*) From PM Where KNO=?", {code}) > 0) {
        tx.Rollback();
        ShowError(kHasLinesText);
        return false;
    }
    tx.Commit();
    return true;
}

bool CZwSubt::ClearSubLedgerAccount(Database* db)
{
    const std::string code = RightTrimmed(Kno());
    // The check comes before the single update, so a refusal has nothing to undo. DLF keeps its
    // value when the mark is cleared.
    if (QueryLong(db, "Select Count(*) From PM Where KNO=?", {code}) > 0) {
        ShowError(kHasLinesText);
        return false;
    }
    db->Execute("Update Subt Set OP='0',K0='',K1='',DW='' Where KNO=?", vo::db::kFailOnError,
                std::vector<Value>{code});
    return true;
}
