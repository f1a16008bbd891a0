/*
 * Reads a small text program that picks source reports, and adds such reports into a working copy
 * of the current one. RunSumProgram collects the values of five keywords between 开始 and 结束; at
 * each 结束 RunBlock turns them into folders, year files, number ranges and sub-number patterns and
 * appends the matching catalogue entries to the name list. SumIntoWorkingCopy takes a list of
 * names, loads each source and accumulates it, asking the user when one cannot be opened or has
 * another size. ReadStoredSumProgram and StoredSumProgram turn the program with its settings from
 * and into one stored string.
 */
#include "reports/document/bbsum.h"

#include "foundation/helper.h"
#include "foundation/otheryearfile.h"
#include "foundation/strhelp.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "reports/catalogue/bbcatalog.h"
#include "reports/document/bbcells.h"
#include "reports/document/vobbdoc.h"

#include <QDebug>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;
namespace msg = vo::fw::msg;

namespace {

// In the stored form it stands between the three digits of the settings and the program text.
const char kEscape = 27;

std::string Trim(std::string s)
{
    const char* blanks = " \t\r\n";
    const std::size_t a = s.find_first_not_of(blanks);
    if (a == std::string::npos)
        return {};
    return s.substr(a, s.find_last_not_of(blanks) - a + 1);
}

// The unsigned char parameter is needed: std::toupper is undefined for negative values, which
// bytes of Chinese text can be as plain char.
std::string Upper(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// Gives at least one item even for empty text, so callers may use front(). Empty items are kept:
// "a;;b" gives three.
std::vector<std::string> Split(const std::string& text, char sep)
{
    std::vector<std::string> items;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(sep, start);
        items.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return items;
        start = at + 1;
    }
}

// Empty text is refused, since std::stoi would throw on it.
bool AllDigits(const std::string& s)
{
    return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

std::string LineError(int line, const char* what)
{
    return "第" + std::to_string(line) + "行错误：\n\n" + what;
}

// Compares without regard to case, but keeps the spelling that came first and the order of
// arrival.
void AddUnique(std::vector<std::string>& names, const std::string& name)
{
    const std::string key = Upper(name);
    for (const std::string& n : names)
        if (Upper(n) == key)
            return;
    names.push_back(name);
}

// Line ends as line feeds, tabs as blanks.
std::string Normalised(const std::string& text)
{
    // A carriage return with its line feed becomes one line feed, so that counting line feeds
    // later gives the right line numbers.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            out += text[i] == '\t' ? ' ' : text[i];
        }
    }
    return out;
}

// These values index kKeyWords as well as the arrays of Block, so the order here and in the word
// table must agree.
enum Key { kFile, kFolder, kYear, kNumber, kSub, kKeys };
const char* const kKeyWords[kKeys] = {"文件", "账套位置", "年度", "母表号", "子表号"};

// An empty value makes RunBlock fall back on the target's own. The lines tell where each keyword
// last stood, for error messages.
struct Block {
    std::string values[kKeys];
    int lines[kKeys] = {0, 0, 0, 0, 0};
};

// A folder and every folder below it, the folder first; links are not
// followed.
void Folders(const fs::path& folder, std::vector<fs::path>& out)
{
    // The error_code overloads keep an unreadable folder from throwing; its listing just ends.
    std::error_code ec;
    if (!fs::is_directory(folder, ec) || fs::is_symlink(folder, ec))
        return;
    out.push_back(folder);
    std::vector<fs::path> subs;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (!it->is_symlink(ec) && it->is_directory(ec))
            subs.push_back(it->path());
    // A directory listing has no fixed order; sorting makes the order of the folders repeatable.
    std::sort(subs.begin(), subs.end());
    for (const fs::path& s : subs)
        Folders(s, out);
}

// The year file "<year>.<ext>" in the folder, the extension in any case.
std::string YearFileIn(const fs::path& folder, const std::string& year, const std::string& ext)
{
    std::error_code ec;
    // The parser turns a file type typed in the program into capitals, so an exact comparison
    // could miss the file where the file system distinguishes case.
    const std::string wanted = Upper(year + "." + ext);
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && !it->is_symlink(ec) && Upper(it->path().filename().string()) == wanted)
            return it->path().string();
    return {};
}

