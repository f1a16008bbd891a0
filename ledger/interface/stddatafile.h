#pragma once

// One data file of a standard-interface folder, read the way every importer
// reads: the format file's section names the file (a plain name inside the
// folder) and lists the fields with their positions; the file holds one
// record a line, fields separated by one TAB, in GBK. Blank lines are passed
// over; a line with another number of fields than the section's 字段数, or
// with bytes that are no GBK text, is skipped and counted.

#include "platform/text/gbk.h"

#include <string>
#include <vector>

class CStdReport;

class CStdDataFile {
public:
    struct Layout {
        const char* section;               // "科目"
        std::vector<const char*> fields;   // the names the importer knows (texts that outlive the file)
        std::vector<const char*> required; // of those, the ones it cannot do without
        int minFieldCount = 1;             // the least 字段数 it reads
        bool accountCodes = false;         // it needs the widths of 科目结构
    };

    // Finds the section, its file, the code widths and the field positions.
    // False, with the reason noted in the report, when the importer has
    // nothing to read: no section, a file name that is not a plain name in
    // the folder, no such file, no code structure, too few fields, a
    // required field not listed, a file that cannot be read.
    bool Open(const std::string& folder, const std::string& formatText, const Layout& layout,
              CStdReport& report);
    // The same for a data file named elsewhere in the section (a section
    // that lists several files).
    bool OpenNamed(const std::string& folder, const std::string& formatText, const std::string& fileName,
                   const Layout& layout, CStdReport& report);

    // The next record; false at the end of the file. Lines skipped on the
    // way are counted in the report.
    bool Next(CStdReport& report);

    bool Has(const char* field) const { return Position(field) >= 0; }
    // The field's text as it stands (UTF-8); empty when the format lists no
    // such field. Valid until the next record is read.
    const std::string& Field(const char* field) const;
    // The 1-based number of the current record's line.
    long Line() const { return m_line; }
    const std::string& FileName() const { return m_fileName; }
    const std::vector<int>& Widths() const { return m_widths; }

private:
    int Position(const char* field) const;

    // The layout's field names (texts of the importer's) and their positions.
    std::vector<std::pair<const char*, int>> m_positions;
    std::vector<int> m_widths;
    std::string m_fileName;
    int m_fieldCount = 0;
    std::string m_bytes;
    std::size_t m_pos = 0;
    long m_line = 0;
    std::vector<std::string> m_fields;
    vo::text::GbkDecoder m_decoder;
};
