/*
 * Moves an account between sub-accounts and sub-ledger keeping. ConvertToProject and ConvertToUnit
 * turn its sub-accounts into project subjects or units, put their codes on the PM lines and
 * rebuild the P0 lines from those; RevokeDimension goes the other way. Each does its checks first
 * and refuses before anything is written, then makes its changes in one transaction. Inside it the
 * order matters, because lines are found by their old account code until that code is replaced.
 */
#include "subledger/ykconvert.h"

#include "foundation/dbset.h"
#include "foundation/strhelp.h"
#include "platform/db/database.h"
#include "subledger/ykcodestructure.h"
#include "subledger/ykdw.h"
#include "subledger/ykkm.h"
#include "ledger/accounts/zwsubt.h"

#include <vector>

namespace yk {

namespace {

using vo::db::Value;

constexpr std::size_t kMaxAccountCode = 25;
constexpr const char* kDone = "数据转换完毕！";

struct SubAccount {
    std::string code, name, op, k0, k1, dw;
    std::string target; // the project or unit code it becomes
    bool lowest = false;
    // Set by an OP other than empty or 0, or by P0 lines on the sub-account or below it.
    bool inUse = false;
    bool exists = false; // the target is in PRG or YKDW already
};

ConvertResult Refuse(std::string message)
{
    return {false, std::move(message)};
}

// A failing statement must throw, so that the caller leaves before Commit and the steps already
// done are not kept.
void Run(vo::db::Database& db, const std::string& sql, const std::vector<Value>& params = {})
{
    db.Execute(sql, vo::db::kFailOnError, params);
}

std::string Trimmed(const std::string& text)
{
    return TrimChars(text, " ");
}

// The account's sub-accounts in code order; empty when it has none.
std::vector<SubAccount> ReadSubAccounts(vo::db::Database& db, const std::string& account)
{
    std::vector<SubAccount> rows;
    // The hyphen belongs to the pattern: for 1001 it finds 1001-1 but not 10010.
    for (auto rs = db.Query("Select Rtrim(KNO),Rtrim(NA),Rtrim(OP),Rtrim(K0),Rtrim(K1),Rtrim(DW) From Subt "
                            "Where KNO Like ? Order By KNO",
                            std::vector<Value>{CVoData::LikeLiteral(account + "-") + "*"});
         !rs.IsEOF(); rs.MoveNext()) {
        SubAccount row;
        row.code = rs.GetText(0);
        row.name = rs.GetText(1);
        row.op = Trimmed(rs.GetText(2));
        row.k0 = Trimmed(rs.GetText(3));
        row.k1 = Trimmed(rs.GetText(4));
        row.dw = Trimmed(rs.GetText(5));
        rows.push_back(std::move(row));
    }
    // The first count includes the sub-account itself, so 1 means that nothing lies below: 1001-1
    // counts 2 as soon as 1001-1-3 exists.
    for (SubAccount& row : rows) {
        const std::string below = CVoData::LikeLiteral(row.code + "-") + "*";
        row.lowest = QueryLong(&db, "Select Count(*) From Subt Where KNO=? Or KNO Like ?", {row.code, below}) == 1;
        row.inUse = (!row.op.empty() && row.op != "0") ||
                    QueryLong(&db, "Select Count(*) From P0 Where KNO=? Or KNO Like ?", {row.code, below}) > 0;
    }
    return rows;
}

bool IsMarked(const SubAccount& row)
{
    return row.op == "a";
}

// Sub-accounts used for anything else than plain or sub-ledger accounts.
bool AnyUsedElsewhere(vo::db::Database& db, const std::string& account)
{
    return QueryLong(&db, "Select Count(*) From Subt Where KNO Like ? And OP<>'0' And OP<>'a'",
                     {CVoData::LikeLiteral(account + "-") + "*"}) > 0;
}

// The lowest sub-accounts must agree in mark and mode with the first one.
bool CheckPattern(const SubAccount& first, const SubAccount& row, const std::string& account, std::string& message)
{
    // The conversion picks one set of updates from the first sub-account and applies it to all, so
    // a mixed group cannot be converted together.
    if (IsMarked(first) != IsMarked(row)) {
        message = "会计科目" + account + "的最低级子目不全是普通科目、或不全是分项目单位核算的科目！";
        return false;
    }
    if (first.k0 != row.k0 || first.k1 != row.k1 || first.dw != row.dw) {
        message = "会计科目" + row.code + "的项目类型、或核算模式与其它不一致！";
        return false;
    }
    return true;
}

// Their voucher lines, as they are, become the account's sub-ledger lines.
void CopyLinesToPm(vo::db::Database& db, const std::string& account)
{
    // The lines keep the sub-account's code in KNO, with project and unit empty; the caller finds
    // them by that code and fills in the new one. The P0 lines stay until RegroupP0 replaces them.
    Run(db,
        "Insert Into PM(JC,RN,F,MY,NU,T,TT,Cer,Mry,KNO,KNO0,KNO1,DW,Mk,Opno,LY,bz) "
        "Select '0',RN,F,MY,NU,T,TT,Cer,Mry,KNO,'','','',Mk,Opno,LY,bz From P0 Where KNO Like ?",
        {CVoData::LikeLiteral(account + "-") + "*"});
}

// One voucher line of the account per voucher and direction, summed in fen.
void RegroupP0(vo::db::Database& db, const std::string& account)
{
    // Runs last, once the PM lines carry the account's own code, because it reads them by that
    // code.
    Run(db, "Delete From P0 Where KNO Like ?", {CVoData::LikeLiteral(account + "-") + "*"});
    // Two lines of one voucher with the same F, 10.10 and 5.25, become one of (1010 + 525) / 100 =
    // 15.35; another F gets a line of its own. Lines with JC 1 are left out.
    Run(db,
        "Insert Into P0(RN,F,MY,NU,T,TT,Cer,Mry,KNO,Mk,Opno,LY,bz) "
        "Select 0,F,Sum(Round(MY*100,0))/100,Sum(NU),Max(T),TT,Cer,Max(Mry),?,Max(Mk),Max(Opno),Max(LY),Max(bz) "
        "From PM Where KNO=? And JC='0' Group By TT,Cer,F",
        {account, account});
}

} // namespace

// With level widths 2 and 2, account 1001 and type 2, the sub-account 1001-1-7 becomes the digit 2
// followed by 1 and 7, each padded to two characters. The account's own code gives the type digit
// alone. On failure project holds a partial code.
bool MapSubAccountCode(const std::string& subAccount, const std::string& account, int type, std::string& project,
                       std::string& message)
{
    project = std::to_string(type);
    // One segment a level: "1-7" is levels "1" and "7", not the codes "1" and "1-7".
    std::vector<std::string> segments;
    if (subAccount.size() > account.size() + 1) {
        const std::string rest = subAccount.substr(account.size() + 1);
        std::size_t from = 0;
        for (std::size_t at = rest.find('-'); ; at = rest.find('-', from)) {
            segments.push_back(rest.substr(from, at == std::string::npos ? std::string::npos : at - from));
            if (at == std::string::npos)
                break;
            from = at + 1;
        }
    }
    const CYkCodeStructure& structure = GetYkCodeStructure();
    for (std::size_t level = 0; level < segments.size(); ++level) {
        std::string segment = segments[level];
        // Levels past the sixth and levels of length 0 have no room: with widths 2, 2, 2, 0 a
        // fourth segment is refused.
        const int width = level < CYkCodeStructure::kLevels ? structure.GetLevelLength(type, int(level)) : 0;
        if (width <= 0 || !PaddedStrFromStr(segment, width, true)) {
            message = "根据会计科目" + subAccount + "的要求，第" + std::to_string(type) + "项目的第" +
                      std::to_string(level + 1) + "级的级长过小，请增加级长后再转换！";
            return false;
        }
        project += segment;
    }
    return true;
}

// The way back from MapSubAccountCode: with widths 2 and 2, project 20107 under account 1001 gives
// 1001-1-7. The type digit is dropped, and leading zeros go with the conversion to a number.
bool MapProjectToAccountCode(const std::string& project, const std::string& account, std::string& code,
                             std::string& message)
{
    code = account;
    if (project.size() > 1) {
        const CYkCodeStructure& structure = GetYkCodeStructure();
        const int type = project[0] - '0';
        std::size_t at = 1;
        for (int level = 0; level < CYkCodeStructure::kLevels && at < project.size(); ++level) {
            const std::size_t width = static_cast<std::size_t>(structure.GetLevelLength(type, level));
            // A level without digits ends the code; without this stop the position would not
            // advance and further parts would be added for nothing.
            if (width == 0)
                break;
            code += "-" + std::to_string(StrToInt(project.substr(at, width)));
            at += width;
        }
    }
    if (code.size() > kMaxAccountCode) {
        message = "取消按项目核算后产生的会计科目" + code + "代码过长！";
        return false;
    }
    return true;
}

ConvertResult ConvertToProject(vo::db::Database& db, const std::string& account, int type)
{
    if (AnyUsedElsewhere(db, account))
        return Refuse("该会计科目有的子目已作它用！");
    std::vector<SubAccount> subs = ReadSubAccounts(db, account);
    if (subs.empty())
        return Refuse("该会计科目无子目！");
    const std::string typeDigit = std::to_string(type);
    const SubAccount* first = nullptr;
    std::string message;
    for (SubAccount& row : subs) {
        // Upper sub-accounts are mapped too, since they become the upper subjects.
        if (!MapSubAccountCode(row.code, account, type, row.target, message))
            return Refuse(message);
        if (!row.lowest)
            continue;
        if (row.op != "0" && row.op != "a")
            return Refuse("会计科目" + row.code + "已被作它用！");
        // An account has two project places, K0 and K1; with both taken there is no room for
        // another.
        if (!row.k0.empty() && !row.k1.empty())
            return Refuse("会计科目" + row.code + "不能再按项目核算！");
        if (!first) {
            first = &row;
            if (row.k0 == typeDigit)
                return Refuse("所选项目类别号不能与当前科目已有的项目类别号重复！");
        } else if (!CheckPattern(*first, row, account, message)) {
            return Refuse(message);
        }
    }
    for (SubAccount& row : subs) {
        // The count is used as the subject and all below it, so 1 means a lowest subject and 0 a
        // new one.
        CYkKm subject(row.target, "");
        const long count = subject.SelectPrg(db, 1);
        row.exists = count > 0;
        const bool lowestSubject = count == 1;
        const std::string below = CVoData::LikeLiteral(row.target) + "*";
        const bool subjectInUse =
            row.exists && QueryLong(&db, "Select Count(*) From PM Where KNO0 Like ? Or KNO1 Like ?", {below, below}) > 0;
        const std::string shown = row.target.substr(1);
        // Lines have to stand on a lowest subject, so a used sub-account cannot land on one that
        // has others below it.
        if (row.lowest && row.inUse && row.exists && !lowestSubject)
            return Refuse("会计科目" + row.code + "已按项目核算或是在使用最低级明细科目，\n但转换后的项目科目" + shown +
                          "非最低级明细科目！");
        // The reverse case: the sub-account would bring others in under a subject that lines
        // already use, which would then no longer be lowest.
        if (!row.lowest && row.exists && lowestSubject && subjectInUse)
            return Refuse("会计科目" + row.code + "不是最低级明细科目，\n但转换后的项目科目" + shown +
                          "是在使用的最低级明细科目！");
    }

    const SubAccount pattern = first ? *first : SubAccount{};
    vo::db::Transaction transaction(db);
    for (const SubAccount& row : subs)
        if (!row.exists)
            Run(db, "Insert Into PRG(KNO,NA,UN) Values(?,?,'')", {row.target, row.name});
    Run(db, "Delete From Subt Where KNO Like ?", {CVoData::LikeLiteral(account + "-") + "*"});
    int column = 0;
    if (!IsMarked(pattern)) {
        CopyLinesToPm(db, account);
        Run(db, "Update Subt Set OP='a',K0=? Where KNO=?", {typeDigit, account});
    } else if (!pattern.k0.empty() && pattern.k0 > typeDigit) {
        // The smaller type goes first. With type 5 in place and type 2 chosen, the old codes move
        // to KNO1, and K0 and K1 become 2 and 5. This must precede the rewrite below, which takes
        // away the sub-account codes that the filter looks for.
        Run(db, "Update PM Set KNO0='',KNO1=KNO0 Where KNO Like ?", {CVoData::LikeLiteral(account + "-") + "*"});
        Run(db, "Update Subt Set OP='a',K0=?,K1=? Where KNO=?", {typeDigit, pattern.k0, account});
    } else if (!pattern.k0.empty()) {
        // With type 1 in place and type 2 chosen, the old codes stay in KNO0 and the new ones go
        // to KNO1.
        Run(db, "Update Subt Set OP='a',K0=?,K1=? Where KNO=?", {pattern.k0, typeDigit, account});
        column = 1;
    } else {
        Run(db, "Update Subt Set OP='a',K0=?,DW='1' Where KNO=?", {typeDigit, account});
    }
    // The sub-accounts that held the unit mark are deleted, so the account has to take it over.
    if (pattern.dw == "1")
        Run(db, "Update Subt Set DW='1' Where KNO=?", {account});
    const std::string set = "Update PM Set KNO=?,KNO" + std::to_string(column) + "=? Where KNO=?";
    // Each line is found by its sub-account's code, which the same statement replaces with the
    // account's.
    for (const SubAccount& row : subs)
        if (row.lowest)
            Run(db, set, {account, row.target, row.code});
    RegroupP0(db, account);
    transaction.Commit();
    return {true, kDone};
}

ConvertResult ConvertToUnit(vo::db::Database& db, const std::string& account)
{
    if (AnyUsedElsewhere(db, account))
        return Refuse("该会计科目有的子目已作它用！");
    // Unit codes have no levels, so a second hyphen, as in 1001-1-3, rules the conversion out.
    if (QueryLong(&db, "Select Count(*) From Subt Where KNO Like ?", {CVoData::LikeLiteral(account + "-") + "*-*"}) >
        0)
        return Refuse("能单位化核算的会计科目应只有一级子目！");
    std::vector<SubAccount> subs = ReadSubAccounts(db, account);
    if (subs.empty())
        return Refuse("该会计科目无子目！");
    const int width = GetYkCodeStructure().UnitCodeLength();
    std::string message;
    for (SubAccount& row : subs) {
        // The 12 of 1001-12 is padded to the unit length; with a length of three, 1234 would not
        // fit and is refused.
        if (!IntToPaddedStr(StrToInt(row.code.substr(account.size() + 1)), row.target, width, true))
            return Refuse("由于单位码长太小，会计科目" + row.code + "无法单位化！");
        if (row.op != "0" && row.op != "a")
            return Refuse("会计科目" + row.code + "已被作它用！");
        if (!row.dw.empty())
            return Refuse("会计科目" + row.code + "已经按单位核算！");
        if (!CheckPattern(subs.front(), row, account, message))
            return Refuse(message);
        CYkDw unit;
        row.exists = unit.LoadByCode(row.target, db);
    }
    const SubAccount pattern = subs.front();
    vo::db::Transaction transaction(db);
    for (const SubAccount& row : subs)
        if (!row.exists)
            Run(db, "Insert Into YKDW(KNO,NA,Path) Values(?,?,'')", {row.target, row.name});
    Run(db, "Delete From Subt Where KNO Like ?", {CVoData::LikeLiteral(account + "-") + "*"});
    // Marked sub-accounts already have their lines in PM and only hand over their project types;
    // plain ones need their lines copied from P0 first.
    if (IsMarked(pattern)) {
        Run(db, "Update Subt Set OP='a',K0=?,K1=?,DW='1' Where KNO=?", {pattern.k0, pattern.k1, account});
    } else {
        CopyLinesToPm(db, account);
        Run(db, "Update Subt Set OP='a',DW='1' Where KNO=?", {account});
    }
    for (const SubAccount& row : subs)
        Run(db, "Update PM Set KNO=?,DW=? Where KNO=?", {account, row.target, row.code});
    RegroupP0(db, account);
    transaction.Commit();
    return {true, kDone};
}

// Sub-accounts are made for all units, or all subjects of the type, whether or not lines use them.
// The lines then move to them, and stay in the sub-ledger only if another dimension remains.
ConvertResult RevokeDimension(vo::db::Database& db, const std::string& account, int dimension)
{
    CZwSubt row(1);
    if (!row.LoadSubLedgerAccount(account, &db))
        return Refuse("该科目并没有按项目、单位核算！");
    const std::string k0 = Trimmed(row.K0()), k1 = Trimmed(row.K1()), dw = Trimmed(row.Dw());
    if (dimension == 2 && dw.empty())
        return Refuse("该科目并没有按单位核算！");
    if (dimension != 2 && (dimension == 0 ? k0 : k1).empty())
        return Refuse("该科目并没有按第" + std::to_string(dimension + 1) + "项目核算！");

    // Every new sub-account is made, and its code checked, before the first change.
    struct Member {
        std::string code;  // the unit or project code
        CZwSubt account;   // the new sub-account
    };
    std::vector<Member> members;
    std::string message;
    if (dimension == 2) {
        CYkDwArray units;
        LoadYkDwList(units, db);
        for (const CYkDw& unit : units) {
            // Starts as a copy of the account's row, so what is not set here carries over to the
            // sub-account.
            Member m{unit.KNO, row};
            m.account.Kno() = account + "-" + std::to_string(StrToInt(unit.KNO));
            if (m.account.Kno().size() > kMaxAccountCode)
                return Refuse("取消按单位核算后产生的会计科目" + m.account.Kno() + "代码过长！");
            m.account.Na() = unit.NA;
            m.account.Dw().clear();
            members.push_back(std::move(m));
        }
    } else {
        const std::string type = dimension == 0 ? k0 : k1;
        CYkKmArray subjects;
        CYkKm(type, "").LoadPrgArray(db, subjects, 1);
        for (const CYkKm& subject : subjects) {
            const std::string code = Trimmed(subject.KNO);
            if (code.size() <= 1)
                continue;
            Member m{code, row};
            if (!MapProjectToAccountCode(code, account, m.account.Kno(), message))
                return Refuse(message);
            m.account.Na() = subject.NA;
            (dimension == 0 ? m.account.K0() : m.account.K1()).clear();
            // A subject with others below it becomes an upper sub-account, which is kept without
            // any dimension.
            if (QueryLong(&db, "Select Count(*) From PRG Where KNO Like ?", {CVoData::LikeLiteral(code) + "*"}) > 1) {
                m.account.K0().clear();
                m.account.K1().clear();
                m.account.Dw().clear();
            }
            members.push_back(std::move(m));
        }
    }
    // True when another dimension remains, for example the unit after the only project is revoked.
    const bool left = dimension == 2 ? !k0.empty() || !k1.empty() : !dw.empty() || !(dimension == 0 ? k1 : k0).empty();

    vo::db::Transaction transaction(db);
    for (Member& m : members) {
        // The copied row still bears the sub-ledger mark; a sub-account without a dimension has to
        // be plain.
        if (Trimmed(m.account.K0()).empty() && Trimmed(m.account.K1()).empty() && Trimmed(m.account.Dw()).empty())
            m.account.Op() = "0";
        if (m.account.ExecuteInsert(vo::db::kFailOnError, &db) == 0)
            throw vo::db::DbError("会计科目" + m.account.Kno() + "未能加入");
    }
    Run(db, "Update Subt Set OP='0',K0='',K1='',DW='' Where KNO=?", {account});
    Run(db, "Delete From P0 Where KNO=?", {account});
    const std::string filter =
        dimension == 2 ? "KNO=? And DW=?" : "KNO=? And KNO" + std::to_string(dimension) + "=?";
    for (Member& m : members) {
        const std::vector<Value> where{account, m.code};
        // New code, account, member code: this order fits the placeholders of all three statements
        // below.
        std::vector<Value> params{m.account.Kno()};
        params.insert(params.end(), where.begin(), where.end());
        if (left) {
            // The sums have to be read before the update, which changes KNO and empties the column
            // the filter tests.
            Run(db,
                "Insert Into P0(RN,F,MY,NU,T,TT,Cer,Mry,KNO,Mk,Opno,LY,bz) "
                "Select 0,F,Sum(Round(MY*100,0))/100,Sum(NU),Max(T),TT,Cer,Max(Mry),?,Max(Mk),Max(Opno),Max(LY),"
                "Max(bz) From PM Where JC='0' And " +
                    filter + " Group By TT,Cer,F",
                params);
            Run(db,
                std::string("Update PM Set KNO=?,") + (dimension == 2 ? "DW" : "KNO" + std::to_string(dimension)) +
                    "='' Where " + filter,
                params);
        } else {
            // With no dimension left the lines go back one by one with their own RN, not summed.
            Run(db,
                "Insert Into P0(RN,F,MY,NU,T,TT,Cer,Mry,KNO,Mk,Opno,LY,bz) "
                "Select RN,F,MY,NU,T,TT,Cer,Mry,?,Mk,Opno,LY,bz From PM Where JC='0' And " +
                    filter,
                params);
        }
    }
    if (!left)
        Run(db, "Delete From PM Where KNO=?", {account});
    // The first project place is filled before the second, so the remaining project moves up in
    // the lines and in the sub-accounts. The lines are found by their new sub-account codes, so
    // this has to follow the loop.
    if (dimension == 0 && !k1.empty()) {
        Run(db, "Update PM Set KNO0=KNO1,KNO1='' Where KNO Like ?", {CVoData::LikeLiteral(account + "-") + "*"});
        for (Member& m : members)
            Run(db, "Update Subt Set K0=K1,K1='' Where KNO=?", {m.account.Kno()});
    }
    transaction.Commit();
    return {true, kDone};
}

} // namespace yk
