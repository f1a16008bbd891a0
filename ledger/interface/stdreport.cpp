/*
 * Collects, for one import or export, the counters of each data file and the messages that go with
 * them, and turns both into text for the user. The counting calls find their file through File(),
 * which adds an entry at the first mention, so the import summary lists files in the order they
 * were first named. The counters are independent: nothing here checks that taken, unused and
 * skipped add up to read.
 */
#include "ledger/interface/stdreport.h"

#include <algorithm>

// The reference points into m_files, so a later call that adds another file may move the entry and
// leave it dangling. Use it at once and don't keep it.
CStdReport::FileCounts& CStdReport::File(const std::string& file)
{
    const auto it =
        std::find_if(m_files.begin(), m_files.end(), [&](const FileCounts& f) { return f.file == file; });
    if (it != m_files.end())
        return *it;
    m_files.emplace_back();
    m_files.back().file = file;
    return m_files.back();
}

void CStdReport::Read(const std::string& file, long count)
{
    FileCounts& f = File(file);
    const long before = f.read;
    f.read += count;
    // Comparing quotients also catches a count that jumps over a multiple: 9999 to 10001 changes 0
    // to 1 and reports, 10001 to 10002 does not.
    if (m_status && (before == 0 || before / kStatusLines != f.read / kStatusLines))
        m_status("正在读入" + file + "……已读入" + std::to_string(f.read) + "行");
}

void CStdReport::Taken(const std::string& file, long count)
{
    File(file).taken += count;
}

void CStdReport::Unused(const std::string& file, long count)
{
    File(file).unused += count;
}

void CStdReport::Skipped(const std::string& file, long line, const std::string& reason)
{
    FileCounts& f = File(file);
    ++f.skipped;
    if (f.reasons.size() < kReasonsKept)
        f.reasons.push_back(line > 0 ? "第" + std::to_string(line) + "行：" + reason : reason);
}

void CStdReport::RowsWritten(const std::string& table, long count)
{
    m_tableRows[table] += count;
}

void CStdReport::Note(const std::string& text)
{
    m_notes.push_back(text);
}

const CStdReport::FileCounts* CStdReport::Counts(const std::string& file) const
{
    // Unlike File(), this adds nothing: a file never mentioned gives null. The pointer is valid
    // only until another file is added.
    const auto it =
        std::find_if(m_files.begin(), m_files.end(), [&](const FileCounts& f) { return f.file == file; });
    return it == m_files.end() ? nullptr : &*it;
}

long CStdReport::SkippedTotal() const
{
    long total = 0;
    for (const FileCounts& f : m_files)
        total += f.skipped;
    return total;
}

void CStdReport::Written(const std::string& file)
{
    m_written.push_back(file);
}

void CStdReport::NotWritten(const std::string& file, const std::string& reason)
{
    m_notWritten.push_back(reason.empty() ? file : file + "：" + reason);
}

std::string CStdReport::ImportSummary() const
{
    std::string text;
    for (const FileCounts& f : m_files) {
        text += f.file + "：读入" + std::to_string(f.read) + "行，导入" + std::to_string(f.taken) + "行，";
        if (f.unused > 0)
            text += "不需导入" + std::to_string(f.unused) + "行，";
        text += "跳过" + std::to_string(f.skipped) + "行\n";
        for (const std::string& reason : f.reasons)
            text += "    " + reason + "\n";
        // With 12 records skipped and 10 reasons kept, the dots show that the list is cut short.
        if (f.skipped > static_cast<long>(f.reasons.size()))
            text += "    ……\n";
    }
    for (const std::string& note : m_notes)
        text += note + "\n";
    return text;
}

std::string CStdReport::ExportSummary() const
{
    std::string text;
    for (const std::string& file : m_notWritten)
        text += "未能写出 " + file + "\n";
    return text;
}
