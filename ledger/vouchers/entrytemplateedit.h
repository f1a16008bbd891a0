#pragma once

// Setting up the entry templates of a year file (分录模板): what the template
// and line edit dialogs propose, check and store, and the template lists'
// changes of several templates or lines at once (delete, paste from another
// year file). Every change needs the right 0122 (凭证分录模板设置) of the
// operator logged in, tested here, and is logged under the ledger's
// operation 3.

#include "ledger/vouchers/entrytemplate.h"

#include <string>
#include <vector>

namespace vo::db {
class Database;
}

// Whether the logged-in operator may change entry templates (right 0122).
bool MayEditEntryTemplates();
inline constexpr const char* kNoTemplateRightText = "您没有凭证分录模板设置的权限！";

class CTemplateEdit {
public:
    enum class Result { Stored, NoNumber, NoName, Taken, NoRight };
    inline static const char* const kNoNumberText = "模板序号不能为空，请重输!";
    inline static const char* const kNoNameText = "模板名称不能为空，请重输!";
    inline static const char* const kTakenText = "模板序号已存在，请重输!";
    // A name keeps out what would break the lists and statements it goes into.
    inline static const char* const kNameMask = "STRING NOT |[]'\"";
    static constexpr int kNumberChars = 3;
    static constexpr int kNameChars = 40;

    // record: the template to change, or for a new one the template chosen
    // in the list (its name and flag are proposed).
    CTemplateEdit(vo::db::Database& db, const CAutDirRec& record, bool adding);

    // A new template gets the next number, at most 999.
    void Load();
    // Checks the texts and stores them; Record() then holds what was stored.
    Result Store();

    bool IsAdding() const { return m_bAdding; }
    const CAutDirRec& Record() const { return m_record; }

    std::string number;
    std::string name;
    int flag = 0; // 0 to 9; anything else is stored as 0

private:
    vo::db::Database& m_db;
    CAutDirRec m_record;
    std::string m_strOldNumber;
    bool m_bAdding;
};

class CTemplateEntryEdit {
public:
    enum class Result { Stored, NoLineNumber, NoSummary, NoAccount, NoFormula, Taken, NoRight };
    inline static const char* const kNoLineNumberText = "分录序号不能为空，请重输!";
    inline static const char* const kNoSummaryText = "分录摘要不能为空，请重输!";
    inline static const char* const kNoAccountText = "会计科目不能为空，请重输!";
    inline static const char* const kNoFormulaText = "分录金额取数分式不能为空，请重输!";
    inline static const char* const kTakenText = "分录序号已存在，请重输!";
    // Summaries and formulas may hold the double quotes of text constants.
    inline static const char* const kFormulaMask = "STRING NOT |[]'";
    // Account patterns: codes, wildcards and the double quote of a text expression.
    inline static const char* const kAccountMask = "STRING 0123456789-\\;*?\"";
    static constexpr int kLineChars = 3;
    static constexpr int kSummaryChars = 40;
    static constexpr int kAccountChars = 200;
    static constexpr int kFormulaChars = 250;

    // The line of the template to change, or for a new one the line chosen
    // in the list (its other fields are proposed).
    CTemplateEntryEdit(vo::db::Database& db, std::string templateNumber, const CAutCerRec& record,
                       bool adding);

    // A new line gets the next line number of the template, at most 999.
    void Load();
    Result Store();

    bool IsAdding() const { return m_bAdding; }
    const std::string& TemplateNumber() const { return m_strTemplate; }
    const CAutCerRec& Record() const { return m_record; }

    std::string lineNumber;
    std::string summary;
    std::string account;
    std::string amountFormula;
    std::string quantityFormula;
    bool debit = true;
    int subChoice = 0; // 0 all sub-accounts, 1 those in use

private:
    vo::db::Database& m_db;
    std::string m_strTemplate;
    CAutCerRec m_record;
    std::string m_strOldLine;
    bool m_bAdding;
};

// Deletes the templates with their lines in one transaction and logs
// "删除分录模板：" with their names. Nothing without the right.
void DeleteTemplates(vo::db::Database& db, const std::vector<std::string>& numbers);
// Copies the templates of the numbers with their lines from another year
// file (named sourceName) in one transaction; a number that is none or is
// taken here is skipped with its lines. Nothing without the right.
void PasteTemplates(vo::db::Database& db, vo::db::Database& source, const std::string& sourceName,
                    const std::vector<std::string>& numbers);
// Deletes lines of the template in one transaction; logged while the
// template keeps lines. Nothing without the right.
void DeleteTemplateEntries(vo::db::Database& db, const std::string& number,
                           const std::vector<std::string>& lineNumbers);
// Copies lines of a template of another year file (or of this one) into the
// template under their own line numbers, in one transaction; a line number
// taken there is skipped. Nothing without the right or a template to take them.
void PasteTemplateEntries(vo::db::Database& db, const std::string& number, vo::db::Database& source,
                          const std::string& sourceName, const std::string& sourceNumber,
                          const std::vector<std::string>& lineNumbers);
