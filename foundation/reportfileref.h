#pragma once

// A report held by name for cross-report fetches in formulas: its name, size
// and cell texts, and the date its figures refer to.
//
// How a report is read belongs to the report engine, which installs its
// readers here; until it does, report files cannot be read and a report kept
// inside a year data file loads as a new, empty report.

#include <memory>
#include <string>
#include <vector>

class CReportFileRef {
public:
    // Empty and not loaded; the date is today's (local) date.
    CReportFileRef();

    // Loads the named report. By the extension, compared without regard to
    // case: LNR or BSJ, read from that file (FALSE, the reference unchanged,
    // when the file is missing or unreadable); none, a report kept inside a
    // year data file (TRUE even when it cannot be read: the reference then
    // holds the name and an empty report); any other, FALSE.
    bool Load(const std::string& name);
    // Holds the given report and marks it loaded.
    void Assign(const std::string& name, int rows, int cols, std::vector<std::string> cells);
    // The text of a cell, 0-based; empty outside the report.
    const std::string& GetCell(int row, int col) const;

    // A reader fills `into` (through Assign) from `name` and answers whether
    // it could. One reads report files, one reports kept in year data files.
    using Reader = bool (*)(const std::string& name, CReportFileRef& into);
    static void SetReaders(Reader fileReader, Reader yearFileReader);

    std::string m_strName;
    bool m_bLoaded = false;
    int m_nRows = 0;
    int m_nCols = 0;
    // Row after row; shared between copies, which evaluators make often.
    std::shared_ptr<const std::vector<std::string>> m_cells;
    int m_nYear = 0;
    int m_nMonth = 0;
    int m_nDay = 0;
};
