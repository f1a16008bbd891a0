#pragma once

// The standard-interface import: the content of the open year file is
// replaced by a file set read from a folder. The open file is never touched
// until the end: a new year file is built under a temporary name beside it
// (core and module tables, default rows, the set's unit name and calendar,
// then every module's data files), checked, and only then renamed over the
// open file, which is closed for that. Any failure, also a crash or a kill
// on the way, leaves the open file as it was. The caller logs in again after
// a replacement, since the file's operators are those of a new file.

#include "admin/calendar.h"
#include "admin/yearhold.h"
#include "ledger/interface/stdreport.h"
#include "platform/db/safefile.h"

#include <memory>
#include <string>

class CRootApp;

class CStdImport {
public:
    explicit CStdImport(CRootApp& app);

    // Reads the folder's "Format.int" and checks it against the open year
    // file: the file is there, it has the account set with its year, the
    // year is that of the open file, and its calendar is one. False with the
    // message to show (the texts of the original where it has them).
    bool ReadFormat(const std::string& folder, std::string& message);

    // The question before the import: the set's unit, year and program, the
    // months the new file will have closed, and the file it replaces.
    std::string ConfirmationText() const;

    // Builds and checks the new year file beside the open one, which it
    // holds alone from the start until Replace() (a login meanwhile waits):
    // another program at work in it makes the build refuse at once. False
    // with the message; the new file is removed then.
    bool Build(std::string& message);
    // Closes the open year file and renames the new one over it. False with
    // the message when that cannot be done: the open file is as it was and
    // opened again (YearFileClosed tells when even that failed).
    bool Replace(std::string& message);
    // Build, then Replace; the import is logged with its counts.
    bool Run(std::string& message);

    // Receives what the build is doing while it works, for the command to
    // show (CStdReport::SetStatus).
    void SetStatus(CStdReport::StatusSink status) { m_status = std::move(status); }

    const CStdReport& Report() const { return m_report; }
    const std::string& UnitName() const { return m_unit; }
    int Year() const { return m_year; }
    int ClosedMonths() const { return m_closed; }
    const std::string& TargetPath() const { return m_target; }
    bool YearFileClosed() const;

    // Width of SYSTAB.NA.
    static constexpr std::size_t kUnitNameWidth = 40;

private:
    // Reads the calendar of the set over the default one; false with the message.
    bool ReadCalendar(std::string& message);
    void RemoveStaged();

    CRootApp& m_app;
    std::string m_folder;
    std::string m_text;
    std::string m_unit;
    std::string m_software;
    std::string m_version;
    int m_year = 0;
    int m_closed = 12;
    CalendarRowArray m_calendar;
    std::string m_target;
    // The new year file while it is being built and checked, and the
    // descriptor it was made with, by which it is put in place.
    std::string m_staged;
    vo::db::HeldFile m_held;
    // The open year file held alone while the import works, and as it was
    // when the import began: another program storing into it since makes the
    // replacement refuse.
    std::unique_ptr<YearFileAlone> m_alone;
    std::unique_ptr<FileBeforeReplacing> m_before;
    CStdReport m_report;
    CStdReport::StatusSink m_status;
};
