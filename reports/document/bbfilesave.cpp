/*
 * Proposes numbers and names for a report or sub-table from the rows of bbInfo7, then checks what
 * was entered. InitFileSaveForm comes first: it works out the next number from the highest one
 * stored, loads the rows and keeps a copy of them in opened. CheckFileSaveForm later validates the
 * edited form and, in modes 3 and 4, hands that copy to Rename as the record to change from, so it
 * needs a form that went through InitFileSaveForm.
 */
#include "reports/document/bbfilesave.h"

#include "foundation/codehelp.h"
#include "platform/db/database.h"
#include "reports/catalogue/bbcatalog.h"

#include <algorithm>
#include <cstdlib>

namespace {

using vo::db::Value;

long long QueryNumber(vo::db::Database& db, const std::string& sql, const std::vector<Value>& params)
{
    return db.Query(sql, params).GetLong(0);
}

std::string QueryText(vo::db::Database& db, const std::string& sql, const std::vector<Value>& params)
{
    return db.Query(sql, params).GetText(0);
}

} // namespace

const char* CBbFileSaveForm::Caption(int mode)
{
    static const char* const captions[] = {"保存母表", "新增母、子表", "新增子表", "修改母表", "修改子表"};
    return mode >= 0 && mode < 5 ? captions[mode] : "";
}

CBbFileSaveForm InitFileSaveForm(int mode, int number, std::string subNo, vo::db::Database& db)
{
    std::replace(subNo.begin(), subNo.end(), '/', '\\');
    CBbFileSaveForm f;
    f.mode = mode;
    f.numberText = std::to_string(number);
    // Highest number plus one: 7 gives 8, an empty table gives 1. The other modes keep the number
    // passed in.
    if (mode == 0 || mode == 1)
        f.numberText = std::to_string(QueryNumber(db, "Select 1+iif(Count(*)>0,max(nNo),0) From bbInfo7", {}));
    const long long parentNo = std::atoll(f.numberText.c_str());
    if (mode == 1 || mode == 2) {
        f.sub.sNa = "月";
        if (!subNo.empty()) {
            // Mid counts from 1, so size + 2 is the first character behind the parent's number and
            // its backslash: for "1\2" that is 5, which reads the "3" of "1\2\3". The second
            // pattern keeps deeper levels out of the maximum.
            const std::vector<Value> params{static_cast<long long>(subNo.size() + 2), parentNo,
                                            SubtreeLikePattern(subNo), SubtreeLikePattern(subNo) + "\\*"};
            const long long next = QueryNumber(db,
                                               "Select 1+iif(Count(*)>0,max(val(Mid(sSubNo,?,15))),0) From bbInfo7 "
                                               "Where nNo=? And sSubNo Like ? And sSubNo not Like ?",
                                               params);
            f.sub.sSubNo = subNo + "\\" + std::to_string(next);
        } else {
            f.sub.sSubNo = std::to_string(QueryNumber(db,
                                                      "Select 1+iif(Count(*)>0,max(val(sSubNo)),0) From bbInfo7 "
                                                      "Where nNo=? And sSubNo<>'' And sSubNo not Like '*\\*'",
                                                      {parentNo}));
        }
    }
    // A new sub-table takes over a name used on its own level; if there is none, the default set
    // above stays.
    if (mode == 2) {
        const std::string sibling =
            subNo.empty()
                ? QueryText(db,
                            "Select iif(Count(*)>0,max(sNa),'') From bbInfo7 Where nNo=? And sSubNo<>'' "
                            "And sSubNo not Like '*\\*'",
                            {parentNo})
                : QueryText(db,
                            "Select iif(Count(*)>0,max(sNa),'') From bbInfo7 Where nNo=? And sSubNo Like ? "
                            "And sSubNo not Like ?",
                            {parentNo, SubtreeLikePattern(subNo), SubtreeLikePattern(subNo) + "\\*"});
        if (!sibling.empty())
            f.sub.sNa = sibling;
    }
    // The row of the passed number is loaded even when a new number is proposed, so nNo must be
    // set again after Load for modes 0 and 1.
    f.parent.Load(number, std::string(), db);
    if (mode == 0 || mode == 1)
        f.parent.nNo = static_cast<int>(parentNo);
    if (mode == 4)
        f.sub.Load(number, subNo, db);
    f.opened = mode == 4 ? f.sub : f.parent;
    return f;
}

int CheckFileSaveForm(CBbFileSaveForm& f, vo::db::Database& db, std::string& message)
{
    // Text without leading digits becomes 0, which the range check below rejects in modes 0, 1 and
    // 3.
    const int number = std::atoi(f.numberText.c_str());
    f.parent.nNo = f.sub.nNo = number;
    if (f.mode == 0 || f.mode == 1 || f.mode == 3) {
        if (f.numberText.empty()) {
            message = "母表号不能为空！";
            return 1045;
        }
        if (number <= 0) {
            message = "母表号应为大于 0 的数！";
            return 1045;
        }
        if (f.parent.sNa.empty()) {
            message = "母表名不能为空！";
            return 1046;
        }
    }
    if (f.mode == 1 || f.mode == 2 || f.mode == 4) {
        std::replace(f.sub.sSubNo.begin(), f.sub.sSubNo.end(), '/', '\\');
        if (f.sub.sSubNo.empty()) {
            message = "子表号不能为空！";
            return 1048;
        }
        if (!CheckCodeSeparators(f.sub.sSubNo, -1, '\\')) {
            message = "子表号不正确！";
            return 1048;
        }
        // A nested number needs a stored row one level up: "1\2\3" looks for "1\2", while "4" has
        // no backslash and skips the query.
        const std::size_t last = f.sub.sSubNo.rfind('\\');
        if (last != std::string::npos &&
            QueryNumber(db, "Select Count(*) From bbInfo7 Where nNo=? And sSubNo=?",
                        {static_cast<long long>(number), f.sub.sSubNo.substr(0, last)}) <= 0) {
            message = "该子表无父级！";
            return 1048;
        }
    }
    // Renaming comes last, so a form that fails a check above never changes the table.
    if (f.mode == 3 && !f.parent.Rename(f.opened, db))
        return 1045;
    if (f.mode == 4 && !f.sub.Rename(f.opened, db))
        return 1048;
    return 0;
}
