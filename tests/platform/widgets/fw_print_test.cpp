/*
 * Prints into PDF files and checks the pages drawn, the messages shown and the files left in the
 * folder. A job takes its file name from app->Printer() or, where no printer is set up, from the
 * file asker, and then runs page by page through RunPrintLoop. The tests pin down both ends of a
 * job: a name that may not be written is refused before a page is printed to it, and the finished
 * file is put in place last without touching a file linked to its name. The file asker is set
 * through a static function, so a test that replaces it must put the previous one back.
 */
#include "fw_testkit.h"

#include "platform/fw/widgets/printer.h"
#include "platform/fw/widgets/printjob.h"
#include "platform/db/safefile.h"

#include "common/keptfiles.h"
#include "common/namechange.h"
#include "common/ownfiles.h"
#include "common/pdffile.h"
#include "common/printinguser.h"
#include "common/testutil.h"
#include "common/unwritablenames.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <fstream>
#include <vector>
#include <sys/stat.h>

namespace vo::fw::test {
namespace {

using vo::test::PdfPageCount;

// One request to ChoosePaper: the papers on offer, whose order counts, the size wanted, and the
// paper expected. Sizes are in tenths of a millimetre, so 2100 is 210 mm.
struct PaperCase {
    const char* name;
    std::vector<PaperSize> papers;
    int width;
    int length;
    PaperChoice expected;
};

// Code, width and length. The custom paper has no size of its own and takes that of the request.
const PaperSize kLetter{1, 2159, 2794};
const PaperSize kA4{9, 2100, 2970};
const PaperSize kA3{8, 2970, 4200};
const PaperSize kCustom{kCustomPaper, 0, 0};

class ChoosePaperTest : public ::testing::TestWithParam<PaperCase> {};

TEST_P(ChoosePaperTest, PaperIsMatchedWithinATenthElseLargerElseCustom)
{
    const PaperCase& c = GetParam();
    const PaperChoice got = ChoosePaper(c.papers, c.width, c.length);
    EXPECT_EQ(got.chosen, c.expected.chosen);
    EXPECT_EQ(got.code, c.expected.code);
    EXPECT_EQ(got.width, c.expected.width);
    EXPECT_EQ(got.length, c.expected.length);
}

// The order of the papers decides. Custom listed before A4 wins even over an exact match. 2101 x
// 2969 is one tenth off, so it is A4 (code 9) with the requested size kept. 2102 is two off:
// custom if offered, else the first paper covering both sides. There A4 is too narrow and Letter
// too short, so A3 is taken with its own size. For 3000 x 1000 no paper is wide enough, and
// Letter, the first that is long enough, is taken. If neither side is covered, chosen is false.
INSTANTIATE_TEST_SUITE_P(
    Requests, ChoosePaperTest,
    ::testing::Values(
        PaperCase{"ExactA4", {kLetter, kA4, kCustom}, 2100, 2970, {true, 9, 2100, 2970}},
        PaperCase{"CustomListedFirstWins", {kCustom, kA4}, 2100, 2970, {true, 256, 2100, 2970}},
        PaperCase{"OneTenthOffStillA4", {kLetter, kA4}, 2101, 2969, {true, 9, 2101, 2969}},
        PaperCase{"TwoTenthsOffTakesCustom", {kA4, kA3, kCustom}, 2102, 2970, {true, 256, 2102, 2970}},
        PaperCase{"TwoTenthsOffWithoutCustomTakesFirstLarger",
                  {kA4, kLetter, kA3},
                  2102,
                  2970,
                  {true, 8, 2970, 4200}},
        PaperCase{"WideOrLongWhenNothingCoversBoth", {kLetter, kA4}, 3000, 1000, {true, 1, 2159, 2794}},
        PaperCase{"NothingLargeEnough", {kA4}, 5000, 5000, {false, 0, 0, 0}},
        PaperCase{"NoPapers", {}, 2100, 2970, {false, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Gives every test a temporary folder of its own, so that a list of its files shows exactly what
// the job left there.
class PrintTest : public FrameworkTest {
protected:
    QString PdfPath(const char* name) const { return QString::fromStdString(dir.file(name)); }
    vo::test::TempDir dir;
};

// The ways a job reaches a file: the file of the print dialog, the file the
// user names for the PDF writer standing in for a missing printer queue,
// and the print dialog of the print preview's print button.
enum class Route { PrintDialog, StandIn, Preview };

const char* RouteName(Route route)
{
    // Without a default branch the compiler can warn when a new route is missing here. The return
    // below satisfies the compiler for a value outside the enumeration.
    switch (route) {
    case Route::PrintDialog:
        return "print dialog";
    case Route::StandIn:
        return "stand-in";
    case Route::Preview:
        return "preview";
    }
    return "";
}

// Reads in binary mode so that no byte is changed. A file that cannot be opened gives an empty
// string, not an error.
std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A folder with a report file, kept for its own writer as the reports
// module keeps it, and a document of two pages to print.
class PrintToFileTest : public PrintTest {
protected:
    void SetUp() override
    {
        // The base must come first, because OpenNew further down needs the application it sets up.
        PrintTest::SetUp();
        std::ofstream(report, std::ios::binary) << std::string(451, 'R');
        std::filesystem::create_directory(dir.file("sub"));
        doc = OpenNew();
        Flush();
    }
    void TearDown() override
    {
        // Clears the file name while the application is still there, before the base takes it
        // down.
        app->Printer().SetOutputFile(QString());
        PrintTest::TearDown();
    }

    // The print dialog is available everywhere. The PDF writer standing in for a printer comes
    // into play just where the system has no default printer.
    static bool HasStandIn() { return QPrinterInfo::defaultPrinter().isNull(); }
    // The routes a user has here to a print into a file: the stand-in only
    // where no printer is set up; the preview when `preview`.
    static std::vector<Route> Routes(bool preview = true)
    {
        std::vector<Route> routes{Route::PrintDialog};
        if (HasStandIn())
            routes.push_back(Route::StandIn);
        if (preview)
            routes.push_back(Route::Preview);
        return routes;
    }

    // Prints the document to `file` by way of `route`, as the user does.
    void PrintTo(Route route, const std::string& file)
    {
        const QString name = QString::fromStdString(file);
        // Must exist before the command runs: a modal dialog holds ExecuteCommand until someone
        // answers it.
        const vo::test::PrintingUser user;
        if (route == Route::StandIn) {
            app->Printer().SetOutputFile(QString());
            // The asker refers to the local variable name, so the previous one must be back before
            // this function returns.
            const PrinterSetup::FileAsker previous =
                PrinterSetup::SetFileAsker([&](QWidget*, const QString&) { return name; });
            app->ExecuteCommand(cmd::FilePrintDirect);
            PrinterSetup::SetFileAsker(previous);
        } else {
            app->Printer().SetOutputFile(name);
            app->ExecuteCommand(route == Route::Preview ? cmd::FilePrintPreview : cmd::FilePrint);
            EXPECT_TRUE(user.DialogAnswered());
        }
    }

    // Names ending in .LNR are kept for their own writer while this member lives, which is the
    // whole test.
    const vo::test::KeptFiles kept{".LNR"};
    // The folder belongs to the base class and is therefore built before this initialiser uses it.
    const std::string report = dir.file("年报.LNR");
    TestDocument* doc = nullptr;
};

TEST_F(PrintToFileTest, ASecondNameOfAReportFileOnlyLosesThatName)
{
    // A hard link is a second name for the same bytes. Writing into h.pdf would change the report,
    // so the job has to put a new file under the name and leave the old contents alone.
    std::filesystem::create_hard_link(report, dir.file("h.pdf"));
    std::filesystem::create_hard_link(report, dir.file("h2.pdf"));
    const std::string before = FileBytes(report);
    const QString cwd = QDir::currentPath();
    // The relative name below starts from the current folder and passes through "sub", which SetUp
    // has created. The current folder belongs to the whole process, so it is put back at the end.
    QDir::setCurrent(QString::fromStdString(dir.path().string()));
    for (const Route route : Routes()) {
        // The stand-in's file by a relative name too, from the current
        // folder (the print dialog would read it from the home folder).
        for (const std::string& name : {dir.file("h.pdf"), std::string("sub/../h2.pdf")}) {
            if (route != Route::StandIn && name.front() != '/')
                continue;
            SCOPED_TRACE(std::string(RouteName(route)) + " " + name);
            MessageRecorder messages;
            PrintTo(route, name);
            EXPECT_TRUE(messages.texts.empty()) << messages.texts.front().toStdString();
            // Compared inside EXPECT_TRUE so that a failure prints the message instead of the
            // bytes of both files.
            EXPECT_TRUE(FileBytes(report) == before) << "the report file was written through " << name;
            EXPECT_EQ(FileBytes(name).substr(0, 5), "%PDF-");
            EXPECT_EQ(PdfPageCount(QString::fromStdString(name)), 2);
            // The printer still shows the name the user gave, not that of a file used while the
            // job ran.
            EXPECT_EQ(app->Printer().Printer()->outputFileName(), QString::fromStdString(name));
            // Nothing else was left beside them.
            EXPECT_EQ(vo::test::FileNames(dir.path()),
                      (std::vector<std::string>{"h.pdf", "h2.pdf", "sub", "年报.LNR"}));
            // The name now belongs to the new PDF. It is linked to the report again, after a
            // remove because linking fails on an existing name, so that the next route meets the
            // same danger.
            std::filesystem::remove(name);
            std::filesystem::create_hard_link(report, name);
        }
    }
    QDir::setCurrent(cwd);
}

TEST_F(PrintToFileTest, ANameMadeALinkToAReportWhileTheJobPrintsLeavesTheReport)
{
    // The name was judged as the job began; when the job ends it leads to the
    // report, as another user's program may make it meanwhile.
    const std::string before = FileBytes(report);
    for (const Route route : Routes()) {
        for (const bool existed : {false, true}) {
            SCOPED_TRACE(std::string(RouteName(route)) + (existed ? " over r.pdf" : " new r.pdf"));
            const std::string name = dir.file("r.pdf");
            // Removes what the previous round left. Removing a link takes away the name and not
            // the report it leads to.
            std::filesystem::remove(name);
            if (existed)
                std::ofstream(name) << "an older pdf";
            MessageRecorder messages;
            {
                // The swap is in force for this one job. Counting it proves that the name really
                // changed while the job was running, without which the checks below would say
                // nothing.
                const vo::test::NameSwappedAtPlacement swap(report);
                PrintTo(route, name);
                EXPECT_EQ(swap.Swaps(), 1);
            }
            EXPECT_EQ(messages.texts, std::vector<QString>{QString::fromUtf8("打印失败！")});
            EXPECT_TRUE(FileBytes(report) == before);
            // The swapped name stays as it was found, and no half-finished file lies beside it.
            EXPECT_EQ(vo::test::FileNames(dir.path()), (std::vector<std::string>{"r.pdf", "sub", "年报.LNR"}));
        }
    }
}

TEST_F(PrintToFileTest, WhatACutOffJobLeftGoesWithTheNextJobAndALongNameIsPrinted)
{
    std::string name;
    // 80 characters of 3 bytes and ".pdf" make 244 bytes. Common file systems stop at 255, so
    // there is little room to lengthen the name for a temporary file.
    for (int i = 0; i < 80; ++i)
        name += "页";
    name = dir.file(name + ".pdf"); // 244 bytes
    // The leftover gets the name TemporarySibling forms for this very target, as a job that was
    // killed would leave it. Afterwards just the finished PDF may be listed.
    const std::string left = vo::db::TemporarySibling(name, vo::db::tmptag::kPart);
    std::ofstream(left) << "%PDF- half of a killed job";
    PrintTo(Route::PrintDialog, name);
    EXPECT_EQ(PdfPageCount(QString::fromStdString(name)), 2);
    EXPECT_EQ(vo::test::FileNames(dir.path()),
              (std::vector<std::string>{"sub", "年报.LNR", std::filesystem::path(name).filename().string()}));
}

TEST_F(PrintToFileTest, ALinkLeadingToAReportFilesNameIsRefusedAlsoWhenItLeadsNowhere)
{
    const std::string link = dir.file("n.pdf");
    // The target does not exist, so a check that follows the link finds nothing there. The refusal
    // has to come from the name the link leads to.
    std::filesystem::create_symlink("新.LNR", link);
    for (const Route route : Routes()) {
        SCOPED_TRACE(RouteName(route));
        MessageRecorder messages;
        // The routes share one document and view, so the pages of the previous round are cleared
        // before the next.
        ViewOf(doc)->printedPages.clear();
        PrintTo(route, link);
        EXPECT_EQ(messages.texts, std::vector<QString>{QString::fromStdString(link + "\n\n该文件名无效!")});
        if (route != Route::Preview) { // the preview draws its pages for the screen
            EXPECT_TRUE(ViewOf(doc)->printedPages.empty());
        }
        // Printing through the link would have created this file. is_symlink on the next line
        // looks at the link itself and shows that it was not replaced.
        EXPECT_FALSE(std::filesystem::exists(dir.file("新.LNR")));
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(vo::test::FileNames(dir.path()), (std::vector<std::string>{"n.pdf", "sub", "年报.LNR"}));
    }
}

TEST_F(PrintToFileTest, AFileTheProgramKeepsForItselfIsRefusedByEveryRoute)
{
    vo::test::OwnFiles own(dir.path() / "账套", ".pdf");
    for (const Route route : Routes()) {
        for (const std::string& target : own.Targets()) {
            SCOPED_TRACE(std::string(RouteName(route)) + " " + target);
            MessageRecorder messages;
            ViewOf(doc)->printedPages.clear();
            PrintTo(route, target);
            ASSERT_EQ(messages.texts.size(), 1u);
            // Beginning and end of the message are fixed. The words between them say what kind of
            // file it is and differ by target, so they are not compared.
            EXPECT_TRUE(messages.texts[0].startsWith(QString::fromStdString("“" + target + "”是")));
            EXPECT_TRUE(messages.texts[0].endsWith(QString::fromUtf8("，不能覆盖！")))
                << messages.texts[0].toStdString();
            // Stops at the first damaged file, because the targets after it would no longer start
            // from a known state.
            ASSERT_TRUE(own.Unchanged());
        }
    }
}

TEST_F(PrintToFileTest, ANameThatCannotBeAFileIsRefusedSayingWhyAndWritesNothing)
{
    std::filesystem::create_directory(dir.file("folder.pdf"));
    // 258 letters and ".pdf" make 262 bytes, above the usual limit of 255 for one name.
    const std::string tooLong = dir.file(std::string(258, 'p') + ".pdf"); // 262 bytes
    struct Case {
        std::string name, told;
    };
    std::vector<Case> cases = {
        {dir.file("无此文件夹/a.pdf"), "“" + dir.file("无此文件夹") + "”不存在！"},
        {dir.file("out.pdf/"), "“" + dir.file("out.pdf/") + "”是文件夹名，不是文件名！"},
        {dir.file("folder.pdf"), "“" + dir.file("folder.pdf") + "”是文件夹名，不是文件名！"},
        {tooLong, "文件名“" + tooLong + "”太长，系统不能建立此文件！"},
    };
    // A pipe, a socket, devices, looping links, "x/" and a name of 4,200
    // bytes; a job with no file named goes to a printer.
    const vo::test::UnwritableNames names(dir.path() / "nodes", ".pdf");
    // An empty name would mean no file at all and send the job to a printer, so that case is left
    // out.
    for (const auto& c : names.Cases())
        if (!c.name.empty())
            cases.push_back({c.name, c.told});
    // Without the preview, which draws pages for the screen even when the file is refused,
    // printedPages has to stay empty in every round.
    for (const Route route : Routes(false)) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(RouteName(route)) + " " + c.name);
            MessageRecorder messages;
            ViewOf(doc)->printedPages.clear();
            PrintTo(route, c.name);
            EXPECT_EQ(messages.texts, std::vector<QString>{QString::fromStdString(c.told)});
            EXPECT_TRUE(ViewOf(doc)->printedPages.empty());
            EXPECT_EQ(vo::test::FileNames(dir.path()),
                      (std::vector<std::string>{"folder.pdf", "nodes", "sub", "年报.LNR"}));
            EXPECT_TRUE(std::filesystem::is_empty(dir.file("folder.pdf")));
            EXPECT_TRUE(names.Unchanged());
        }
    }
}

// A name whose bytes are no UTF-8 reaches the printer as Qt reads it, each
// such byte a U+FFFD: printed, it would be another file than the one named
// (one already there under those bytes stays beside it). It is refused
// saying so by every route; a Chinese name of text is printed as named.
TEST_F(PrintToFileTest, ANameHoldingBytesThatAreNoTextIsRefusedSayingSoAndATextNameIsPrinted)
{
    // None of the three bytes can begin or complete a UTF-8 character here, so each is shown as
    // one U+FFFD in the message. The hex escape ends before the Chinese character because that is
    // no hex digit.
    const std::string given = dir.file("\xFF\xFE\x80名.pdf");
    std::ofstream(given) << "an older pdf";
    const std::string told =
        "文件名“" + dir.file("\uFFFD\uFFFD\uFFFD名.pdf") + "”含有不是文字的字节，不能写入！";
    // Taken with the older file in place, so the comparison below notices a file added under the
    // replaced name as well as one lost.
    const std::vector<std::string> names = vo::test::FileNames(dir.path());
    for (const Route route : Routes()) {
        SCOPED_TRACE(RouteName(route));
        MessageRecorder messages;
        ViewOf(doc)->printedPages.clear();
        PrintTo(route, given);
        EXPECT_EQ(messages.texts, std::vector<QString>{QString::fromStdString(told)});
        if (route != Route::Preview) { // the preview draws its pages for the screen
            EXPECT_TRUE(ViewOf(doc)->printedPages.empty());
        }
        EXPECT_EQ(FileBytes(given), "an older pdf");
        EXPECT_EQ(vo::test::FileNames(dir.path()), names);

        const std::string text = dir.file("名.pdf");
        // The recorder is used for a second job in the same round, so the refusal just checked is
        // cleared first.
        messages.texts.clear();
        PrintTo(route, text);
        EXPECT_TRUE(messages.texts.empty()) << messages.texts.front().toStdString();
        EXPECT_EQ(PdfPageCount(QString::fromStdString(text)), 2);
        // Removed so that the next route starts from the same list of names.
        std::filesystem::remove(text);
    }
}

TEST_F(PrintToFileTest, AJobWhoseFileIsSwappedForALinkLeavesTheLinkedFileAlone)
{
    // Another user who may write the folder lays a link to the user's own
    // protected report where the job's file lies, before it is put in place.
    ::chmod(report.c_str(), 0600);
    const std::string before = FileBytes(report);
    const std::string name = dir.file("r.pdf");
    for (const Route route : Routes()) {
        SCOPED_TRACE(RouteName(route));
        // Written anew for each route, so that the check at the end finds this text and not
        // something from the round before.
        std::ofstream(name) << "an older pdf";
        ::chmod(name.c_str(), 0666);
        MessageRecorder messages;
        {
            // Here the job's own unfinished file is exchanged, not the name it will be given. The
            // job must notice before putting it in place and report a failure.
            const vo::test::StagedSwappedAtPlacement swap(report,
                                                          vo::test::StagedSwappedAtPlacement::SymbolicLink);
            PrintTo(route, name);
            EXPECT_EQ(swap.Swaps(), 1);
        }
        EXPECT_EQ(messages.texts, std::vector<QString>{QString::fromUtf8("打印失败！")});
        EXPECT_TRUE(FileBytes(report) == before);
        // The mode is checked too: the file to be replaced has mode 0666, and setting that through
        // the link would open the report to everyone.
        EXPECT_EQ(vo::test::FileMode(report), 0600u);
        EXPECT_EQ(FileBytes(name), "an older pdf");
    }
}

TEST_F(PrintToFileTest, AReportFilesNameGivenForTheStandInIsRefusedNotPrintedBesideIt)
{
    if (!HasStandIn())
        GTEST_SKIP() << "a printer is installed here";
    // The first name exists and the second does not. Both are refused, so the ending decides and
    // not whether there is a file to lose. The file list shows that no ".pdf" was added to get
    // round it.
    for (const char* name : {"年报.LNR", "资金.LNR"}) {
        SCOPED_TRACE(name);
        MessageRecorder messages;
        PrintTo(Route::StandIn, dir.file(name));
        EXPECT_EQ(messages.texts,
                  std::vector<QString>{QString::fromStdString(dir.file(name) + "\n\n该文件名无效!")});
        EXPECT_TRUE(ViewOf(doc)->printedPages.empty());
        EXPECT_EQ(vo::test::FileNames(dir.path()), (std::vector<std::string>{"sub", "年报.LNR"}));
    }
}

TEST_F(PrintTest, DirectPrintToFileWritesEveryPageToAPdf)
{
    const QString pdf = PdfPath("job.pdf");
    app->Printer().SetOutputFile(pdf);
    TestDocument* doc = OpenNew();
    Flush();
    TestView* view = ViewOf(doc);
    MessageRecorder messages;

    EXPECT_TRUE(app->ExecuteCommand(cmd::FilePrintDirect));
    EXPECT_TRUE(messages.texts.empty());
    // The direct command opens no dialog. Both pages go through one begin and one end hook, which
    // are called once for the job and not for each page.
    EXPECT_EQ(view->printedPages, (std::vector<int>{1, 2}));
    EXPECT_EQ(view->beginCount, 1);
    EXPECT_EQ(view->endCount, 1);
    // A4 at 600 dots per inch: 4960 dots over 210 mm, five dots to a quarter millimetre.
    EXPECT_EQ(view->lineWidth, 5);
    EXPECT_EQ(PdfPageCount(pdf), 2);

    // The kept printer takes a second job; the file holds the new job alone.
    doc->rows = 45;
    // With 45 rows the document has three pages. The view's list grows from job to job, hence 1,
    // 2, 1, 2, 3, while the file is replaced and has three pages, not five.
    EXPECT_TRUE(app->ExecuteCommand(cmd::FilePrintDirect));
    EXPECT_EQ(view->printedPages, (std::vector<int>{1, 2, 1, 2, 3}));
    EXPECT_EQ(PdfPageCount(pdf), 3);
}

TEST_F(PrintTest, PreviewRunsTheSameLoopAndThenItsEndHook)
{
    app->Printer().SetOutputFile(PdfPath("preview.pdf"));
    TestDocument* doc = OpenNew();
    Flush();
    TestView* view = ViewOf(doc);
    MessageRecorder messages;
    // Queued before the command because the dialog blocks it. The timer fires once the dialog's
    // own event loop runs and closes whatever modal window is then active.
    QTimer::singleShot(0, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    EXPECT_TRUE(app->ExecuteCommand(cmd::FilePrintPreview));
    EXPECT_TRUE(messages.texts.empty());
    // The preview may draw its pages more than once, so the number of runs is left open. Each
    // begin must still be matched by an end, and the preview's own end hook runs once.
    EXPECT_GE(view->beginCount, 1);
    EXPECT_EQ(view->endCount, view->beginCount);
    EXPECT_EQ(view->previewEnds, 1);
    EXPECT_EQ(view->previewPages, 2);
    ASSERT_GE(view->printedPages.size(), 2u);
    EXPECT_EQ(view->printedPages[0], 1);
    EXPECT_EQ(view->printedPages[1], 2);
    // A preview writes no file.
    EXPECT_FALSE(QFile::exists(PdfPath("preview.pdf")));
}

TEST_F(PrintTest, WithoutAPrinterQueueAJobGoesToThePdfFileTheUserNames)
{
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "a printer is installed here";
    app->Printer().SetOutputFile(QString());
    TestDocument* doc = OpenNew();
    Flush();
    TestView* view = ViewOf(doc);
    MessageRecorder messages;
    QString answer;
    int asked = 0;
    // The asker reads answer by reference, so assigning the variable changes its next reply. It
    // starts as an empty string, the reply of a user who cancels.
    const PrinterSetup::FileAsker previous = PrinterSetup::SetFileAsker([&](QWidget*, const QString&) {
        ++asked;
        return answer;
    });
    // No file named: nothing is printed and nothing is said.
    app->ExecuteCommand(cmd::FilePrintDirect);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_TRUE(view->printedPages.empty());
    // A file named (".pdf" added) takes both pages.
    answer = PdfPath("standin");
    app->ExecuteCommand(cmd::FilePrintDirect);
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(PdfPageCount(PdfPath("standin.pdf")), 2);
    EXPECT_TRUE(app->Printer().IsStandIn());
    // The preview needs no file.
    QTimer::singleShot(0, [] {
        if (QWidget* dialog = QApplication::activeModalWidget())
            dialog->close();
    });
    EXPECT_TRUE(app->ExecuteCommand(cmd::FilePrintPreview));
    // Still 2: the first job asked and got no name, the second got one, and the preview did not
    // ask.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(view->previewEnds, 1);
    EXPECT_TRUE(messages.texts.empty());
    int x = -1;
    int y = -1;
    EXPECT_TRUE(app->Printer().Prepare(2100, 2970, &x, &y));
    EXPECT_GT(x, 0);
    PrinterSetup::SetFileAsker(previous);
}

TEST_F(PrintTest, AJobToAFileTheGuardKeepsForItsOwnWriterWritesNothing)
{
    TestDocument* doc = OpenNew();
    Flush();
    TestView* view = ViewOf(doc);
    MessageRecorder messages;
    // The kept ending is itself a PDF name, so the refusal below cannot come from a wrong file
    // type.
    const vo::test::KeptFiles guard(".kept.pdf");
    // The file named in the print dialog (here set beforehand) and the file
    // the user names for the stand-in: refused alike, with the guard's words.
    const std::string kept = PdfPath("report.kept.pdf").toStdString();
    app->Printer().SetOutputFile(QString::fromStdString(kept));
    app->ExecuteCommand(cmd::FilePrintDirect);
    EXPECT_EQ(messages.texts, std::vector<QString>{QString::fromStdString(kept + "\n\n该文件名无效!")});
    EXPECT_TRUE(view->printedPages.empty());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(kept)));
    if (QPrinterInfo::defaultPrinter().isNull()) {
        messages.texts.clear();
        app->Printer().SetOutputFile(QString());
        const PrinterSetup::FileAsker previous = PrinterSetup::SetFileAsker(
            [&](QWidget*, const QString&) { return QString::fromStdString(kept); });
        app->ExecuteCommand(cmd::FilePrintDirect);
        EXPECT_EQ(messages.texts, std::vector<QString>{QString::fromStdString(kept + "\n\n该文件名无效!")});
        EXPECT_TRUE(view->printedPages.empty());
        EXPECT_FALSE(QFile::exists(QString::fromStdString(kept)));
        PrinterSetup::SetFileAsker(previous);
    }
    // Another file is printed.
    messages.texts.clear();
    // Shows that the guard refuses by name and does not stop printing as such. The file name is
    // cleared afterwards.
    app->Printer().SetOutputFile(PdfPath("other"));
    app->ExecuteCommand(cmd::FilePrintDirect);
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_FALSE(view->printedPages.empty());
    app->Printer().SetOutputFile(QString());
}

TEST_F(PrintTest, AJobToAFileIsProposedUnderThePrintedDocumentsName)
{
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "a printer is installed here";
    app->Printer().SetOutputFile(QString());
    QStringList proposed;
    // Names a file on the first call and cancels on the later ones. The first job thus settles a
    // folder, and the others just show what is proposed.
    const PrinterSetup::FileAsker previous = PrinterSetup::SetFileAsker([&](QWidget*, const QString& name) {
        proposed << name;
        return proposed.size() == 1 ? PdfPath("ledger.pdf") : QString();
    });
    TestDocument* first = OpenNew();
    first->SetTitle(QStringLiteral("总分类账"));
    Flush();
    app->ExecuteCommand(cmd::FilePrintDirect);
    // Characters a file name cannot hold are left out.
    for (const char* title : {"资产负债表", "现金日记账: 1001/01*", ".."}) {
        TestDocument* next = OpenNew();
        next->SetTitle(QString::fromUtf8(title));
        Flush();
        app->ExecuteCommand(cmd::FilePrintDirect);
    }
    // Put back before the ASSERT, which may leave the test early while the asker still refers to
    // the local list.
    PrinterSetup::SetFileAsker(previous);
    ASSERT_EQ(proposed.size(), 4);
    // With no earlier job the proposal lies in the home folder. Once ledger.pdf has been named,
    // the following ones lie in its folder but under their own titles.
    EXPECT_EQ(proposed[0], QDir::home().filePath(QStringLiteral("总分类账.pdf")));
    EXPECT_EQ(proposed[1], PdfPath("资产负债表.pdf")) << "the second job is not offered the first one's file";
    // The colon, the slash and the star are dropped and the space stays, so "1001/01*" becomes
    // "100101". The title ".." leaves nothing that can serve as a name, and the general word for
    // printing is used instead.
    EXPECT_EQ(proposed[2], PdfPath("现金日记账 100101.pdf"));
    EXPECT_EQ(proposed[3], PdfPath("打印.pdf"));
}

TEST_F(PrintTest, CancellingThePrintDialogPrintsNothing)
{
    const QString pdf = PdfPath("cancel.pdf");
    app->Printer().SetOutputFile(pdf);
    TestDocument* doc = OpenNew();
    Flush();
    // Without this flag the test would also pass if no dialog ever came up, as nothing would be
    // printed then either.
    bool dialogShown = false;
    QTimer::singleShot(0, [&dialogShown] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            dialogShown = true;
            dialog->close();
        }
    });
    app->ExecuteCommand(cmd::FilePrint);
    EXPECT_TRUE(dialogShown);
    EXPECT_TRUE(ViewOf(doc)->printedPages.empty());
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PrintTest, PrintSetupChoosesWithoutPrinting)
{
    app->Printer().SetOutputFile(PdfPath("setup.pdf"));
    bool dialogShown = false;
    QTimer::singleShot(0, [&dialogShown] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            dialogShown = true;
            dialog->close();
        }
    });
    MessageRecorder messages;
    // The command counts as carried out even though its dialog is just closed. Neither a message
    // nor a file may result.
    EXPECT_TRUE(app->ExecuteCommand(cmd::FilePrintSetup));
    EXPECT_TRUE(dialogShown);
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_FALSE(QFile::exists(PdfPath("setup.pdf")));
}

