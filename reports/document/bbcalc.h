#pragma once

// Report calculation and audit runs: the cells of the selected regions are
// walked one by one, left to right and top to bottom, region after region.
// A calculation evaluates each cell's fetch formula into a working copy of
// the report that later formulas read (formulas with an order prefix n in
// pass n of their region); an audit evaluates each audit formula as a number
// and lists a verdict per cell. Dialogs 834 and 838 show a run.

#include "foundation/caculatechild.h"
#include "reports/data/vobbdata.h"

#include <memory>
#include <string>
#include <vector>

class CVobbDoc;

// The regions of a run from the selection, and their description.
std::vector<BbRect> RunRegions(const CVobbData& s);
std::string RegionText(const CVobbData& s, const std::vector<BbRect>& regions);

// The walk over the regions shared by both runs.
class CBbCellWalk {
public:
    std::vector<BbRect> regions;
    int col = 0, row = 0, region = 0;
    bool atEnd = false;

    bool AtStart() const;
    // One cell on within the region; false when the region is finished.
    bool StepInRegion();
    // The first cell of the region `region` (or the end).
    void EnterRegion(int index);
    // The button text: "&B.开始", "&C.继续" or "&S.确认".
    std::string ButtonText() const;
};

class CBbCalcRun {
public:
    // yearPath: the year file's path, for the name of a report kept there.
    CBbCalcRun(const CVobbDoc& doc, const std::string& yearPath);

    // The name formulas know the report by; shownName is the one the title
    // shows, a report kept in the year file written with "/" like any path.
    std::string reportName;
    std::string shownName;
    std::string regionText;
    CBbCellWalk walk;
    bool pause = false;
    // What the dialog shows of the current cell.
    std::string cellName, formula, hint, result;
    // Fetch formulas and working values of every cell, row after row.
    std::vector<std::string> formulas;
    const std::vector<std::string>& Values() const { return *m_values; }

    // Makes the current cell's formula the shown one.
    void Load();
    // Evaluates the shown formula; false when it failed.
    bool Evaluate();
    // The next cell, passes and regions included.
    void Advance();
    // The default button: the shown formula (perhaps edited) is the cell's,
    // then cells are computed until the end or, with pause, a failure.
    // True once the run is at its end (a further press confirms).
    bool Continue();
    // "&N.下一个".
    void Next();
    int Pass() const { return m_calc.m_nPass; }

private:
    const CVobbData& m_sheet;
    CCaculateChild m_calc;
    std::shared_ptr<std::vector<std::string>> m_values;
    int m_counter = 0;
    int m_maxOrder = 0;
};

// Writes a finished run into the document: values into the sub-table value
// part (or the parent text), formulas into the fetch-formula part; one undo
// step when any cell changed. Whether anything changed.
bool WriteCalcResults(CVobbDoc& doc, const std::vector<std::string>& values,
                      const std::vector<std::string>& formulas);

// The same for the values of any run (summation: kind 2, no formulas).
bool WriteRunResults(CVobbDoc& doc, int kind, const std::vector<std::string>& values,
                     const std::vector<std::string>* formulas);

struct CBbAuditRow {
    std::string cell, note, verdict, formula;
};

class CBbAuditRun {
public:
    explicit CBbAuditRun(const CVobbDoc& doc);

    std::string reportName;
    std::string regionText;
    CBbCellWalk walk;
    bool pause = false;
    std::vector<std::string> formulas;
    std::vector<CBbAuditRow> rows;
    // The list row the last audit placed (-1: none).
    int lastRow = -1;

    // Audits the current cell; false when its formula failed.
    bool AuditCurrent();
    void Advance();
    bool Continue();
    void Next();

private:
    const CVobbData& m_sheet;
    CCaculateChild m_calc;
};
