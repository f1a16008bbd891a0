#include "platform/fw/widgets/printer.h"

#include "platform/fw/message.h"
#include "platform/fw/printerlist.h"

#include <QChildEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <cmath>
#include <cstdlib>

namespace vo::fw {
namespace {

// Resolution of PDF output: fine enough for ruled forms, small enough files.
constexpr int kFileResolution = 600;

PrinterSetup::FileAsker& Asker()
{
    static PrinterSetup::FileAsker asker = [](QWidget* parent, const QString& proposed) {
        return QFileDialog::getSaveFileName(parent, QString::fromUtf8("打印到文件"), proposed,
                                            QString::fromUtf8("PDF 文件 (*.pdf)"));
    };
    return asker;
}

std::unique_ptr<QPrinter> PdfWriter(const QString& path)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setResolution(kFileResolution);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    return printer;
}

int Tenths(qreal millimetres)
{
    return static_cast<int>(std::lround(millimetres * 10));
}

// Puts GuardPrintDialogFile on every print dialog a window opens, as the
// dialog is first shown.
class PrintDialogWatch : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ChildPolished) {
            if (auto* dialog = qobject_cast<QPrintDialog*>(static_cast<QChildEvent*>(event)->child()))
                GuardPrintDialogFile(*dialog);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void GuardPrintDialogFile(QPrintDialog& dialog)
{
    // The file field and the check Qt's own dialog runs on its print button;
    // without them (another make of the dialog, or one guarded already) it is
    // left as it is.
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    auto* file = dialog.findChild<QLineEdit*>(QStringLiteral("filename"));
    if (!buttons || !file ||
        !QObject::disconnect(buttons, SIGNAL(accepted()), &dialog, SLOT(_q_checkFields())))
        return;
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, file] {
        if (file->isEnabled() && RefusedTarget(file->text().toStdString()))
            return;
        QMetaObject::invokeMethod(&dialog, "_q_checkFields");
    });
}

void GuardPrintDialogsOf(QWidget& window)
{
    window.installEventFilter(new PrintDialogWatch(&window));
}

PaperChoice ChoosePaper(const std::vector<PaperSize>& papers, int width, int length)
{
    for (const PaperSize& p : papers) {
        if (p.code == kCustomPaper || (std::abs(p.width - width) <= 1 && std::abs(p.length - length) <= 1))
            return {true, p.code, width, length};
    }
    for (const PaperSize& p : papers) {
        if (p.width >= width && p.length >= length)
            return {true, p.code, p.width, p.length};
    }
    for (const PaperSize& p : papers) {
        if (p.width >= width || p.length >= length)
            return {true, p.code, p.width, p.length};
    }
    return {};
}

PrinterSetup::PrinterSetup()
{
    SetPrinterLister([] { return QPrinterInfo::availablePrinterNames(); });
}
PrinterSetup::~PrinterSetup() = default;

void PrinterSetup::SetOutputFile(const QString& path)
{
    if (path == m_outputFile && m_printer)
        return;
    m_outputFile = path;
    Reset();
}

void PrinterSetup::Reset()
{
    m_printer.reset();
    m_bStandIn = false;
    m_marginX = 0;
    m_marginY = 0;
}

QPrinter* PrinterSetup::EnsurePrinter()
{
    if (m_printer)
        return m_printer.get();
    if (!m_outputFile.isEmpty()) {
        m_printer = PdfWriter(m_outputFile);
        return m_printer.get();
    }
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        m_printer = PdfWriter(QString());
        m_bStandIn = true;
        return m_printer.get();
    }
    m_printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    return m_printer.get();
}

namespace {

// The file a job to a file is proposed under: the printed document's name
// made fit for a file name, with ".pdf", in the folder of the last file.
QString ProposedPrintFileName(const QString& lastFile, const QString& documentName)
{
    QString name;
    for (const QChar c : documentName) {
        // Characters a file name cannot hold, and the changed mark of a title.
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c))
            continue;
        name += c;
    }
    name = name.simplified();
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    if (name.isEmpty())
        name = QString::fromUtf8("打印");
    const QDir folder = lastFile.isEmpty() ? QDir::home() : QFileInfo(lastFile).absoluteDir();
    return folder.filePath(name + QStringLiteral(".pdf"));
}

} // namespace

bool PrinterSetup::ChooseStandInFile(QWidget* parent)
{
    if (!m_printer || !m_bStandIn)
        return true;
    // The view names the job (QPrinter::docName) before asking.
    const QString proposed = ProposedPrintFileName(m_printer->outputFileName(), m_printer->docName());
    QString path = Asker() ? Asker()(parent, proposed) : QString();
    if (path.isEmpty())
        return false;
    // A report file's name is refused as other writers refuse it, not
    // quietly printed under another name beside it; a folder's name, one
    // in a folder that is not there or one too long is told why.
    if (RefusedTarget(path.toStdString()))
        return false;
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    m_printer->setOutputFileName(path);
    return true;
}