TEST_F(PrintTest, UnwritableFileReportsTheFailure)
{
    // A folder its user may not write: the system refuses the file.
    std::filesystem::create_directory(dir.file("locked"));
    ::chmod(dir.path().c_str(), 0755);
    ::chmod(dir.file("locked").c_str(), 0555);
    app->Printer().SetOutputFile(PdfPath("locked/job.pdf"));
    OpenNew();
    Flush();
    MessageRecorder messages;
    {
        // Permission bits do not stop the superuser, so the job runs inside this guard. The folder
        // above gets mode 0755 so that another user can reach the locked one. The block ends the
        // guard before the results are checked.
        const vo::test::AsOrdinaryUser user;
        app->ExecuteCommand(cmd::FilePrintDirect);
    }
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], QString::fromUtf8("打印失败！"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("locked")));
    app->Printer().SetOutputFile(QString());
}

TEST_F(PrintTest, AJobToAFoldersNameIsRefusedSayingSoAndLeavesNoFileBeside)
{
    std::filesystem::create_directory(dir.file("folder.pdf"));
    app->Printer().SetOutputFile(PdfPath("folder.pdf"));
    OpenNew();
    Flush();
    MessageRecorder messages;
    app->ExecuteCommand(cmd::FilePrintDirect);
    EXPECT_EQ(messages.texts, std::vector<QString>{QString::fromStdString("“" + dir.file("folder.pdf") +
                                                                          "”是文件夹名，不是文件名！")});
    // The list would show a file written beside the folder under a similar name, and the next
    // check one written into it.
    EXPECT_EQ(vo::test::FileNames(dir.path()), std::vector<std::string>{"folder.pdf"});
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("folder.pdf")));
    app->Printer().SetOutputFile(QString());
}

