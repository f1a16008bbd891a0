#pragma once

#include "platform/fw/printinfo.h"

class QPrinter;

namespace vo::fw {

class DrawContext;

// Something the page loop can print: a view, a list, a print layout.
class Printable {
public:
    virtual ~Printable() = default;

    virtual void OnBeginPrinting(DrawContext& dc, PrintInfo& info);
    // Sets the context up for the page; on a printer with no known last page
    // only the first page is printed unless the printable says otherwise.
    virtual void OnPrepareDC(DrawContext& dc, PrintInfo* info);
    virtual void OnPrint(DrawContext& dc, PrintInfo& info) = 0;
    virtual void OnEndPrinting(DrawContext& dc, PrintInfo& info);
};

inline constexpr const char* kNoPrinterMessage = "未安装打印机！";
inline constexpr const char* kPrintFailedMessage = "打印失败！";

// The page loop of a prepared job: begin printing, then for each page of the
// range prepare the context (which may end the job) and print it, then end
// printing. A job to a file is written beside the file and put in place
// when complete; a file the write guard keeps for its own writer (a report
// file) is refused with the guard's words before anything is drawn.
// Returns the pages printed (none after such a refusal), or -1 when the
// printer cannot be drawn on (for a file printer: the file cannot be
// written). A page the printer refuses to start ends the job.
int RunPrintLoop(Printable& printable, QPrinter& printer, PrintInfo& info);

} // namespace vo::fw
