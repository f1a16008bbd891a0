#pragma once

// What a standard-interface export or import did, file by file. An export
// lists the files it wrote and those it could not write; an import counts,
// for every data file, the records it read, took and skipped with the first
// reasons, and the rows it wrote to each table, which the finished year file
// is checked against. The commands show the summary and write it to the
// operation log.

#include <functional>
#include <map>
#include <string>
#include <vector>

class CStdReport {
public:
    struct FileCounts {
        std::string file;
        long read = 0;    // records (non-blank lines) read
        long taken = 0;   // records written
        long unused = 0;  // records the import has no use for (another month's balances)
        long skipped = 0; // records left out for a fault
        std::vector<std::string> reasons;
    };

    // ----- import ------------------------------------------------------------
    void Read(const std::string& file, long count = 1);
    void Taken(const std::string& file, long count = 1);
    void Unused(const std::string& file, long count = 1);
    // A record left out: line is its line number in the file (0: none), the
    // reason says why ("科目代码重复").
    void Skipped(const std::string& file, long line, const std::string& reason);
    // Rows written to a table of the new year file.
    void RowsWritten(const std::string& table, long count = 1);
    // Something the import did or could not do that is no record of a file
    // ("[凭证]：格式文件中无此节，未导入").
    void Note(const std::string& text);

    const FileCounts* Counts(const std::string& file) const;
    const std::vector<FileCounts>& Files() const { return m_files; }
    const std::map<std::string, long>& TableRows() const { return m_tableRows; }
    const std::vector<std::string>& Notes() const { return m_notes; }
    long SkippedTotal() const;

    // ----- what the import is doing --------------------------------------------
    // Receives a text whenever the import starts a step or has read or
    // written some more ("正在读入凭证.txt……已读入120000行"), for the command
    // to show while the user waits; none by default.
    using StatusSink = std::function<void(const std::string&)>;
    void SetStatus(StatusSink status) { m_status = std::move(status); }
    void Status(const std::string& text) const
    {
        if (m_status)
            m_status(text);
    }
    // Records between two texts of the lines read from a file.
    static constexpr long kStatusLines = 10000;

    // ----- export ------------------------------------------------------------
    void Written(const std::string& file);
    void NotWritten(const std::string& file, const std::string& reason);
    bool AllWritten() const { return m_notWritten.empty(); }
    const std::vector<std::string>& WrittenFiles() const { return m_written; }
    // "file：reason" of every file that could not be written.
    const std::vector<std::string>& NotWrittenFiles() const { return m_notWritten; }

    // The text shown and logged: per file its counts and the first reasons,
    // then the notes; an export's: the files not written.
    std::string ImportSummary() const;
    std::string ExportSummary() const;

    // Reasons kept per file; the rest are only counted.
    static constexpr std::size_t kReasonsKept = 10;

private:
    FileCounts& File(const std::string& file);

    std::vector<FileCounts> m_files;
    std::map<std::string, long> m_tableRows;
    std::vector<std::string> m_notes;
    std::vector<std::string> m_written;
    std::vector<std::string> m_notWritten;
    StatusSink m_status;
};
