#pragma once

// The report windows: menu 304 (文件, 编辑, 格式, 数据, 查看), its
// accelerators and tool bar, the report window with its panes and format
// bar, and the report grid as its view.

#include <memory>

class CVobbDocTemplate;

// Menu 304 with its accelerators and tool bar, unless the program has them already.
void InstallReportMenu();
// The report template with its document, window and view.
std::unique_ptr<CVobbDocTemplate> MakeReportTemplate();