bool PrinterSetup::AskForJob(PrintInfo& info, QWidget* parent)
{
    QPrinter* printer = EnsurePrinter();
    if (!printer)
        return false;
    if (info.preview)
        return true;
    if (m_bStandIn) {
        // Without a printer queue the job goes to a PDF file the user names.
        if (!ChooseStandInFile(parent))
            return false;
    } else if (!info.direct) {
        QPrintDialog dialog(printer, parent);
        GuardPrintDialogFile(dialog);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialog.setMinMax(info.minPage, info.maxPage);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
            info.fromPage = printer->fromPage();
            info.toPage = printer->toPage();
        }
    }
    // A job printed to a file never replaces a file only its own writer may
    // replace (a report file, whose modify password that writer asks); told
    // here, before the job is prepared. The page loop asks again for a job
    // that comes from the preview. A job to a printer names no file.
    const QString file = printer->outputFileName();
    return file.isEmpty() || !RefusedTarget(file.toStdString());
}

PrinterSetup::FileAsker PrinterSetup::SetFileAsker(FileAsker asker)
{
    FileAsker previous = std::move(Asker());
    Asker() = std::move(asker);
    return previous;
}

std::vector<QPageSize> PrinterSetup::PageSizes() const
{
    std::vector<QPageSize> sizes;
    if (!m_printer)
        return sizes;
    if (m_printer->outputFormat() == QPrinter::PdfFormat) {
        for (QPageSize::PageSizeId id : {QPageSize::A4, QPageSize::A3, QPageSize::A5, QPageSize::B5,
                                         QPageSize::Letter, QPageSize::Legal})
            sizes.emplace_back(id);
        return sizes;
    }
    const QPrinterInfo info(*m_printer);
    for (const QPageSize& size : info.supportedPageSizes())
        sizes.push_back(size);
    return sizes;
}

std::vector<PaperSize> PrinterSetup::Papers() const
{
    std::vector<PaperSize> papers;
    for (const QPageSize& size : PageSizes()) {
        const QSizeF mm = size.size(QPageSize::Millimeter);
        papers.push_back({size.windowsId(), Tenths(mm.width()), Tenths(mm.height())});
    }
    const bool anySize = m_printer && (m_printer->outputFormat() == QPrinter::PdfFormat ||
                                       QPrinterInfo(*m_printer).supportsCustomPageSizes());
    if (anySize)
        papers.push_back({kCustomPaper, 0, 0});
    return papers;
}

bool PrinterSetup::Prepare(int width, int length, int* resolutionX, int* resolutionY)
{
    if (resolutionX)
        *resolutionX = 0;
    if (resolutionY)
        *resolutionY = 0;
    QPrinter* printer = EnsurePrinter();
    if (!printer)
        return false;
    if (resolutionX)
        *resolutionX = printer->resolution();
    if (resolutionY)
        *resolutionY = printer->resolution();
    const std::vector<PaperSize> papers = Papers();
    if (papers.empty())
        return true;

    const PaperChoice choice = ChoosePaper(papers, width, length);
    if (choice.chosen) {
        QPageSize size;
        if (choice.code == kCustomPaper) {
            size = QPageSize(QSizeF(width / 10.0, length / 10.0), QPageSize::Millimeter, QString(),
                             QPageSize::ExactMatch);
        } else {
            const std::vector<QPageSize> sizes = PageSizes();
            for (size_t i = 0; i < sizes.size(); ++i) {
                if (papers[i].code == choice.code) {
                    size = sizes[i];
                    break;
                }
            }
            if (!size.isValid())
                size = QPageSize(QSizeF(choice.width / 10.0, choice.length / 10.0), QPageSize::Millimeter);
        }
        printer->setPageSize(size);
        printer->setPageOrientation(QPageLayout::Portrait);
    }
    QPageLayout layout = printer->pageLayout();
    printer->setPageMargins(layout.minimumMargins(), layout.units());

    layout = printer->pageLayout();
    const QRectF full = layout.fullRect(QPageLayout::Millimeter);
    const QRectF paint = layout.paintRect(QPageLayout::Millimeter);
    // The printable extent counts whole millimetres, as the device reports it.
    m_marginX = (Tenths(full.width()) - static_cast<int>(paint.width()) * 10) / 2;
    m_marginY = (Tenths(full.height()) - static_cast<int>(paint.height()) * 10) / 2;
    return true;
}

void PrinterSetup::SetLandscape(bool landscape)
{
    if (m_printer)
        m_printer->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

} // namespace vo::fw

namespace vo::fw {

FontMetricsDevice PrinterSetup::PrintMetrics() const
{
    if (!m_printer)
        return FontMetricsDevice(kFileResolution, kFileResolution, QSize(4960, 7016), true);
    const int dpi = m_printer->resolution();
    const QRect paint = m_printer->pageLayout().paintRectPixels(dpi);
    return FontMetricsDevice(dpi, dpi, paint.size(), true);
}

bool PrinterSetup::RunSetupDialog(QWidget* parent)
{
    QPrinter* printer = EnsurePrinter();
    if (!printer)
        return false;
    QPrintDialog dialog(printer, parent);
    GuardPrintDialogFile(dialog);
    dialog.setWindowTitle(QString::fromUtf8("打印设置"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace vo::fw
