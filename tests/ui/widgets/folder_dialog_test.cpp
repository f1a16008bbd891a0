/*
 * Runs the folder dialog against real temporary directories and checks what it accepts, creates
 * and reports. Modal runs go through RunTyped, which feeds a path from inside the dialog's event
 * loop. A MessageRecorder declared before the dialog answers its boxes with a fixed result and
 * keeps their text and icon. The last test shows the dialog without exec() and works on its tree,
 * where selection and path edit must agree.
 */
#include "platform/db/database.h"
#include "tests/common/testutil.h"
#include "tests/ui/widgets/uitest.h"
#include "ui/widgets/folderdlg.h"
#include "ui/widgets/foldertree.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

QString Q(const fs::path& p)
{
    return QString::fromStdString(p.string());
}

// Runs the dialog, types the path and presses OK once it is up.
int RunTyped(CFolderDlg& dlg, const QString& typed)
{
    // exec() blocks, so the typing has to be queued beforehand and runs once its event loop turns.
    // Capturing by reference holds because RunTyped does not return before exec() does.
    QTimer::singleShot(0, &dlg, [&] {
        dlg.PathEdit()->setText(typed);
        dlg.accept();
        // A refused accept() leaves the dialog visible and exec() would wait forever. Rejecting
        // here ends it, so for the tests below Rejected means that the dialog stayed open.
        if (dlg.isVisible())
            dlg.reject();
    });
    return dlg.exec();
}

} // namespace

TEST(FolderDialog, AMissingFolderIsCreatedWithAllItsLevelsOnYes)
{
    vo::test::TempDir dir;
    vo::test::MessageRecorder box(vo::ui::MB_RESULT_YES);
    CFolderDlg dlg(Q(dir.path()));
    const fs::path wanted = dir.path() / "账套" / "甲" / "2005";
    EXPECT_EQ(RunTyped(dlg, Q(wanted)), QDialog::Accepted);
    EXPECT_EQ(dlg.GetPath(), Q(wanted));
    EXPECT_TRUE(fs::is_directory(wanted));
    // Three levels are absent, yet the user is asked once, with the full path.
    ASSERT_EQ(box.messages.size(), 1u);
    EXPECT_EQ(box.messages[0].text, QStringLiteral("文件夹“%1”不存在，要创建它吗？").arg(Q(wanted)));
}

TEST(FolderDialog, NoStillClosesWithTheTypedPathAndBadPathsKeepItOpen)
{
    vo::test::TempDir dir;
    vo::test::MessageRecorder box(vo::ui::MB_RESULT_NO);
    {
        CFolderDlg dlg(Q(dir.path()));
        EXPECT_EQ(RunTyped(dlg, Q(dir.path() / "新")), QDialog::Accepted);
        EXPECT_EQ(dlg.GetPath(), Q(dir.path() / "新"));
        // Answering No still accepts the path; the caller gets a folder name that does not exist
        // on disk.
        EXPECT_FALSE(fs::exists(dir.path() / "新"));
    }
    // The recorder serves all the blocks, so the question from the first one must go before
    // messages are counted again.
    box.messages.clear();
    {
        CFolderDlg dlg(Q(dir.path()));
        EXPECT_EQ(RunTyped(dlg, QString()), QDialog::Rejected);
        ASSERT_EQ(box.messages.size(), 1u);
        EXPECT_EQ(box.messages[0].text, QStringLiteral("没有指定文件夹名！"));
        EXPECT_EQ(box.messages[0].icon, vo::ui::MsgIcon::Error);
    }
    {
        // A file where a folder is wanted.
        const fs::path file = dir.path() / "a.txt";
        std::FILE* f = std::fopen(file.c_str(), "w");
        std::fclose(f);
        box.messages.clear();
        CFolderDlg dlg(Q(dir.path()));
        EXPECT_EQ(RunTyped(dlg, Q(file)), QDialog::Rejected);
        ASSERT_EQ(box.messages.size(), 1u);
        EXPECT_EQ(box.messages[0].icon, vo::ui::MsgIcon::Error);
    }
}

// A year file typed where a folder is wanted (the folder of an export) is
// named for what it is, not only as a name that is taken.
TEST(FolderDialog, AFileTheProgramKeepsTypedForAFolderIsNamedForWhatItIs)
{
    vo::test::TempDir dir;
    vo::test::MessageRecorder box(vo::ui::MB_RESULT_NO);
    const fs::path year = dir.path() / "2008.ykd";
    // The returned handle is a temporary, so the database object is gone at the end of this
    // statement and just the file remains.
    vo::db::Database::Create(year.string())->Execute("CREATE TABLE T (A INTEGER)");
    const fs::path other = dir.path() / "a.txt";
    std::FILE* f = std::fopen(other.c_str(), "w");
    std::fclose(f);
    // One arg() call fills both %1 markers in the lock file text, since it replaces each
    // occurrence of the lowest-numbered marker.
    const struct {
        fs::path typed;
        QString told;
    } cases[] = {
        {year, QStringLiteral("文件名已存在！\n“%1”是年度文件，不能覆盖！").arg(Q(year))},
        {year.string() + ".lck",
         QStringLiteral("文件名已存在！\n“%1.lck”是年度文件“%1”的锁文件，不能覆盖！").arg(Q(year))},
        {other, QStringLiteral("文件名已存在！")},
    };
    std::FILE* lock = std::fopen((year.string() + ".lck").c_str(), "w");
    std::fclose(lock);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.string());
        box.messages.clear();
        CFolderDlg dlg(Q(dir.path()));
        EXPECT_EQ(RunTyped(dlg, Q(c.typed)), QDialog::Rejected);
        ASSERT_EQ(box.messages.size(), 1u);
        EXPECT_EQ(box.messages[0].text, c.told);
    }
}

TEST(FolderDialog, TheTreeShowsTheGivenFolderAndPickingOneFillsThePath)
{
    vo::test::TempDir dir;
    fs::create_directories(dir.path() / "有子" / "子");
    fs::create_directories(dir.path() / "无子");
    CFolderDlg dlg(Q(dir.path()));
    dlg.show();
    QApplication::processEvents();
    EXPECT_EQ(dlg.PathEdit()->text(), Q(dir.path()));

    CFolderTree* tree = dlg.Tree();
    ASSERT_TRUE(tree->SelectPath(Q(dir.path() / "有子")));
    EXPECT_EQ(dlg.PathEdit()->text(), Q(dir.path() / "有子"));
    const QModelIndex with = tree->Model()->index(Q(dir.path() / "有子"));
    const QModelIndex without = tree->Model()->index(Q(dir.path() / "无子"));
    // Views ask hasChildren to decide whether a row can be expanded, so a folder without
    // subfolders must answer false.
    EXPECT_TRUE(tree->Model()->hasChildren(with));
    EXPECT_FALSE(tree->Model()->hasChildren(without));
    // A path that is no folder leaves the typed one.
    EXPECT_FALSE(tree->SelectPath(Q(dir.path() / "不存在")));
    EXPECT_EQ(dlg.PathEdit()->text(), Q(dir.path() / "有子"));

    // A folder not made yet opens the tree at the nearest one above it.
    CFolderDlg later(Q(dir.path() / "有子" / "新账套" / "2024"));
    later.show();
    QApplication::processEvents();
    EXPECT_EQ(later.Tree()->SelectedPath(), Q(dir.path() / "有子"));
    // Picking a folder normally fills the edit, but the opening selection of 有子, two levels up,
    // must not overwrite the longer path that was given.
    EXPECT_EQ(later.PathEdit()->text(), Q(dir.path() / "有子" / "新账套" / "2024"));
}
