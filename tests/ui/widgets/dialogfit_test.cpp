// What every dialog gets on being shown: "&X" captions bound to the control
// they name, titles that fit, the whole window on the screen, and Enter in
// the last field pressing OK.

#include "ui/widgets/dialogfit.h"
#include "ui/widgets/posdialog.h"
#include "ui/widgets/vodlg.h"

#include "uitest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using vo::test::PressKey;
using vo::test::ShowActive;

// Captions laid out the ways the program's dialogs lay them: in a grid
// beside their field (the field created before its caption), in a row,
// above a list, inside a frame, and one caption that names nothing.
class CaptionedDlg : public CVoDlg {
public:
    CaptionedDlg() : CVoDlg(4200)
    {
        setWindowTitle(QStringLiteral("保存母表"));
        auto* grid = new QGridLayout(this);
        number = new QLineEdit(this);
        name = new QLineEdit(this);
        grid->addWidget(new QLabel(QStringLiteral("&1.表    号："), this), 0, 0);
        grid->addWidget(number, 0, 1);
        grid->addWidget(new QLabel(QStringLiteral("&2.表    名："), this), 1, 0);
        grid->addWidget(name, 1, 1);
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("&T.截止"), this));
        month = new QComboBox(this);
        row->addWidget(month);
        grid->addLayout(row, 2, 0, 1, 2);
        auto* column = new QVBoxLayout;
        column->addWidget(new QLabel(QStringLiteral("&F.工资表格式"), this));
        list = new QListWidget(this);
        column->addWidget(list);
        grid->addLayout(column, 3, 0, 1, 2);
        auto* frame = new QGroupBox(QStringLiteral("父科目"), this);
        auto* inFrame = new QHBoxLayout(frame);
        inFrame->addWidget(new QLabel(QStringLiteral("&P.项  目："), frame));
        inFrame->addStretch();
        grid->addWidget(frame, 4, 0);
        parent = new QLineEdit(this);
        grid->addWidget(parent, 4, 1);
        alone = new QLabel(QStringLiteral("&Z.说明"), this);
        grid->addWidget(alone, 5, 0, 1, 2);
        auto* ok = new QPushButton(QStringLiteral("&S.确认"), this);
        BindOk(ok);
        grid->addWidget(ok, 6, 0);
    }
    QLabel* Caption(const char* text) const
    {
        for (QLabel* l : findChildren<QLabel*>())
            if (l->text() == QString::fromUtf8(text))
                return l;
        return nullptr;
    }

    QLineEdit* number;
    QLineEdit* name;
    QComboBox* month;
    QListWidget* list;
    QLineEdit* parent;
    QLabel* alone;
};

TEST(DialogFit, EveryAmpersandCaptionNamesTheFieldItStandsBy)
{
    CaptionedDlg dlg;
    ShowActive(&dlg);
    const struct {
        const char* caption;
        QWidget* field;
    } cases[] = {
        {"&1.表    号：", dlg.number}, {"&2.表    名：", dlg.name}, {"&T.截止", dlg.month},
        {"&F.工资表格式", dlg.list},  {"&P.项  目：", dlg.parent},
    };
    for (const auto& c : cases) {
        QLabel* label = dlg.Caption(c.caption);
        ASSERT_NE(label, nullptr) << c.caption;
        EXPECT_EQ(label->buddy(), c.field) << c.caption;
    }
    EXPECT_EQ(dlg.alone->buddy(), nullptr);
    EXPECT_EQ(dlg.alone->text(), QStringLiteral("Z.说明")) << "no field: shown without the ampersand";
    vo::test::ExpectMnemonicsReachTheirFields(&dlg, "captioned dialog");
}

TEST(DialogFit, ALabelShownLaterIsBoundWhenItAppears)
{
    CaptionedDlg dlg;
    auto* late = new QLabel(QStringLiteral("&K.备份件："), &dlg);
    auto* field = new QLineEdit(&dlg);
    late->hide();
    field->hide();
    static_cast<QGridLayout*>(dlg.layout())->addWidget(late, 7, 0);
    static_cast<QGridLayout*>(dlg.layout())->addWidget(field, 7, 1);
    ShowActive(&dlg);
    EXPECT_EQ(late->buddy(), nullptr);
    field->show();
    late->show();
    EXPECT_EQ(late->buddy(), field);
}

class TitledDlg : public CPosDialog {
public:
    explicit TitledDlg(QWidget* parent = nullptr) : CPosDialog(4201, parent)
    {
        setWindowTitle(QStringLiteral("修改账户代码、名称和期初数..."));
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLineEdit(this));
        resize(120, 60);
    }
};

TEST(DialogFit, ADialogIsWideEnoughForItsTitleAndWhollyOnTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget main;
    main.setGeometry(screen.right() - 300, screen.bottom() - 200, 400, 300);
    main.show();
    vo::ui::SetVoMainWindow(&main);
    CMemoryRectStore store;
    SetDialogRectStore(&store);
    {
        TitledDlg dlg(&main);
        ShowActive(&dlg);
        EXPECT_GE(dlg.frameGeometry().width(), vo::ui::TitleFrameWidth(&dlg) - 16);
        EXPECT_GT(dlg.width(), 120);
        EXPECT_TRUE(screen.contains(dlg.frameGeometry()))
            << dlg.frameGeometry().x() << "," << dlg.frameGeometry().y() << " " << dlg.frameGeometry().width();
        dlg.reject();
    }
    // A stored place the wider dialog would run off the screen from is pulled back.
    store.PutRect(4201, QRect(screen.right() - 130, screen.top() + 10, 120, 60));
    {
        TitledDlg dlg(&main);
        ShowActive(&dlg);
        EXPECT_TRUE(screen.contains(dlg.frameGeometry()));
    }
    SetDialogRectStore(nullptr);
    vo::ui::SetVoMainWindow(nullptr);
}

