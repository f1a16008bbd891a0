#pragma once

// A report held by name for cross-report fetches in formulas and for the
// summation of reports: its name, size and cell texts, and the date its
// figures refer to.
//
// How a report is read belongs to the report engine, which installs its
// readers here at start-up; until it does, no report can be loaded by name.

#include "foundation/intpairarray.h"

#include <memory>
#include <string>
#include <vector>

class CReportFileRef {
public:
    // Empty and not loaded; the date is today's (local) date.
    CReportFileRef();
    virtual ~CReportFileRef() = default;
    CReportFileRef(const CReportFileRef&) = default;
    CReportFileRef& operator=(const CReportFileRef&) = default;
    CReportFileRef(CReportFileRef&&) = default;
    CReportFileRef& operator=(CReportFileRef&&) = default;

    // Loads the named report. By the extension, compared without regard to
    // case: LNR or BSJ, read from that file; none, a report kept inside a
    // year data file (the year file's path, the report number and the
    // sub-table levels); any other, not a report. False, the reference
    // unchanged, when it cannot be read. Nothing is cached between loads.
    bool Load(const std::string& name);
    // Holds the given report and marks it loaded.
    void Assign(const std::string& name, int rows, int cols, std::vector<std::string> cells);
    // The text of a cell, 0-based; empty outside the report.
    const std::string& GetCell(int row, int col) const;
    // The plain value of a cell text for the fetch functions: for a full
    // report file (.LNR) the master-table part without its font codes; the
    // texts of data files and database reports are values already.
    void CleanCellText(std::string& text) const;
    // Adds the numeric cells of `source`, scaled down by 10^scale, into the
    // numeric cells of this reference over the area both share, as texts of
    // at most `decimals` decimals. A target cell whose number format (from
    // numFormats, the target report's) is negative, or whose text is not a
    // number, is left as it is. Each addend is taken as written, rounded to
    // `decimals` and the sum taken in those whole units, so two cents never
    // add to three. A figure or a sum beyond the bound of amounts leaves
    // every cell as it was and gives the message; empty when added.
    std::string AccumulateFrom(const CReportFileRef& source, const CIntPairArray& numFormats, int scale,
                               int decimals);
    // Whether a formula of the report `current` may read this report: a
    // report with a read password is read only by itself, or by a report
    // with the same read password.
    bool ReadableFrom(const CReportFileRef& current) const;

    // A reader fills `into` (through Assign, and sReadPsd) from `name` and
    // answers whether it could. One reads report files, one reports kept in
    // year data files.
    using Reader = bool (*)(const std::string& name, CReportFileRef& into);
    static void SetReaders(Reader fileReader, Reader yearFileReader);
    static bool HasReaders();

    bool bLoaded = false;
    std::string sRefName;
    // The cell the formula calculator keeps with the reference; 0 after
    // every load and assignment.
    int nRefCol = 0;
    int nRefRow = 0;
    // Row after row; shared between copies, which evaluators make often.
    std::shared_ptr<const std::vector<std::string>> aRefText;
    int nRefRows = 0;
    int nRefCols = 0;
    // The loaded report's read password: compared, never shown.
    std::string sReadPsd;
    int m_nYear = 0;
    int m_nMonth = 0;
    int m_nDay = 0;
};
