/*
 * Turns ledger values into the text of a standard-interface folder and back. Format text is read
 * in two steps: a section is cut out by its name, then a value is found in it by its key, as
 * ParseAccountStructure does for the level widths. Those widths drive both conversions of account
 * codes, so a caller fetches them first, from the chart in SUBT or from the format text. The other
 * functions clean, format or check single fields, and WriteStdTextFile converts a finished text
 * and puts it on disk.
 */
#include "ledger/interface/stdformat.h"

#include "admin/mdbbak.h"
#include "foundation/strhelp.h"
#include "platform/db/database.h"
#include "platform/db/safefile.h"
#include "platform/text/gbk.h"
#include "platform/text/lines.h"
#include "platform/text/number.h"

#include <cmath>
#include <optional>
#include <string_view>

namespace {

// Width of SUBT.KNO in bytes.
constexpr std::size_t kAccountCodeWidth = 25;
// Larger amounts are no amounts of a ledger (and lose their fen as doubles).
constexpr double kLargestNumber = 1e13;

} // namespace

// ----- The format text ---------------------------------------------------------

std::string GetFormatSection(std::string_view text, std::string_view name)
{
    // The blanks go from the text but not from the name, so a name passed with a blank in it finds
    // nothing. All positions below count in this stripped copy, not in the caller's text.
    const std::string all = RemoveChars(text, " ");
    const std::string head = "[" + std::string(name) + "]";
    const std::size_t at = all.find(head);
    if (at == std::string::npos)
        return {};
    const std::size_t begin = at + head.size();
    const std::size_t end = all.find('[', begin);
    return all.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
}

std::string GetFormatKeyValue(std::string_view section, std::string_view key, int occurrence)
{
    const std::string all = RemoveChars(section, " ");
    const std::string find = RemoveChars(key, " ") + "=";
    std::size_t from = 0;
    // Each pass moves behind the "=" of one hit, so occurrence 1 skips the first "期间=" and stops
    // at the second.
    for (int i = 0; i <= occurrence; ++i) {
        const std::size_t at = all.find(find, from);
        if (at == std::string::npos)
            return {};
        from = at + find.size();
    }
    // Only LF ends a value; a CR would stay in it, which is why CStdImport turns CRs into LFs
    // before it reads keys.
    const std::size_t end = all.find('\n', from);
    return all.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

// ----- Account codes -------------------------------------------------------------

int GetAccountCodeStructure(vo::db::Database& db, std::vector<int>& widths)
{
    widths.clear();
    for (auto rs = db.Query("Select RTrim(KNO) From Subt"); !rs.IsEOF(); rs.MoveNext()) {
        // A NULL code counts as an empty one, which splits into one empty part: it adds a first
        // level of width 0 if there is none yet and widens nothing.
        const std::string code = rs.IsNull(0) ? std::string() : rs.GetText(0);
        const auto parts = SplitStdText(code, '-');
        for (std::size_t j = 0; j < parts.size(); ++j) {
            if (widths.size() < j + 1)
                widths.push_back(0);
            // The codes 101-1-12 and 1001-2 together give the widths 4, 1, 2.
            widths[j] = std::max(widths[j], static_cast<int>(parts[j].size()));
        }
    }
    return static_cast<int>(widths.size());
}

int ParseAccountStructure(std::string_view formatText, std::vector<int>& widths)
{
    widths.clear();
    // Kept in a variable because the parts split from it below point into its characters.
    const std::string value = GetFormatKeyValue(GetFormatSection(formatText, "科目"), "科目结构");
    if (value.empty())
        return 0;
    for (std::string_view part : SplitStdText(value, ',')) {
        const auto width = vo::text::ParseLong(part);
        // One bad width drops the whole structure: "3,2,0" returns 0 levels, not the two good
        // ones, since codes cut with half a structure would be wrong.
        if (!width || *width < 1 || *width > 10) {
            widths.clear();
            return 0;
        }
        widths.push_back(static_cast<int>(*width));
    }
    return static_cast<int>(widths.size());
}

std::string AccountCodeToStdCode(std::string_view code, const std::vector<int>& widths)
{
    std::string out;
    const auto parts = SplitStdText(code, '-');
    // Levels beyond the known widths are dropped from the standard code.
    for (std::size_t j = 0; j < parts.size() && j < widths.size(); ++j) {
        const long long value = vo::text::LeadingLong(parts[j]);
        if (value == 0)
            continue;
        const std::string digits = std::to_string(std::llabs(value));
        const std::size_t width = static_cast<std::size_t>(widths[j]);
        // With width 2, 7 becomes "07" and 123 becomes "23".
        if (digits.size() > width)
            out += digits.substr(digits.size() - width);
        else
            out += std::string(width - digits.size(), '0') + digits;
    }
    return out;
}

std::string StdCodeToAccountCode(std::string_view stdCode, const std::vector<int>& widths)
{
    std::string out;
    std::string_view rest = stdCode;
    for (std::size_t i = 0; i < widths.size() && !rest.empty(); ++i) {
        if (i > 0)
            out += '-';
        // The last piece may be shorter than its level: with widths 3, 2, 2, "1011" gives 101-1.
        const std::size_t width = std::min(rest.size(), static_cast<std::size_t>(widths[i]));
        // Characters that are no number become level 0, which CheckedAccountCode then refuses.
        out += std::to_string(vo::text::ParseLong(rest.substr(0, width)).value_or(0));
        rest.remove_prefix(width);
    }
    return out;
}

std::string CheckedAccountCode(std::string_view stdCode, const std::vector<int>& widths)
{
    if (stdCode.empty() || !IsAllDigits(stdCode))
        return {};
    const std::string code = StdCodeToAccountCode(stdCode, widths);
    // The code is empty when there are no widths, so without a structure every standard code is
    // refused.
    if (code.empty() || code.size() > kAccountCodeWidth)
        return {};
    // Levels are written without leading zeros, so a zero level is exactly "0": with widths 3, 2,
    // 2, "1010012" gives 101-0-12 and is refused.
    for (std::string_view part : SplitStdText(code, '-'))
        if (part == "0")
            return {};
    return code;
}

// ----- Values in the files ---------------------------------------------------------

std::vector<std::string_view> SplitStdText(std::string_view text, char sep)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t pos; (pos = text.find(sep, start)) != std::string_view::npos; start = pos + 1)
        parts.push_back(text.substr(start, pos - start));
    // The rest after the last separator is a part even when empty: "a,b," gives three parts.
    parts.push_back(text.substr(start));
    return parts;
}