bool RunBlock(const Block& b, const CBbSumTarget& t, std::vector<std::string>& names, std::string& error)
{
    // Only a malformed year or number makes the block fail; a folder or year file that does not
    // exist just adds nothing. A block without any values searches with the target's own type,
    // folder, year, number and sub number.
    const std::string ext = b.values[kFile].empty() ? t.ext : b.values[kFile];
    const std::string folders = b.values[kFolder].empty() ? CHelper().GetFileDir(t.yearFilePath) : b.values[kFolder];
    const std::string years = b.values[kYear].empty() ? CHelper().GetFileName(t.yearFilePath) : b.values[kYear];
    const std::string numbers = b.values[kNumber].empty() ? std::to_string(t.nNo) : b.values[kNumber];
    const std::string subs = b.values[kSub].empty() ? t.sSubNo : b.values[kSub];

    std::vector<std::pair<int, int>> yearRanges, numberRanges;
    for (const std::string& item : Split(years, ';')) {
        if (item.empty())
            continue;
        const std::vector<std::string> ends = Split(item, ':');
        const std::string first = ends.front(), last = ends.size() > 1 ? ends[1] : ends.front();
        // "2019:2021;2023" gives the ranges 2019 to 2021 and 2023 to 2023, both ends included. As
        // both sides have exactly four digits, comparing them as text orders them like numbers.
        if (ends.size() > 2 || first.size() != 4 || last.size() != 4 || !AllDigits(first) || !AllDigits(last) ||
            first > last) {
            error = LineError(b.lines[kYear], "年度错误！");
            return false;
        }
        yearRanges.emplace_back(std::stoi(first), std::stoi(last));
    }
    for (const std::string& item : Split(numbers, ';')) {
        if (item.empty())
            continue;
        const std::vector<std::string> ends = Split(item, ':');
        const std::string first = ends.front(), last = ends.size() > 1 ? ends[1] : ends.front();
        // At most nine digits keep std::stoi within int, so the length has to be tested before the
        // conversion.
        if (ends.size() > 2 || !AllDigits(first) || !AllDigits(last) || first.size() > 9 || last.size() > 9 ||
            std::stoi(first) > std::stoi(last)) {
            error = LineError(b.lines[kNumber], "母表号错误！");
            return false;
        }
        numberRanges.emplace_back(std::stoi(first), std::stoi(last));
    }
    const std::size_t lastSep = t.sSubNo.rfind('\\');
    const std::string lastLevel = lastSep == std::string::npos ? t.sSubNo : t.sSubNo.substr(lastSep + 1);
    std::vector<std::string> patterns;
    for (std::string p : Split(subs, ';')) {
        // For the target 01\03, "." stands for 01\03 and #XH for its last level 03: "02/#XH"
        // becomes 02/03 and, with the slashes turned last, 02\03. The backslash is what separates
        // the levels in a sub number.
        p = StrReplaceAll(StrReplaceAll(Trim(p), ".", t.sSubNo), "#XH", lastLevel);
        p = StrReplaceAll(p, "#xh", lastLevel);
        if (!p.empty())
            patterns.push_back(StrReplaceAll(p, "/", "\\"));
    }
    for (std::string folder : Split(folders, ';')) {
        folder = Trim(folder);
        std::replace(folder.begin(), folder.end(), '\\', '/');
        // The size test keeps the root folder "/" from becoming empty.
        while (folder.size() > 1 && folder.back() == '/')
            folder.pop_back();
        if (folder.empty())
            continue;
        std::vector<fs::path> all;
        Folders(folder, all);
        // Folders lead the order of the names, then years, then number ranges. A year without a
        // file in the folder is skipped silently.
        for (const fs::path& dir : all)
            for (const auto& [firstYear, lastYear] : yearRanges)
                for (int year = firstYear; year <= lastYear; ++year) {
                    const std::string file = YearFileIn(dir, std::to_string(year), ext);
                    if (file.empty())
                        continue;
                    // A file that cannot be opened or read is named and passed over.
                    try {
                        std::unique_ptr<vo::db::Database> db = OpenYearFileUnderDataRoot(file);
                        // A file without the table bbInfo7 is treated like one that cannot be
                        // opened.
                        if (!db || !db->TableExists("bbInfo7")) {
                            vo::fw::ShowMessage(QString::fromStdString("打开数据库" + file + "失败！"),
                                                msg::Ok | msg::IconInformation);
                            continue;
                        }
                        qInfo().noquote() << "报表汇总读取" << QString::fromStdString(file);
                        for (const auto& [firstNo, lastNo] : numberRanges) {
                            // One read a range and pattern, listed by number, then pattern, then sub-table.
                            std::vector<std::pair<int, std::string>> found;
                            for (const std::string& pattern : patterns) {
                                CBbCatalogList rows;
                                // The patterns are compared with Like, so % and _ act as wildcards
                                // in them. Entries without a sub number are left out.
                                LoadBbCatalog("Where nNo Between ? And ? And sSubNo<>'' And Rtrim(sSubNo) Like ? "
                                              "Order By nNo, sSubNo",
                                              rows, *db,
                                              {static_cast<long long>(firstNo), static_cast<long long>(lastNo), pattern});
                                for (const CBbCatalogRec& r : rows)
                                    found.emplace_back(r.nNo, r.sSubNo);
                            }
                            // Being stable, the sort keeps the order of the patterns within a
                            // number: 02% and 01% over numbers 1 to 2 are read as 1/02, 2/02,
                            // 1/01, 2/01 and end as 1/02, 1/01, 2/02, 2/01.
                            std::stable_sort(found.begin(), found.end(),
                                             [](const auto& a, const auto& b) { return a.first < b.first; });
                            for (auto& [no, sub] : found) {
                                std::replace(sub.begin(), sub.end(), '\\', '/');
                                // Gives "file/number/sub number". An entry met by two patterns or
                                // by overlapping ranges is listed once and so not summed twice.
                                AddUnique(names, file + "/" + std::to_string(no) + "/" + sub);
                            }
                        }
                    } catch (const vo::db::DbError&) {
                        // Names already taken from this file before the error stay in the list.
                        vo::fw::ShowMessage(QString::fromStdString("打开数据库" + file + "失败！"),
                                            msg::Ok | msg::IconInformation);
                    }
                }
    }
    return true;
}

} // namespace

