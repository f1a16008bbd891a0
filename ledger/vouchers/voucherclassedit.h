#pragma once

// Setting up the voucher classes of a year file (凭证分类设置): what the class
// edit dialog proposes, checks and stores for one class, and the class
// list's changes of several classes at once (delete, paste from another
// year file). Every change is logged under the ledger's operation 2.

#include "ledger/vouchers/voucher.h"

#include <string>
#include <vector>

namespace vo::db {
class Database;
}

class CVoucherClassEdit {
public:
    enum class Result { Stored, NoCode, NoName, BadLength, Taken };
    inline static const char* const kNoCodeText = "类别字不能为空，请重输!";
    inline static const char* const kNoNameText = "类别名称不能为空，请重输!";
    inline static const char* const kTakenText = "类别字已存在，请重输!";
    // Class letters: digits and capital letters; a name keeps out what would
    // break the lists and statements it goes into.
    inline static const char* const kCodeMask = "STRING 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    inline static const char* const kNameMask = "STRING NOT |[]'\"";
    static constexpr int kNameChars = 20;

    // pair: the class to change, or for a new one the class chosen in the
    // list (its name is proposed).
    CVoucherClassEdit(vo::db::Database& db, const CCodeName& pair, bool adding);

    // The texts to show and the length the class letters may have.
    void Load();
    // The length class letters must have now (1 or 2 while it is free).
    int Length() const { return m_nLength; }
    // Checks the texts and stores them; Pair() then holds what was stored.
    // A database failure raises.
    Result Store();
    // "类别字应为" + L + "个字符，请重输!".
    std::string BadLengthText() const;

    bool IsAdding() const { return m_bAdding; }
    const CCodeName& Pair() const { return m_pair; }

    std::string code;
    std::string name;

private:
    vo::db::Database& m_db;
    CCodeName m_pair;
    std::string m_strOldCode;
    bool m_bAdding;
    int m_nLength = 2;
};

// The year file has vouchers but no class: it can get none any more, and
// the class dialog says so and closes.
inline constexpr const char* kVoucherClassesLockedText = "本年度已有记账凭证，不能再设置凭证类别!";
bool VoucherClassesLocked(vo::db::Database& db);

struct CVoucherClassDeletion {
    std::vector<std::string> deleted;
    // Classes some voucher uses; they stay.
    std::vector<std::string> inUse;
};
// Deletes the classes no voucher uses in one transaction and logs
// "删除凭证类别：" with them.
CVoucherClassDeletion DeleteVoucherClasses(vo::db::Database& db, const std::vector<std::string>& codes);
// "类别字“" + code + "”已存在记账凭证，不能删除！".
std::string VoucherClassInUseText(const std::string& code);

// Why classes copied elsewhere cannot be pasted here: the letters of the
// first differ in length from those of this file's classes. Empty when
// they may be.
std::string VoucherClassPasteRefusal(vo::db::Database& db, const std::vector<std::string>& codes);
// Copies the classes of the codes from another year file (named sourceName)
// in one transaction and logs them; a code that is no class letters, a code
// taken here, and any class of a year file that has vouchers are skipped.
// Answers the codes added.
std::vector<std::string> PasteVoucherClasses(vo::db::Database& db, vo::db::Database& source,
                                             const std::string& sourceName,
                                             const std::vector<std::string>& codes);
