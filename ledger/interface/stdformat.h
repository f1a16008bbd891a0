#pragma once

// The standard interface: a folder that carries the ledger data of one
// account set and year between this program and other accounting programs.
// It holds the format file "Format.int", which describes the account set, its
// business calendar and every data file, and tab-separated data files named
// by the format file. Peers read and write the same files, so their bytes are
// fixed: GBK text, lines ended by CR LF, the key and field names below and
// the number forms "%lf" and "%.2lf".
//
// The format file is a series of sections: a line "[name]" and lines
// "key=value". Inside the program the format text is UTF-8 with LF line ends.
//
// An account code of the program is numeric levels joined by "-" without
// leading zeros (101-1-12); the standard code writes every level zero-padded
// to the width of its level and joins them without separator (with widths
// 3, 2, 2: "1010112").

#include <string>
#include <string_view>
#include <vector>

namespace vo::db {
class Database;
}

inline constexpr const char* kStdFormatFileName = "Format.int";

// ----- The format text ---------------------------------------------------------

// The text of the first section of that name, from the line end of its head
// up to the next "[" (every blank of the text removed); empty when there is
// no such section.
std::string GetFormatSection(std::string_view text, std::string_view name);
// The value of the occurrence-th (from 0) line "key=value" of a section
// text, blanks removed; empty when there is none. A plain search: "期间=" is
// not found in "期间数=12", but a key is found at the end of a longer one.
std::string GetFormatKeyValue(std::string_view section, std::string_view key, int occurrence = 0);

// ----- Account codes -------------------------------------------------------------

// The width of each level: the longest part of that level among all codes of
// SUBT. Returns the number of levels.
int GetAccountCodeStructure(vo::db::Database& db, std::vector<int>& widths);
// The widths of 科目结构 of the section "[科目]"; the number of levels, 0 when
// the section or value is missing or a width lies outside 1 to 10.
int ParseAccountStructure(std::string_view formatText, std::vector<int>& widths);
// Each level zero-padded to its width (a wider number keeps its rightmost
// digits, a level of value 0 is left out), joined without separator.
std::string AccountCodeToStdCode(std::string_view code, const std::vector<int>& widths);
// Each level's characters read as a number and written without leading
// zeros, joined by "-"; characters beyond the last level are ignored.
std::string StdCodeToAccountCode(std::string_view stdCode, const std::vector<int>& widths);
// The account code of a standard code read from a file, or empty when it is
// not one: the standard code must be digits only and give levels that are
// all above zero, in at most the width of SUBT.KNO.
std::string CheckedAccountCode(std::string_view stdCode, const std::vector<int>& widths);

// ----- Values in the files ---------------------------------------------------------

// The parts of a text between the separators (a record's fields at TAB, a
// value's parts at ","); a text without one is one part, an empty one too.
// The parts point into the text.
std::vector<std::string_view> SplitStdText(std::string_view text, char sep);

// A text written as one field: TAB, CR and LF become a blank, since a reader
// would split the line there.
std::string StdFieldText(std::string_view text);
// A text written as the value of a format key: as a field, and "[" and "]"
// become their full-width forms, since a "[" would end the section.
std::string StdKeyText(std::string_view text);
// "%lf" and "%.2lf", whatever the user's locale.
std::string StdNumber(double value);
std::string StdAmount(double value);

// Without leading and trailing blanks, TABs, CRs and LFs.
std::string TrimStd(std::string_view text);
// A number field: empty reads 0; anything but a whole decimal number (or a
// number too large for an amount) is refused.
bool ParseStdNumber(std::string_view field, double& value);
// A currency code as stored: its first four bytes read as a number and
// written with four digits; empty when they are not digits or make 0.
std::string NormalizeCurrencyCode(std::string_view field);
// Whether a YYYYMMDD text is a date of the calendar.
bool IsStdDate(std::string_view date);

// Whether a data file named in the format file is a plain name inside the
// folder: not empty, no "/" or "\", not "." or "..".
bool IsBareFileName(std::string_view name);

// Writes the UTF-8 text (lines ended by LF) as GBK with CR LF line ends to a
// sibling of the path and renames it over the path. False with the reason
// when a character has no GBK form or the file cannot be written; an older
// file stays whole then.
bool WriteStdTextFile(const std::string& path, std::string_view text, std::string& reason);
