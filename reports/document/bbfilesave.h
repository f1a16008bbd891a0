#pragma once

// The rules of dialog 832 (文件保存), which numbers and names a report or
// sub-table of the year file: the numbers it proposes, the checks on OK and
// the renaming of modes 3 and 4.

#include "reports/catalogue/bbcatalogrec.h"

#include <string>

namespace vo::db {
class Database;
}

struct CBbFileSaveForm {
    // 0 保存母表, 1 新增母、子表, 2 新增子表, 3 修改母表, 4 修改子表.
    int mode = 0;
    std::string numberText;
    CBbCatalogRec parent, sub, opened;

    static const char* Caption(int mode);
    bool ParentEditable() const { return mode != 2 && mode != 4; }
    bool SubEditable() const { return mode != 0 && mode != 3; }
};

// The form as the dialog opens for a report number and a sub-table number
// ("/" read as "\"): the next free numbers, the name "月" of a new
// sub-table or its siblings' name, the stored rows.
CBbFileSaveForm InitFileSaveForm(int mode, int number, std::string subNo, vo::db::Database& db);
// The checks on OK: 0 when the dialog may close (after the renaming of
// modes 3 and 4), else the control at fault with the message.
int CheckFileSaveForm(CBbFileSaveForm& form, vo::db::Database& db, std::string& message);
