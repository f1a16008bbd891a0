#pragma once

// The accounting mode of an account: up to two project types (K0 the lower,
// K1 only beside K0), the unit dimension (DW "1") and the side its balance
// normally stands on (DLF). The edit below is what dialog 953 checks and
// stores; the texts are the mode list's columns.

#include <string>
#include <vector>

class CZwSubt;
namespace vo::db {
class Database;
}

class CYkModeEdit {
public:
    enum class Result { Stored, NoAccount, SameTypes, NoneChosen, TwoQuantities, Refused };
    static constexpr const char* kNoAccountText = "应指定一个存在的会计科目！";
    static constexpr const char* kSameTypesText = "核算方式中两组项目应不同！";
    static constexpr const char* kNoneChosenText = "核算方式应至少选一！";
    static constexpr const char* kTwoQuantitiesText = "两个核算项目中只能有一个是按数量金额核算的！";

    CYkModeEdit(vo::db::Database& db, bool adding, std::string code);

    // Change mode: the account's stored mode into the fields.
    bool Load();
    // Checks in order and stores; the store's own refusals (the account not
    // free, lines on it) are shown by it and give Refused.
    Result Store();
    // The account's name, or empty when it does not exist.
    std::string AccountName(const std::string& code) const;
    bool IsAdding() const { return m_adding; }

    // "2设备×5×单位": the types' texts and the unit, joined by "×".
    static std::string ModeText(CZwSubt& account, const std::vector<std::string>& typeTexts);
    static std::string SideText(int dlf) { return dlf < 0 ? "贷" : "借"; }

    std::string code;
    int index0 = 0; // 0 no project, t + 1 type t
    int index1 = 0;
    bool unit = false;
    int side = 1; // 1 借, -1 贷

private:
    vo::db::Database& m_db;
    bool m_adding;
};