std::string StdFieldText(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    return out;
}

std::string StdKeyText(std::string_view text)
{
    return StrReplaceAll(StrReplaceAll(StdFieldText(text), "[", "［"), "]", "］");
}

std::string StdNumber(double value)
{
    return vo::text::FormatFixed(value, 6);
}

std::string StdAmount(double value)
{
    return vo::text::FormatFixed(value, 2);
}

std::string TrimStd(std::string_view text)
{
    return TrimChars(text, " \t\r\n");
}

bool ParseStdNumber(std::string_view field, double& value)
{
    // Read for every amount of every line: the blanks are passed over in
    // place (ParseDouble passes over the same), not copied away.
    if (field.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        value = 0.0;
        return true;
    }
    const std::optional<double> number = vo::text::ParseDouble(field);
    // NaN needs the finite test, as it compares false with any bound. The bound itself is refused
    // too, and value stays untouched on refusal.
    if (!number || !std::isfinite(*number) || std::fabs(*number) >= kLargestNumber)
        return false;
    value = *number;
    return true;
}

std::string NormalizeCurrencyCode(std::string_view field)
{
    const std::string code = vo::text::CutGbk(TrimStd(field), 4);
    // std::stoi throws on text without a number, so empty and non-digit codes leave here; four
    // digits always fit an int.
    if (code.empty() || !IsAllDigits(code))
        return {};
    const int value = std::stoi(code);
    if (value == 0)
        return {};
    // "1" becomes "0001", so codes written with and without leading zeros compare equal.
    return IntToPaddedStr(value, 4);
}

bool IsStdDate(std::string_view date)
{
    // Eight digits are assured first, so the substr and std::stoi calls below cannot throw.
    if (date.size() != 8 || !IsAllDigits(date))
        return false;
    const int year = std::stoi(std::string(date.substr(0, 4)));
    const int month = std::stoi(std::string(date.substr(4, 2)));
    const int day = std::stoi(std::string(date.substr(6, 2)));
    // The month is tested before DaysInMonth is asked about it. 20230229 fails, as that February
    // has 28 days.
    return year > 0 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

bool IsBareFileName(std::string_view name)
{
    // The name comes from a file, and a separator or ".." could lead out of the folder; a NUL
    // would end the path early in system calls.
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

bool WriteStdTextFile(const std::string& path, std::string_view text, std::string& reason)
{
    // A name that cannot be a file (a pipe, a device laid there) is told
    // why; a file the program keeps for itself is named for what it is; a
    // report file (or a link to one) is written by its own window only.
    reason = vo::db::UnwritableNameRefusal(path);
    if (!reason.empty())
        return false;
    std::string judged;
    if (!vo::db::ForeignWriteRefusal(path, judged).empty()) {
        reason = vo::db::KeptFileRefusal(path);
        // A refusal without a text of its own gets a general one, so the caller has something to
        // show.
        if (reason.empty())
            reason = "该文件名无效!";
        return false;
    }
    std::string bytes;
    try {
        // The whole text is converted before the path is touched, so a character without a GBK
        // form leaves an older file as it was.
        bytes = vo::text::ToGbk(vo::text::ToCrLf(text));
    } catch (const vo::text::EncodingError& e) {
        reason = e.what();
        return false;
    }
    if (!WriteFileReplacing(path, bytes, judged)) {
        reason = "不能写入文件";
        return false;
    }
    return true;
}
