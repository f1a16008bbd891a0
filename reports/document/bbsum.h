#pragma once

// Report summation: the summation program kept with a report (its settings
// prefix, the default program), running it over account-set folders, years,
// report numbers and sub-table patterns into a list of source reports, and
// adding the sources into a working copy of the target sub-table.

#include "foundation/intpairarray.h"
#include "foundation/reportfileref.h"

#include <string>
#include <vector>

class CVobbDoc;

struct CBbSumSettings {
    int scale = 0; // 0 to 6: divided by 10^scale
    int decimals = 2;
    bool clear = true;
    bool operator==(const CBbSumSettings&) const = default;
};

// The names of the scale indexes ("不缩小" to "百万倍").
const char* SumScaleName(int scale);
std::string DefaultSumProgram(const std::string& ext);
// The stored text (settings prefix, then the program) read apart; the
// default program for an empty one.
void ReadStoredSumProgram(const std::string& stored, const std::string& ext, CBbSumSettings& settings,
                          std::string& program);
// The text to store: empty for the default program with default settings.
std::string StoredSumProgram(const std::string& program, const CBbSumSettings& settings, const std::string& ext);

// What the program's defaults come from.
struct CBbSumTarget {
    std::string yearFilePath; // the open year file
    std::string ext;          // the year files' extension
    int nNo = -1;
    std::string sSubNo;
};

// Runs the program: the source names found, each once (letter case
// ignored). False after an error of the program, with its message
// ("第%d行错误：..."); the names found before it stay.
bool RunSumProgram(const std::string& program, const CBbSumTarget& target, std::vector<std::string>& names,
                   std::string& error);
// The names of a source list text, each once.
std::vector<std::string> SplitSourceList(const std::string& text);

// The summation of the sources into the working copy, built afresh from the
// document's sub-table values. False when it stopped (after a message or a
// No); the working copy then holds what was added.
bool SumIntoWorkingCopy(const CVobbDoc& doc, const std::vector<std::string>& names, const CBbSumSettings& settings,
                        CReportFileRef& working);
// The target text shown beside "目标报表：".
std::string SumTargetText(const CVobbDoc& doc);