// The index is the power of ten: 3 stands for a thousandfold, 6 for a millionfold. Outside 0 to 6
// the name is empty.
const char* SumScaleName(int scale)
{
    static const char* const names[] = {"不缩小", "十  倍", "一百倍", "一千倍", "一万倍", "十万倍", "百万倍"};
    return scale >= 0 && scale <= 6 ? names[scale] : "";
}

// Only the file type gets a value, so the untouched program selects by the target's own values for
// the rest. The hints must stay behind "//", because some contain keywords the parser would
// otherwise act on.
std::string DefaultSumProgram(const std::string& ext)
{
    return "开始\r\n  文件 " + ext +
           " //在此输入要汇总的文件类型标识\r\n"
           "  账套位置  //请在此处输入要汇总的账套位置\r\n"
           "  年度    //请在此处输入要汇总的年份\r\n"
           "  母表号  //请在此处输入要汇总的母表号\r\n"
           "  子表号  //请在此处输入要汇总的子表号\r\n"
           "结束\r\n";
}

void ReadStoredSumProgram(const std::string& stored, const std::string& ext, CBbSumSettings& settings,
                          std::string& program)
{
    settings = CBbSumSettings{};
    program = stored;
    // "231" before the escape character gives scale 2, 3 decimals and clearing on. Digits above 6
    // are cut to 6; without this prefix the default settings stand.
    if (stored.size() > 3 && stored[3] == kEscape && std::isdigit(static_cast<unsigned char>(stored[0])) &&
        std::isdigit(static_cast<unsigned char>(stored[1])) && std::isdigit(static_cast<unsigned char>(stored[2]))) {
        settings.scale = std::min(6, stored[0] - '0');
        settings.decimals = std::min(6, stored[1] - '0');
        settings.clear = stored[2] != '0';
    }
    if (const std::size_t esc = stored.find(kEscape); esc != std::string::npos)
        program = stored.substr(esc + 1);
    // The counterpart of StoredSumProgram, which stores the default program as nothing.
    if (Trim(program).empty())
        program = DefaultSumProgram(ext);
}

