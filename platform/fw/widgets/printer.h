#pragma once

#include "platform/fw/metrics.h"
#include "platform/fw/printinfo.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QPrinter;
class QPageSize;
class QPrintDialog;
class QWidget;

namespace vo::fw {

// Qt's print dialog tries the file named in it before it closes: it opens
// the file to append and removes it when it was not there, which through a
// symbolic link that leads nowhere makes the file the link names and
// removes the link. A dialog guarded here refuses first, with the write
// guard's words, a file the guard keeps for its own writer (a report file).
void GuardPrintDialogFile(QPrintDialog& dialog);
// The same for every print dialog the window opens (the print preview's).
void GuardPrintDialogsOf(QWidget& window);

// A paper a printer offers: its code (the system's paper numbers, 9 for A4)
// and its size in tenths of a millimetre.
struct PaperSize {
    int code = 0;
    int width = 0;
    int length = 0;
};

// The code of a paper of any size.
inline constexpr int kCustomPaper = 256;

struct PaperChoice {
    bool chosen = false;
    int code = 0;
    int width = 0;
    int length = 0;
};

// The paper for a request of width x length (tenths of a millimetre), in the
// printer's order: the first paper within one tenth in both sides, or the
// custom paper, whichever comes first (with the requested size); else the
// first at least as wide and as long; else the first at least as wide or as
// long; else none.
PaperChoice ChoosePaper(const std::vector<PaperSize>& papers, int width, int length);

// The application's printer: got once from the default printer (or, when
// printing to a file, a PDF writer), then prepared for a paper size before
// each job. Keeps the unprintable margins of the last preparation.
class PrinterSetup {
public:
    PrinterSetup();
    ~PrinterSetup();
    PrinterSetup(const PrinterSetup&) = delete;
    PrinterSetup& operator=(const PrinterSetup&) = delete;

    // Jobs go to this PDF file instead of a printer; an empty path goes back to the printers.
    void SetOutputFile(const QString& path);
    const QString& OutputFile() const { return m_outputFile; }

    // The kept printer, got now if need be. Without a printer queue a PDF
    // writer stands in, so that preview works and a job can go to a file;
    // null only when not even that can be had.
    QPrinter* EnsurePrinter();
    // The kept printer is the PDF writer standing in for a missing queue.
    bool IsStandIn() const { return m_bStandIn; }
    // A job on the stand-in goes to a PDF file the user names (the asker
    // below; ".pdf" is added to a name without it); false when he names
    // none, or a file the write guard keeps (its refusal is shown).
    bool ChooseStandInFile(QWidget* parent);
    // The asking step of a job on the kept printer, after the job's pages
    // are known: a preview asks nothing; on the stand-in the user names the
    // PDF file, for a direct print too; a direct print asks nothing more;
    // else the print dialog chooses the printer and the page range (kept in
    // info). False when the user cancels or the file named is one the write
    // guard keeps (its refusal is shown).
    bool AskForJob(PrintInfo& info, QWidget* parent);
    // What asks for that file: the path, empty when cancelled. Returns the
    // asker put in place before.
    using FileAsker = std::function<QString(QWidget* parent, const QString& proposed)>;
    static FileAsker SetFileAsker(FileAsker asker);
    QPrinter* Printer() const { return m_printer.get(); }
    // Forgets the kept printer, so that the next job gets it afresh.
    void Reset();

    // The papers the printer offers, in its order; a printer that takes any
    // size ends the list with the custom paper.
    std::vector<PaperSize> Papers() const;

    // Prepares the printer for the paper (portrait, minimum margins) and gives
    // its resolution in dots per inch; false when there is no printer. A
    // printer that lists no papers keeps its own paper and still gives its
    // resolution.
    bool Prepare(int width, int length, int* resolutionX, int* resolutionY);
    // Unprintable border on each side, tenths of a millimetre, of the last preparation.
    int MarginX() const { return m_marginX; }
    int MarginY() const { return m_marginY; }

    // Measures for the kept printer (its resolution and printable area)
    // without starting a job; a 600-dot A4 page when no printer is kept.
    FontMetricsDevice PrintMetrics() const;

    // Nothing before a printer is kept.
    void SetLandscape(bool landscape);

    // The print setup: a print dialog that chooses the printer and its
    // settings without printing. False when cancelled or when there is no printer.
    bool RunSetupDialog(QWidget* parent);

private:
    std::vector<QPageSize> PageSizes() const;

    std::unique_ptr<QPrinter> m_printer;
    QString m_outputFile;
    bool m_bStandIn = false;
    int m_marginX = 0;
    int m_marginY = 0;
};

} // namespace vo::fw
