#pragma once

#include <QRect>

class QPrinter;

namespace vo::fw {

// A maximum page nobody has set: the loop prints until a view stops it.
inline constexpr int kUnknownPage = 0xFFFF;

// The state of one print job or preview as the view's printing steps see it.
struct PrintInfo {
    bool direct = false;          // no print dialog
    bool preview = false;         // drawn into the print preview
    bool continuePrinting = true; // cleared by OnPrepareDC to end the job
    int minPage = 1;
    int maxPage = kUnknownPage;
    int fromPage = 1; // the range asked for (the print dialog's, else all pages)
    int toPage = kUnknownPage;
    int currentPage = 1;
    int pagesPrinted = 0;
    QRect drawRect;              // the printable area in device pixels
    QPrinter* printer = nullptr; // the printer being drawn on, while the loop runs

    void SetMaxPage(int pages) { maxPage = pages; }
};

} // namespace vo::fw
