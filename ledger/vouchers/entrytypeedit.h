#pragma once

// Setting up the entry types of a year file (分录类型): what the entry-type
// edit dialog checks and stores, the rows of the entry-type list and their
// clipboard text, and the list's two checks: every voucher of the year
// against the chosen types, and the chosen types against one another.
// Changes need the right 0132 of the operator logged in, tested here.

#include "ledger/vouchers/flxzrec.h"

#include <functional>
#include <string>
#include <vector>

namespace vo::db {
class Database;
}

// Whether the logged-in operator may change entry types (right 0132).
bool MayEditEntryTypes();
inline constexpr const char* kNoEntryTypeRightText = "您没有设置分录类型的权限！";

// The code as stored: the integer read from the text with four digits,
// zero-padded; empty for 0, a negative value or more than four digits.
std::string NormalizeFlxzCode(const std::string& text);
// Whether a debit or credit list may be stored: not empty, no ";;", ";-",
// "-;", "--" or "-0", and no ";" or "-" at either end.
bool IsAcceptableAccountList(const std::string& list);

// The 使用 column: the symbol of Use0 then that of Use1, "×" for 0, "√" for
// 1 and nothing for anything else.
std::string FlxzUsageText(int use0, int use1);
// The rules back from such a text: "×" 0, "√" 1, anything else 2.
void ParseFlxzUsage(const std::string& text, int& use0, int& use1);
// The five texts of a list row: 代码, 使用, 名称, 借方科目, 贷方科目.
std::vector<std::string> FlxzRowTexts(const CFlxzRec& type);
CFlxzRec FlxzFromRowTexts(const std::vector<std::string>& texts);

// The clipboard text of rows: their five texts, each followed by a line feed.
std::string FlxzClipboardText(const CFlxzArray& types);
// Adds the types of a clipboard text (5k + 1 pieces at line feeds, else
// nothing): a code taken here becomes the next free code; a record whose
// code is no code or whose lists cannot be stored is skipped, and so is one
// the table refuses. Answers the codes added; nothing without the right.
std::vector<std::string> PasteEntryTypes(vo::db::Database& db, const std::string& text);

class CEntryTypeEdit {
public:
    enum class Result { Stored, BadCode, NoName, BadDebit, BadUse0, BadCredit, BadUse1, Taken, NoRight };
    inline static const char* const kBadCodeText = "代码为空或代码不合适！";
    inline static const char* const kNoNameText = "名称不能为空！";
    inline static const char* const kBadUseText = "分录使用情况不正确！";
    inline static const char* const kListMask = "STRING 0123456789-;?*";
    // "%s方科目不合适！" with 借 or 贷.
    static std::string BadListText(bool debit);

    // For a change, the code of the type to change; for a new type the
    // proposal, whose texts and rules are shown under the next code.
    CEntryTypeEdit(vo::db::Database& db, bool adding, std::string code = {}, const CFlxzRec& proposal = {});

    // A new type gets the next code; a change shows the stored type.
    void Load();
    // Checks the texts and stores them (a taken code is refused with the
    // table's own message); Record() then holds what was stored.
    Result Store();

    bool IsAdding() const { return m_bAdding; }
    const CFlxzRec& Record() const { return m_record; }

    std::string code;
    std::string name;
    std::string debitList;
    std::string creditList;
    int use0 = CFlxzRec::kFetch; // the chosen item, -1 for none
    int use1 = CFlxzRec::kFetch;

private:
    vo::db::Database& m_db;
    CFlxzRec m_record;
    std::string m_strOldCode;
    bool m_bAdding;
};

// The check of every voucher of the year, month by month and in number
// order, against the types. A breach asks whether to go on; no ends it.
enum class FlxzCheckResult { Correct, Incorrect, Stopped };
using FlxzBreachQuestion = std::function<bool(const CVoucherHead& voucher, const CFlxzRec& type)>;
FlxzCheckResult CheckVouchersAgainstTypes(vo::db::Database& db, const CFlxzArray& types,
                                          const FlxzBreachQuestion& goOn);
// "凭证%s_%s不符合：\n(%s)%s\n对分录的限制！\n\t继续检测吗？".
std::string FlxzBreachText(const CVoucherHead& voucher, const CFlxzRec& type);
// "检测完毕，结果正确！" or "检测完毕，结果不正确！".
std::string FlxzCheckDoneText(FlxzCheckResult result);
// The uniqueness check of the types: "检测完毕，符合唯一性！" when true, else
// the first crossing pair "(%s)%s\n  和\n(%s)%s\n存在交叉部份！".
bool CheckFlxzUniqueness(const CFlxzArray& types, std::string& message);
