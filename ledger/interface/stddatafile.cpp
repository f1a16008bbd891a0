#include "ledger/interface/stddatafile.h"

#include "ledger/interface/stdformat.h"
#include "ledger/interface/stdreport.h"
#include "platform/text/gbk.h"
#include "platform/text/number.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// A number written in at most the first three characters of a value.
long long LeadingThree(const std::string& value)
{
    return vo::text::LeadingLong(vo::text::CutGbk(value, 3));
}

bool IsBlankLine(std::string_view line)
{
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

} // namespace

bool CStdDataFile::Open(const std::string& folder, const std::string& formatText, const Layout& layout,
                        CStdReport& report)
{
    const std::string section = GetFormatSection(formatText, layout.section);
    return OpenNamed(folder, formatText, GetFormatKeyValue(section, "文件名"), layout, report);
}

bool CStdDataFile::OpenNamed(const std::string& folder, const std::string& formatText,
                             const std::string& fileName, const Layout& layout, CStdReport& report)
{
    const std::string head = std::string("[") + layout.section + "]：";
    auto refuse = [&](const std::string& why) {
        report.Note(head + why + "，未导入");
        return false;
    };
    const std::string section = GetFormatSection(formatText, layout.section);
    if (section.empty())
        return refuse("格式文件中无此节");
    m_fileName = fileName;
    if (!IsBareFileName(m_fileName))
        return refuse("文件名“" + m_fileName + "”不是本文件夹中的文件名");
    const fs::path path = fs::path(folder) / m_fileName;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return refuse("文件“" + m_fileName + "”不存在");
    if (layout.accountCodes && ParseAccountStructure(formatText, m_widths) == 0)
        return refuse("科目结构无效");

    m_fieldCount = static_cast<int>(LeadingThree(GetFormatKeyValue(section, "字段数")));
    if (m_fieldCount < layout.minFieldCount)
        return refuse("字段数不足");
    m_positions.clear();
    for (const char* name : layout.fields)
        m_positions.emplace_back(name, -1);
    for (int i = 0; i < m_fieldCount; ++i) {
        const std::string value = GetFormatKeyValue(section, "字段", i);
        const std::size_t comma = value.find(',');
        if (comma == std::string::npos)
            continue;
        const std::string name = value.substr(0, comma);
        const std::string rest = value.substr(comma + 1);
        const auto position = vo::text::ParseLong(vo::text::CutGbk(rest.substr(0, rest.find(',')), 3));
        if (!position || *position < 0 || *position >= m_fieldCount)
            continue;
        for (auto& [known, at] : m_positions)
            if (known == name)
                at = static_cast<int>(*position);
    }
    for (const char* name : layout.required)
        if (!Has(name))
            return refuse(std::string("缺少字段“") + name + "”");

    std::ifstream in(path, std::ios::binary);
    if (!in)
        return refuse("不能读取文件“" + m_fileName + "”");
    // A year's vouchers are tens of megabytes: read in blocks, not a byte a step.
    m_bytes.clear();
    char block[1 << 16];
    while (in.read(block, sizeof block) || in.gcount() > 0)
        m_bytes.append(block, static_cast<std::size_t>(in.gcount()));
    if (in.bad())
        return refuse("不能读取文件“" + m_fileName + "”");
    m_pos = 0;
    m_line = 0;
    return true;
}

bool CStdDataFile::Next(CStdReport& report)
{
    while (m_pos < m_bytes.size()) {
        // A line ends at CR, LF or CR LF; the bytes of a GBK character are
        // never CR, LF or TAB. (A plain walk: find_first_of looks each byte
        // up among the two.)
        std::size_t end = m_pos;
        while (end < m_bytes.size() && m_bytes[end] != '\r' && m_bytes[end] != '\n')
            ++end;
        const std::string_view line(m_bytes.data() + m_pos, end - m_pos);
        m_pos = end == m_bytes.size() ? end : end + 1;
        if (end < m_bytes.size() && m_bytes[end] == '\r' && m_pos < m_bytes.size() && m_bytes[m_pos] == '\n')
            ++m_pos;
        ++m_line;
        if (IsBlankLine(line))
            continue;
        report.Read(m_fileName);
        const std::string text = m_decoder.Decode(line);
        if (text.find("\xEF\xBF\xBD") != std::string::npos || !vo::text::IsGbkEncodable(text)) {
            report.Skipped(m_fileName, m_line, "含有无效的字符");
            continue;
        }
        // The fields go into the strings of the record before, which keep
        // their room: a year's voucher lines cost no allocation a field.
        const auto fields = SplitStdText(text, '\t');
        m_fields.resize(fields.size());
        for (std::size_t i = 0; i < fields.size(); ++i)
            m_fields[i].assign(fields[i]);
        if (static_cast<int>(m_fields.size()) != m_fieldCount) {
            report.Skipped(m_fileName, m_line,
                           "字段数为" + std::to_string(m_fields.size()) + "，应为" +
                               std::to_string(m_fieldCount));
            continue;
        }
        return true;
    }
    return false;
}

int CStdDataFile::Position(const char* field) const
{
    // Asked for every field of every record: the importer's names are the
    // very texts of its layout, found by their address before their letters.
    for (const auto& [name, at] : m_positions)
        if (name == field)
            return at;
    for (const auto& [name, at] : m_positions)
        if (std::strcmp(name, field) == 0)
            return at;
    return -1;
}

const std::string& CStdDataFile::Field(const char* field) const
{
    static const std::string none;
    const int at = Position(field);
    return at < 0 || at >= static_cast<int>(m_fields.size()) ? none : m_fields[static_cast<std::size_t>(at)];
}