std::string StoredSumProgram(const std::string& program, const CBbSumSettings& settings, const std::string& ext)
{
    std::string text = Trim(program);
    // Line ends as an edit box gives them back do not count.
    auto plain = [](std::string t) {
        t.erase(std::remove(t.begin(), t.end(), '\r'), t.end());
        return Upper(Trim(t));
    };
    // With the default left out of the stored text, a report that uses it gets whatever wording
    // DefaultSumProgram has when it is read.
    if (plain(text) == plain(DefaultSumProgram(ext)))
        text.clear();
    // Scale and decimals must be single digits here, because the reader expects the escape
    // character in fourth place. Default settings get no prefix, so together with the default
    // program they store an empty string.
    if (!(settings == CBbSumSettings{}))
        text = std::to_string(settings.scale) + std::to_string(settings.decimals) + (settings.clear ? "1" : "0") +
               kEscape + text;
    return text;
}

bool RunSumProgram(const std::string& program, const CBbSumTarget& target, std::vector<std::string>& names,
                   std::string& error)
{
    // Letter case counts nowhere but in folder names, which keep theirs.
    const std::string text = Normalised(program);
    // Serves the error messages. Code that jumps over line feeds has to add them here, as the
    // branch for block comments does.
    int line = 1;
    bool open = false;
    int current = -1;
    Block block;
    std::size_t i = 0;
    auto at = [&](const char* word) { return text.compare(i, std::char_traits<char>::length(word), word) == 0; };
    while (i < text.size()) {
        if (at("/*")) {
            const std::size_t end = text.find("*/", i + 2);
            const std::size_t stop = end == std::string::npos ? text.size() : end + 2;
            line += static_cast<int>(std::count(text.begin() + static_cast<long>(i), text.begin() + static_cast<long>(stop), '\n'));
            i = stop;
            continue;
        }
        if (at("//")) {
            // Stops at the line feed, not after it, so that the main loop still counts it.
            const std::size_t end = text.find('\n', i);
            i = end == std::string::npos ? text.size() : end;
            continue;
        }
        if (at("开始")) {
            if (open) {
                error = LineError(line, "“开始”无“结束”配对！");
                return false;
            }
            open = true;
            // A fresh block keeps values of the one before from leaking in, and -1 demands a
            // keyword before any other text.
            block = Block{};
            current = -1;
            i += std::char_traits<char>::length("开始");
            continue;
        }
        if (at("结束")) {
            if (!open) {
                error = LineError(line, "“结束”无“开始”配对！");
                return false;
            }
            open = false;
            // A block runs as soon as it ends, so an error further down leaves the names of
            // earlier blocks in the list.
            if (!RunBlock(block, target, names, error))
                return false;
            i += std::char_traits<char>::length("结束");
            continue;
        }
        bool keyword = false;
        // A keyword needs no separator around it. Repeated within a block, it goes on filling the
        // same value and moves the line number reported for it.
        for (int k = 0; k < kKeys; ++k)
            if (at(kKeyWords[k])) {
                current = k;
                block.lines[k] = line;
                i += std::char_traits<char>::length(kKeyWords[k]);
                keyword = true;
                break;
            }
        if (keyword)
            continue;
        const char c = text[i++];
        // Line feeds and blanks do not enter a value, so a list may run over several lines:
        // "2020;" with "2021" below it reads as 2020;2021.
        if (c == '\n') {
            ++line;
            continue;
        }
        if (c == ' ')
            continue;
        if (current < 0) {
            error = LineError(line, "无先导词！");
            return false;
        }
        block.values[current] += current == kFolder ? c : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return true;
}

// Takes one name per line; empty lines and repeats are dropped.
std::vector<std::string> SplitSourceList(const std::string& text)
{
    std::vector<std::string> names;
    for (const std::string& line : Split(Normalised(text), '\n')) {
        const std::string name = Trim(line);
        if (!name.empty())
            AddUnique(names, name);
    }
    return names;
}

// A report outside the database is named by its file path, one inside by sNa and, if it has one,
// its sub number. A number below 1 gives empty text.
std::string SumTargetText(const CVobbDoc& doc)
{
    if (!doc.bInDatabase)
        return doc.sSubFilePath;
    if (doc.nNo < 1)
        return {};
    return doc.sSubNo.empty() ? doc.sheet.sNa : doc.sheet.sNa + "\\" + doc.sSubNo;
}

// True means the list was gone through to its end, even if the user agreed to leave sources out.
// After false the working copy may hold the sources added up to the stop.
bool SumIntoWorkingCopy(const CVobbDoc& doc, const std::vector<std::string>& names, const CBbSumSettings& settings,
                        CReportFileRef& working)
{
    const CVobbData& s = doc.sheet;
    if (names.empty()) {
        vo::fw::ShowMessage(QStringLiteral("无可汇总的报表！"), msg::Ok | msg::IconError);
        return false;
    }
    // Built afresh from the report's values: a run after a stop does not
    // add the sources it added before a second time.
    std::vector<std::string> values;
    GetAllCellTexts(s, values, 3);
    // Empties the numbers so that the sum starts from the sources alone. With the pair (2, 2) a
    // cell holding 12.5 is emptied; a negative first value protects the cell, and text that is not
    // numeric stays.
    if (settings.clear)
        for (std::size_t i = 0; i < values.size(); ++i)
            if ((i >= s.aNumFormat.size() || s.aNumFormat[i].first >= 0) && IsNumericString(values[i]))
                values[i].clear();
    const std::string targetText = SumTargetText(doc);
    // Comes before the check of the target, so the working copy has the report's size and values
    // even when the target is refused.
    working.Assign(targetText, s.nRowNum, s.nColNum, values);
    if (doc.nNo < 0 || doc.sSubNo.empty()) {
        vo::fw::ShowMessage(QStringLiteral("目标表号有误！"), msg::Ok | msg::IconError);
        return false;
    }
    for (const std::string& name : names) {
        CReportFileRef source;
        // Yes leaves this source out and goes on with the next; any other answer ends the run.
        if (!source.Load(name)) {
            if (vo::fw::ShowMessage(QString::fromStdString(name + "\n无法打开此报表！继续吗？"),
                                    msg::YesNo | msg::IconQuestion) != msg::IdYes)
                return false;
            continue;
        }
        // A different size does not exclude a source: after a yes it goes to AccumulateFrom like
        // the others.
        if (source.nRefRows != s.nRowNum || source.nRefCols != s.nColNum) {
            auto counts = [](int rows, int cols) {
                return "\n\t" + std::to_string(rows) + "行\t" + std::to_string(cols) + "栏\n";
            };
            const std::string question = "源 报 表：" + name + counts(source.nRefRows, source.nRefCols) +
                                         "目标报表：" + targetText + counts(s.nRowNum, s.nColNum) +
                                         "本报表和目标报表的行、栏不相等，\n\t本报表参与汇总吗？";
            if (vo::fw::ShowMessage(QString::fromStdString(question), msg::YesNo | msg::IconQuestion) != msg::IdYes)
                return false;
        }
        // The returned text is the reason for a refusal and empty on success. A refusal ends the
        // run without asking.
        if (const std::string refused = working.AccumulateFrom(source, s.aNumFormat, settings.scale, settings.decimals);
            !refused.empty()) {
            vo::fw::ShowMessage(QString::fromStdString(name + "\n" + refused), msg::Ok | msg::IconError);
            return false;
        }
    }
    return true;
}
