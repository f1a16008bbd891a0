#pragma once

// The head office exchange file ".ykbb": a unit's reviewed sub-ledger
// figures up to a report month, summed, with a header of eight rows
// (SYSCSTAB Cs 9152), loaded at the head office as the unit's reported-in
// lines (PM.JC "1"). The file is a database of this system, texts in UTF-8.
// Export writes a staged file and puts it in place only when complete; load
// opens the file read-only, checks everything first and replaces the unit's
// reported-in lines in one transaction.

#include <array>
#include <functional>
#include <string>

namespace vo::db {
class Database;
}

namespace yk {

inline constexpr int kExchangeCs = 9152;

// CSVAL of rows 0 to 7: "0", unit code, unit name, report month "MM",
// export date, operator name, own lines "1"/"0", reported-in lines "1"/"0".
using ExchangeHeader = std::array<std::string, 8>;

struct ExchangeResult {
    bool done = false;
    std::string message; // the refusal, or the success text
};

// A row of Cs 9152 (the exchange settings of the settings database, the
// month last chosen in the year file): read (empty without one) and replaced.
std::string ReadExchangeSetting(vo::db::Database& db, int csn);
void WriteExchangeSetting(vo::db::Database& db, int csn, const std::string& value);

// The year file's identification code (SYSTAB.AN) must be digits of the
// unit code length; false with the message otherwise.
bool CheckOwnUnitCode(vo::db::Database& year, std::string& message);
// "<unit name>_<MM>.ykbb", characters a file name cannot hold replaced by "_".
std::string ProposedExchangeFileName(const std::string& unitName, int month);
// Rows 1, 2, 4 and 5 of an export from the year file: code, name, the date
// "%d年%d月%d日" (today), the operator.
ExchangeHeader MakeExportHeader(vo::db::Database& year, const std::string& operatorName);

// Writes the file for header[3] (the month) with own and/or reported-in
// lines; at least one of them. Nothing is written on a refusal.
ExchangeResult ExportExchangeFile(vo::db::Database& year, const std::string& path, ExchangeHeader header,
                                  bool ownLines, bool reportedLines);
// False (header emptied) for a file that cannot be opened as one of ours or
// holds no SysCsTab.
bool ReadExchangeHeader(const std::string& path, ExchangeHeader& header);
// Loads the file as the reported-in lines of unit typedCode. ask answers a
// question (yes true): the replacement of the unit's lines of that month, and
// a typed code that differs from the file's.
ExchangeResult LoadExchangeFile(vo::db::Database& year, const std::string& path, const std::string& typedCode,
                                const std::function<bool(const std::string&)>& ask);

} // namespace yk
