#pragma once

// Data relation checks: named formulas of an account set that come out as
// zero while its books agree, stored as SysCsTab rows 9005 (CsN number,
// CsNa theme, CsVal formula) in the year file, and their evaluation for a
// business month.

#include <memory>
#include <string>
#include <vector>

namespace vo::db {
class Database;
}
class CCaculateChild;

struct CheckTheme {
    int number = 0;
    std::string theme;
    std::string formula;
};

enum CheckStatus {
    kCheckNotEvaluated = 0,
    kCheckNoNumber = 1, // the formula gave no number
    kCheckHolds = 2,    // |value| < 0.1
    kCheckFails = 3,
};

class CDataCheck {
public:
    static constexpr int kThemeKey = 9005;
    // Also the private clipboard format of the themes.
    static constexpr int kListNumber = 537;

    explicit CDataCheck(vo::db::Database& yearDb);
    ~CDataCheck();
    CDataCheck(const CDataCheck&) = delete;
    CDataCheck& operator=(const CDataCheck&) = delete;

    // Writes the default formula variables of the application when the
    // year file has none.
    void EnsureDefaultVariables();

    std::vector<CheckTheme> ReadThemes() const;
    bool ReadTheme(int number, CheckTheme& theme) const;
    // The largest theme number plus 1.
    int NextNumber() const;
    // Stores a theme of the theme dialog: a new one, or the one opened with
    // openingNumber. An empty text on success, else the message to show.
    std::string StoreTheme(bool add, int openingNumber, const std::string& numberText,
                           const std::string& theme, const std::string& formula);
    void DeleteTheme(int number);

    // Theme, line feed, formula, line feed for each theme.
    static std::string CopyText(const std::vector<CheckTheme>& themes);
    // Inserts the themes of a copied text under new numbers after the
    // largest; returns the numbers given.
    std::vector<int> Paste(const std::string& text);

    // The message for a year file whose pages are damaged, checked before
    // any theme is evaluated; empty for a sound file.
    std::string FileDamage() const;

    // Sets up the evaluator for the year and business month (the default
    // report's date becomes its first day).
    void Prepare(int year, int month);
    // The outcome of one formula (after Prepare).
    CheckStatus Evaluate(const std::string& formula);

    // The statuses of the new rows: each row keeps the status its theme
    // number had before, 0 when it was not shown.
    static std::vector<int> CarryStatuses(const std::vector<int>& oldNumbers,
                                          const std::vector<int>& oldStatuses,
                                          const std::vector<int>& newNumbers);

private:
    vo::db::Database& m_db;
    std::unique_ptr<CCaculateChild> m_calc;
};
