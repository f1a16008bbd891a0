#pragma once

// The application's printer made ready for a sheet or card print job.

class CWaitPopup;

namespace vo::fw {
class PrinterSetup;
} // namespace vo::fw

// The application's printer set to the paper (width x length in 0.1 mm,
// upright), with its resolution in dots per inch; a printer that lists no
// papers keeps its own paper and gives its own resolution. Null, after the
// wait popup is hidden and "未安装打印机！" is shown, when there is no printer.
vo::fw::PrinterSetup* PrepareSheetPrinter(int width, int length, int& dpiX, int& dpiY, CWaitPopup& wait);
