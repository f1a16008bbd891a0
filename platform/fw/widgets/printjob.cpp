#include "platform/fw/widgets/printjob.h"

#include "platform/db/safefile.h"
#include "platform/fw/drawcontext.h"
#include "platform/fw/message.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <filesystem>
#include <optional>

namespace vo::fw {
namespace {

// Whether drawing on the printer writes its file: a pass of the print
// preview draws into pictures and writes none.
bool WritesFile(QPrinter& printer)
{
    if (printer.outputFileName().isEmpty())
        return false;
    const QPaintEngine* engine = printer.paintEngine();
    return engine && engine->type() != QPaintEngine::Picture;
}

// The file of a job to a file, written under a fresh name beside it and put
// in place once complete, as every file of this program: another name of a
// file there (a hard link) only loses that name, and a job that fails
// leaves no file behind. The file is made private and held before the job
// begins, and the printer writes it through its descriptor, so that
// whatever is laid at its name meanwhile is never written or placed. The
// printer keeps the name the user gave.
class StagedOutput {
public:
    // `judged`: the file the name led to when the job was judged, the only
    // file the job may replace.
    StagedOutput(QPrinter& printer, const std::string& judged)
        : m_printer(printer), m_name(printer.outputFileName()), m_target(m_name.toStdString()),
          m_staged(vo::db::TemporarySibling(judged, vo::db::tmptag::kPart)),
          m_held(vo::db::HeldFile::CreateNew(m_staged))
    {
        if (m_held.IsOpen())
            m_printer.setOutputFileName(QString::fromStdString(m_held.DescriptorPath()));
        else
            m_staged.clear();
    }
    ~StagedOutput()
    {
        m_printer.setOutputFileName(m_name);
        m_held.Release();
        std::error_code ec;
        if (!m_placed && !m_staged.empty())
            std::filesystem::remove(m_staged, ec);
    }
    StagedOutput(const StagedOutput&) = delete;
    StagedOutput& operator=(const StagedOutput&) = delete;

    // Whether the file to print into could be made.
    bool IsMade() const { return m_held.IsOpen(); }

    bool Place()
    {
        m_placed = !vo::db::PutInPlace(m_held.Descriptor(), m_staged, m_target, vo::db::Placement::Replace);
        return m_placed;
    }

private:
    QPrinter& m_printer;
    QString m_name;
    std::string m_target, m_staged;
    vo::db::HeldFile m_held;
    bool m_placed = false;
};

} // namespace

void Printable::OnBeginPrinting(DrawContext&, PrintInfo&) {}

void Printable::OnPrepareDC(DrawContext&, PrintInfo* info)
{
    if (info && info->maxPage == kUnknownPage)
        info->continuePrinting = info->currentPage == info->minPage;
}

void Printable::OnEndPrinting(DrawContext&, PrintInfo&) {}

int RunPrintLoop(Printable& view, QPrinter& printer, PrintInfo& info)
{
    std::optional<StagedOutput> file;
    if (WritesFile(printer)) {
        // Whichever way the job was asked for (the print dialog, the file
        // named for the stand-in, the preview's print button), never a file
        // only its own writer replaces.
        std::string judged;
        if (RefusedTarget(printer.outputFileName().toStdString(), judged))
            return 0;
        file.emplace(printer, judged);
        if (!file->IsMade())
            return -1;
    }
    QPainter painter;
    if (!painter.begin(&printer))
        return -1;
    info.printer = &printer;
    info.drawRect = QRect(0, 0, printer.width(), printer.height());
    info.pagesPrinted = 0;
    DrawContext dc(painter, true, info.drawRect.size());
    view.OnBeginPrinting(dc, info);

    const int last = std::max(info.minPage, info.maxPage);
    const int from = std::clamp(info.fromPage, info.minPage, last);
    const int to = std::clamp(info.toPage, info.minPage, last);
    const int step = to >= from ? 1 : -1;
    for (int page = from;; page += step) {
        info.currentPage = page;
        info.continuePrinting = true;
        dc.SetViewportOrigin({0, 0});
        view.OnPrepareDC(dc, &info);
        if (!info.continuePrinting)
            break;
        if (info.pagesPrinted > 0 && !printer.newPage())
            break;
        view.OnPrint(dc, info);
        ++info.pagesPrinted;
        if (page == to)
            break;
    }
    view.OnEndPrinting(dc, info);
    const bool ended = painter.end();
    info.printer = nullptr;
    if (file && !(ended && file->Place()))
        return -1;
    return info.pagesPrinted;
}

} // namespace vo::fw