TEST(PrinterSetupTest, PreparingPicksPaperPortraitMinimumMarginsAndResolution)
{
    vo::test::TempDir dir;
    PrinterSetup setup;
    setup.SetOutputFile(QString::fromStdString(dir.file("p.pdf")));
    int x = 0;
    int y = 0;
    // Papers are asked for in tenths of a millimetre, so this is A4. Prepare also fills in the
    // resolution for both directions.
    ASSERT_TRUE(setup.Prepare(2100, 2970, &x, &y));
    EXPECT_EQ(x, 600);
    EXPECT_EQ(y, 600);
    QPrinter* printer = setup.Printer();
    ASSERT_NE(printer, nullptr);
    EXPECT_EQ(printer->pageLayout().pageSize().id(), QPageSize::A4);
    EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_EQ(setup.MarginX(), 0);
    EXPECT_EQ(setup.MarginY(), 0);

    // A size no paper has within a tenth becomes a custom paper of exactly that size.
    setup.SetLandscape(true);
    // Prepare turns the page back to portrait, whatever was set before. A caller wanting landscape
    // must set it afterwards, as done further down.
    ASSERT_TRUE(setup.Prepare(2410, 2800, &x, &y));
    // Read through the pointer fetched before the second Prepare, so Prepare has to keep the same
    // QPrinter. 2410 tenths are 241.0 mm.
    const QSizeF mm = printer->pageLayout().pageSize().size(QPageSize::Millimeter);
    EXPECT_NEAR(mm.width(), 241.0, 0.05);
    EXPECT_NEAR(mm.height(), 280.0, 0.05);
    EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Portrait);

    setup.SetLandscape(true);
    EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Landscape);
    const FontMetricsDevice metrics = setup.PrintMetrics();
    EXPECT_TRUE(metrics.IsPrinting());
    EXPECT_EQ(metrics.DpiX(), 600);
    // Width and height are those of the printer as it now stands, that is in landscape.
    EXPECT_EQ(metrics.ClientSize(), QSize(printer->width(), printer->height()));
    const std::vector<PaperSize> papers = setup.Papers();
    ASSERT_FALSE(papers.empty());
    // A4 comes first and the custom paper last. ChoosePaper takes the first match, so with this
    // order a listed paper goes before custom.
    EXPECT_EQ(papers.front().code, 9);
    EXPECT_EQ(papers.back().code, kCustomPaper);
}

