#pragma once

#include "platform/fw/printinfo.h"

class QPrinter;

namespace vo::fw {

class View;

inline constexpr const char* kNoPrinterMessage = "未安装打印机！";
inline constexpr const char* kPrintFailedMessage = "打印失败！";

// The page loop of a prepared job: begin printing, then for each page of the
// range prepare the context (which may end the job) and print it, then end
// printing. Returns the pages printed, or -1 when the printer cannot be
// drawn on (for a file printer: the file cannot be written).
int RunPrintLoop(View& view, QPrinter& printer, PrintInfo& info);

} // namespace vo::fw
