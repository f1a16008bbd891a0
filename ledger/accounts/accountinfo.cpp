/*
 * Turns an account code into display lines by having CZwSubt resolve it in the general ledger,
 * then reporting its status, code, name and one line per level.
 */
#include "ledger/accounts/accountinfo.h"

#include "ledger/accounts/zwsubt.h"

#include <cstdio>

std::vector<std::string> AccountInfoLines(vo::db::Database* db, const std::string& code, bool fullName,
                                          long& count)
{
    count = 0;
    std::vector<std::string> lines;
    if (code.empty() || !db)
        return lines;
    CZwSubt account(1);
    account.Kno() = code;
    std::string path;
    std::vector<std::string> codes, names;
    count = account.BuildCondition(db, path, codes, names);
    if (count == 0) {
        lines.push_back("科目：" + code + " 不存在！");
        return lines;
    }
    if (count > 1)
        lines.push_back("科目：" + code + " 非最低级！");
    lines.push_back("代码：" + code);
    // Without level names the path is used, so back() is not called on an empty vector.
    lines.push_back("名称：" + (fullName || names.empty() ? path : names.back()));
    for (std::size_t i = 0; i < names.size(); ++i) {
        char level[16];
        // Pads the level number to three columns, which lines up the names.
        std::snprintf(level, sizeof level, "%-3d级：", static_cast<int>(i + 1));
        lines.push_back(level + names[i]);
    }
    return lines;
}