// Two fields and OK: Enter moves from the first to the second, and from the
// last field it presses OK at once.
class TwoFieldDlg : public CVoDlg {
public:
    TwoFieldDlg() : CVoDlg(4202)
    {
        auto* layout = new QVBoxLayout(this);
        first = new QLineEdit(this);
        second = new QLineEdit(this);
        hidden = new QLineEdit(this);
        hidden->hide();
        ok = new QPushButton(QStringLiteral("&S.确认"), this);
        cancel = new QPushButton(QStringLiteral("&X.取消"), this);
        for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(second),
                           static_cast<QWidget*>(hidden), static_cast<QWidget*>(ok),
                           static_cast<QWidget*>(cancel)})
            layout->addWidget(w);
        BindOk(ok);
        BindCancel(cancel);
    }
    bool Validate() override
    {
        ++validations;
        return true;
    }
    QLineEdit* first;
    QLineEdit* second;
    QLineEdit* hidden;
    QPushButton* ok;
    QPushButton* cancel;
    int validations = 0;
};

TEST(DialogFit, EnterInTheLastFieldPressesOk)
{
    TwoFieldDlg dlg;
    ShowActive(&dlg);
    dlg.first->setFocus();
    PressKey(dlg.first, Qt::Key_Return);
    EXPECT_TRUE(dlg.second->hasFocus());
    EXPECT_EQ(dlg.validations, 0);
    PressKey(dlg.second, Qt::Key_Return);
    EXPECT_EQ(dlg.validations, 1) << "the hidden field is no stop";
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
}

// The confirm button may bear another number than OK's and a list, check
// boxes or buttons may follow the last field: Enter there still presses it.
class ConfirmDlg : public CVoDlg {
public:
    ConfirmDlg() : CVoDlg(4203)
    {
        auto* layout = new QGridLayout(this);
        first = new QLineEdit(this);
        last = new QComboBox(this);
        last->setEditable(true);
        layout->addWidget(first, 0, 0);
        layout->addWidget(last, 1, 0);
        layout->addWidget(new QPushButton(QStringLiteral("浏览..."), this), 1, 1);
        layout->addWidget(new QCheckBox(QStringLiteral("只读打开"), this), 2, 0);
        layout->addWidget(new QListWidget(this), 3, 0);
        auto* confirm = new QPushButton(QStringLiteral("&S.确认"), this);
        SetControlId(confirm, 1034);
        connect(confirm, &QPushButton::clicked, this, &CVoDlg::OnConfirmButton);
        layout->addWidget(confirm, 4, 0);
    }
    bool Validate() override
    {
        ++validations;
        return false;
    }
    QLineEdit* first;
    QComboBox* last;
    int validations = 0;
};

TEST(DialogFit, EnterInTheLastFieldPressesTheConfirmButtonWhateverFollows)
{
    ConfirmDlg dlg;
    ShowActive(&dlg);
    dlg.first->setFocus();
    PressKey(dlg.first, Qt::Key_Return);
    EXPECT_EQ(dlg.validations, 0);
    ASSERT_TRUE(dlg.last->hasFocus() || dlg.last->isAncestorOf(QApplication::focusWidget()));
    PressKey(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(dlg.validations, 1);
    EXPECT_TRUE(dlg.isVisible()) << "refused";
    dlg.reject();
}

// Window managers draw titles larger than the program's font: the room kept
// is that of a bold title of 11 points at least.
TEST(DialogFit, TheTitleRoomAllowsForTheWindowManagersFont)
{
    TitledDlg dlg;
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    font.setPointSizeF(std::max(font.pointSizeF(), 11.0));
    EXPECT_GT(vo::ui::TitleFrameWidth(&dlg), QFontMetrics(font).horizontalAdvance(dlg.windowTitle()) + 64);
}

// A dialog is kept wholly over its parent window, also once widened for its
// title, and a dialog larger than its parent is centred over it.
TEST(DialogFit, ADialogOpensWholeOverItsParent)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget main;
    main.setGeometry(screen.left() + 40, screen.top() + 40, 600, 400);
    main.show();
    QApplication::processEvents();
    {
        TitledDlg dlg(&main);
        dlg.move(main.frameGeometry().bottomRight() - QPoint(60, 40));
        ShowActive(&dlg);
        EXPECT_TRUE(main.frameGeometry().contains(dlg.frameGeometry()))
            << dlg.frameGeometry().x() << "," << dlg.frameGeometry().y();
        dlg.reject();
    }
    {
        TitledDlg dlg(&main);
        dlg.resize(660, 450);
        ShowActive(&dlg);
        EXPECT_LE(std::abs(dlg.frameGeometry().center().x() - main.frameGeometry().center().x()), 2);
        EXPECT_TRUE(screen.contains(dlg.frameGeometry()));
        dlg.reject();
    }
}

} // namespace
