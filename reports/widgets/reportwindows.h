#pragma once

// The report windows as far as they stand: menu 304 with the report
// document's file and edit commands, a maximised document window and the
// report grid as its view.

#include <memory>

class CVobbDocTemplate;

// Menu 304, unless the program has one already.
void InstallReportMenu();
// The report template with its document, window and view.
std::unique_ptr<CVobbDocTemplate> MakeReportTemplate();
