/*
 * Turns a report name into the size, cell texts and read password of a CReportFileRef by loading a
 * temporary sheet and copying from it. Both readers leave the reference as it was when the load
 * fails.
 */
#include "reports/data/reportreaders.h"

#include "foundation/filenamecheck.h"
#include "foundation/reportfileref.h"
#include "reports/data/vobbdata.h"

#include <filesystem>
#include <system_error>

namespace {

void Fill(const std::string& name, const CVobbData& sheet, CReportFileRef& into)
{
    into.Assign(name, sheet.nRowNum, sheet.nColNum, sheet.aCellText);
    into.sReadPsd = sheet.sReadPsd;
}

} // namespace

bool ReadReportFileRef(const std::string& name, CReportFileRef& into)
{
    const std::string path = Slashed(name);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return false;
    CVobbData sheet;
    if (!sheet.LoadFromFile(path, false))
        return false;
    Fill(name, sheet, into);
    return true;
}

bool ReadYearFileReportRef(const std::string& name, CReportFileRef& into)
{
    CVobbData sheet;
    // With no database given, a name without a year file path fails here.
    if (!sheet.LoadByReference(name, nullptr))
        return false;
    Fill(name, sheet, into);
    return true;
}

void InstallReportReaders()
{
    CReportFileRef::SetReaders(&ReadReportFileRef, &ReadYearFileReportRef);
}
