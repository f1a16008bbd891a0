#pragma once

// The readers through which the formula evaluator and the summation load
// other reports by name (CReportFileRef): one reads report files (.LNR,
// .BSJ), one reports kept in year data files. The program installs them at
// start-up.

#include <string>

class CReportFileRef;

// Reads a report file into the reference; false when the file is missing
// (silently) or cannot be read (after its message).
bool ReadReportFileRef(const std::string& name, CReportFileRef& into);
// Reads a report of a year data file named by path, report number and
// sub-table levels; false when it cannot be opened or has no such report.
bool ReadYearFileReportRef(const std::string& name, CReportFileRef& into);

void InstallReportReaders();
