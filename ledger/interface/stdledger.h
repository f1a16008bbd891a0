#pragma once

// The general ledger's part of the standard interface: its four sections of
// the format file ("[科目]", "[货币]", "[凭证]", "[余额]") and their data
// files, written from a year file and read into a new one. The module
// descriptor hands its three standard-interface hooks on to WriteStdFormat,
// ExportStdData and ImportStdData.
//
// Quantities and foreign amounts of "凭证.txt" (数量, 原币金额) are signed,
// debit positive, as the reader takes them; the program keeps them unsigned
// beside the line's direction.

#include <string>

class CStdReport;
namespace vo::db {
class Database;
}

namespace zw {

inline constexpr const char* kStdAccountsFile = "会计科目.txt";
inline constexpr const char* kStdCurrenciesFile = "货币.txt";
inline constexpr const char* kStdVouchersFile = "凭证.txt";
inline constexpr const char* kStdBalancesFile = "余额.txt";

// The ledger's logged operations of the import and the export (module 1).
inline constexpr int kStdImportLogIndex = 12;
inline constexpr int kStdExportLogIndex = 13;

// The ledger's four sections, with the code widths of the year file's chart.
std::string WriteStdFormat(vo::db::Database& db);

// Writes the four data files into the folder: accounts, currencies, voucher
// lines and balances; a file that cannot be written is named in the report
// and the others are still written. A turnover or balance past the bound of
// amounts raises CSumOverflow (foundation/fenbounds.h), as one past 64 bits does.
void ExportStdData(vo::db::Database& db, const std::string& folder, CStdReport& report);
void ExportAccountsText(vo::db::Database& db, const std::string& folder, CStdReport& report);
void ExportCurrenciesText(vo::db::Database& db, const std::string& folder, CStdReport& report);
void ExportVouchersText(vo::db::Database& db, const std::string& folder, CStdReport& report);
void ExportBalancesText(vo::db::Database& db, const std::string& folder, CStdReport& report);

// Reads the currencies, the chart of accounts, the opening balances and the
// vouchers of the folder into a new year file whose calendar is in place.
// Every record is checked before it is written; what is left out is counted
// in the report with its reason.
void ImportStdData(vo::db::Database& db, const std::string& folder, const std::string& formatText,
                   CStdReport& report);
void ImportCurrenciesText(vo::db::Database& db, const std::string& folder, const std::string& formatText,
                          CStdReport& report);
void ImportAccountsText(vo::db::Database& db, const std::string& folder, const std::string& formatText,
                        CStdReport& report);
void ImportBalancesText(vo::db::Database& db, const std::string& folder, const std::string& formatText,
                        CStdReport& report);
// Vouchers keep the identity the file gives them (month, 凭证字, 凭证号)
// while they are gathered; each month's vouchers are then numbered from
// "0001" in the text order of that identity, made by "102", reviewed by
// "103" when the file marks them posted, and written as one batch. A
// voucher with a line that cannot be taken is left out whole, so no voucher
// is written without one of its lines. Operator "103" is added when missing,
// without a usable password (LockedPassword).
void ImportStdVouchers(vo::db::Database& db, const std::string& folder, const std::string& formatText,
                       CStdReport& report);

// The PSD value of an operator who cannot log in until the administrator
// gives him a password: it has the form of a hash, and no typed password
// verifies against it.
inline constexpr const char* kLockedPassword = "$argon2id$locked";
// Whether the import added operator "103" to the file.
bool ReviewerWasAdded(const CStdReport& report);

} // namespace zw