// A print layout or a list prints through the same loop as a view.
class Labels : public Printable {
public:
    // Notes the page before drawing, so the list gives the order in which the loop asked for
    // pages.
    void OnPrint(DrawContext& dc, PrintInfo& info) override
    {
        pages.push_back(info.currentPage);
        dc.TextOut(100, 100, QString::fromUtf8("标签%1").arg(info.currentPage));
    }
    std::vector<int> pages;
};

TEST(PrintLoopTest, AnyPrintableRunsTheRangeAskedFor)
{
    vo::test::TempDir dir;
    const QString pdf = QString::fromStdString(dir.file("labels.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    Labels labels;
    PrintInfo info;
    info.SetMaxPage(5);
    info.fromPage = 2;
    info.toPage = 4;
    // The result is the number of pages printed: 2, 3 and 4 out of 5 make 3.
    EXPECT_EQ(RunPrintLoop(labels, printer, info), 3);
    EXPECT_EQ(labels.pages, (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(PdfPageCount(pdf), 3);

    // A range given backwards prints backwards; one beyond the last page is cut to it.
    Labels backwards;
    // 9 is cut to the last page, 5, and the loop then counts down to 3, which again makes three
    // pages.
    info.fromPage = 9;
    info.toPage = 3;
    EXPECT_EQ(RunPrintLoop(backwards, printer, info), 3);
    EXPECT_EQ(backwards.pages, (std::vector<int>{5, 4, 3}));
}

TEST(PrintLoopTest, AFileTheGuardKeepsIsRefusedByTheLoopItselfWhateverAskedForTheJob)
{
    vo::test::TempDir dir;
    const vo::test::KeptFiles kept(".LNR");
    MessageRecorder messages;
    const std::string report = dir.file("年报.LNR");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(report));
    Labels labels;
    PrintInfo info;
    // Two pages are there to print, so the 0 returned below comes from the refusal and not from an
    // empty job.
    info.SetMaxPage(2);
    // The QPrinter is set up by hand here, without PrinterSetup, so the loop has to check the name
    // itself. It does so before the first OnPrint.
    EXPECT_EQ(RunPrintLoop(labels, printer, info), 0);
    EXPECT_EQ(messages.texts, std::vector<QString>{QString::fromStdString(report + "\n\n该文件名无效!")});
    EXPECT_TRUE(labels.pages.empty());
    EXPECT_TRUE(vo::test::FileNames(dir.path()).empty());
    // The printer keeps the name it was given.
    EXPECT_EQ(printer.outputFileName(), QString::fromStdString(report));
}

// A job with no known last page prints its first page only, unless the view goes on.
class OnePageView : public TestView {
public:
    // Passes the job on without setting a last page, which leaves the length unknown to the loop.
    bool OnPreparePrinting(PrintInfo& info) override { return DoPreparePrinting(info); }
};

TEST_F(PrintTest, UnknownPageCountPrintsOnlyTheFirstPage)
{
    const QString pdf = PdfPath("one.pdf");
    app->Printer().SetOutputFile(pdf);
    auto* t = app->AddDocTemplate(DocTemplate::Make<TestDocument, TestFrame, OnePageView>(kTestResource));
    Document* doc = t->OpenNewDocument();
    Flush();
    // The cast holds because the template above makes its views as OnePageView.
    auto* view = static_cast<OnePageView*>(doc->Views().front());
    view->FilePrint(true);
    EXPECT_EQ(view->printedPages, std::vector<int>{1});
    EXPECT_EQ(PdfPageCount(pdf), 1);
}

} // namespace
} // namespace vo::fw::test
