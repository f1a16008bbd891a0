/*
 * Builds the program's main window, keeps its menus, title and background current, and carries the
 * template box's place from one run to the next through the settings database. CreateMainFrame
 * constructs the frame and lets OnCreate make the bars and boxes; only then is the window handed
 * over and its menu and title filled in. RestoreFrameState later applies the stored place, and
 * closeEvent writes it back. The free functions reach the current frame through g_mainFrame and
 * also answer when there is none. Menus, keys and tool bar come from the shared resource table,
 * which InstallResources fills only where it is empty.
 */
#include "shell/widgets/vomainfrm.h"

#include "admin/paramtable.h"
#include "admin/rootapp.h"
#include "admin/yearfile.h"
#include "platform/fw/document.h"
#include "platform/fw/resources.h"
#include "platform/fw/widgets/application.h"
#include "platform/fw/widgets/childframe.h"
#include "platform/fw/widgets/menus.h"
#include "shell/widgets/admincommands.h"
#include "shell/widgets/outbox.h"
#include "shell/widgets/votemplatebox.h"
#include "ui/widgets/uienv.h"
#include "ui/widgets/vodlg.h"
#include "ui/widgets/vodockbar.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QPainter>
#include <QStatusBar>
#include <QToolBar>

#include <cstdio>

namespace {
constexpr unsigned kBarStyle = 0x50002800; // WS_CHILD, WS_VISIBLE, CBRS_TOP
constexpr int kFrameMenu = 303;
constexpr int kMainResource = 128;
constexpr int kCmdExit = 57665;

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

// Set by the constructor and cleared by the destructor; it does not own the frame.
CVoMainFrm* g_mainFrame = nullptr;
} // namespace

// The old picture is dropped before the file is read, so a failed load leaves none and the area
// goes back to its dark palette brush. Without an area only m_picture changes.
bool CMdiClient::LoadPicture(const QString& path)
{
    // Painting is held back until the new brush is set. An early return before updates are enabled
    // again would leave the area frozen.
    if (m_area)
        m_area->setUpdatesEnabled(false);
    m_picture = std::make_unique<CDib>();
    bool ok = m_picture->ReadFile(path);
    QSize size;
    // A file that reads well can still give a null pixmap, which counts as a failure too.
    const QPixmap pixmap = ok ? m_picture->CreateDDB(size) : QPixmap();
    ok = ok && !pixmap.isNull();
    if (!ok)
        m_picture.reset();
    if (m_area) {
        // A texture brush tiles from the area's top-left corner.
        m_area->setBackground(ok ? QBrush(pixmap) : QBrush(m_area->palette().brush(QPalette::Dark)));
        m_area->setUpdatesEnabled(true);
        m_area->viewport()->update();
    }
    return ok;
}

// The area is attached here because OnCreate already loads the background picture into it. The bar
// and box pointers stay null until OnCreate has run.
CVoMainFrm::CVoMainFrm() : vo::fw::MainFrame(kMainResource)
{
    g_mainFrame = this;
    setObjectName(QStringLiteral("VoMainFrm"));
    m_client.Attach(MdiArea());
    AddCommand(kCmdBackground, [this] { ChooseBackground(); });
    // Command 1 is passed on to the application as kCmdOpen, so both numbers get the same
    // handling.
    AddCommand(1, [] {
        if (vo::fw::Application* app = vo::fw::Application::Instance())
            app->ExecuteCommand(kCmdOpen);
    });
    // Closing goes through closeEvent, so this way out saves the frame state too.
    AddCommand(kCmdExit, [this] { close(); });
    // There is no help file on this platform: the help topics and F1 are left
    // out of the menus and keys rather than offered and idle.
}

CVoMainFrm::~CVoMainFrm()
{
    // A frame made later may have taken the pointer over, and then it must stay.
    if (g_mainFrame == this)
        g_mainFrame = nullptr;
}

// Each table is tested by itself, so a program that set only its own menu still gets the keys and
// the tool bar from here. Must run before CreateToolBar, which reads its buttons from the table.
void CVoMainFrm::InstallResources()
{
    using vo::fw::MenuItem;
    vo::fw::ResourceTable& res = vo::fw::ResourceTable::Instance();
    auto missing = [](const auto* table) { return !table || table->empty(); };
    // The bars' items stand in the main menu and in the frame's context menu.
    auto withBars = [](std::vector<MenuItem> items, std::size_t at) {
        const MenuItem bars[] = {MenuItem::Command(kToolBar, QStringLiteral("工具栏(&T)")),
                                 MenuItem::Command(kStatusBar, QStringLiteral("状态栏(&S)")),
                                 MenuItem::Command(kTemplateBox, QStringLiteral("模板框(&G)\tAlt+2")),
                                 MenuItem::Command(kOutBox, QStringLiteral("信息框(&I)\tAlt+3"))};
        // The bars go in before position at: 0 puts them ahead of the separator in 查看, 1 puts them
        // after 43100 in the context menu.
        items.insert(items.begin() + static_cast<std::ptrdiff_t>(at), std::begin(bars), std::end(bars));
        return items;
    };
    if (missing(res.Menu(kMainResource))) {
        // Four popups: the selected module's settings menu goes in at position 1.
        res.SetMenu(kMainResource,
                    {MenuItem::Popup(
                         QStringLiteral("文件(&F)"),
                         {MenuItem::Command(57600, QStringLiteral("新建(&N)\tCtrl+N")),
                          MenuItem::Command(57601, QStringLiteral("打开(&O)...\tCtrl+O")),
                          MenuItem::Separator(), MenuItem::Command(57606, QStringLiteral("打印设置(&R)...")),
                          MenuItem::Separator(), MenuItem::Command(kCmdExit, QStringLiteral("退出(&X)"))}),
                     MenuItem::Popup(QStringLiteral("系统管理(&Y)"), CAdminCommands::MenuItems()),
                     MenuItem::Popup(
                         QStringLiteral("查看(&V)"),
                         withBars({MenuItem::Separator(),
                                   MenuItem::Command(kCmdBackground, QStringLiteral("改变框架背景图案..."))},
                                  0)),
                     MenuItem::Popup(QStringLiteral("帮助(&H)"),
                                     {MenuItem::Command(57664, QStringLiteral("关于本软件(&A)..."))})});
    }
    if (missing(res.Accelerators(kMainResource))) {
        res.SetAccelerators(kMainResource, {{QKeySequence(Qt::ALT | Qt::Key_1), 43100},
                                            {QKeySequence(Qt::ALT | Qt::Key_2), kTemplateBox},
                                            {QKeySequence(Qt::ALT | Qt::Key_3), kOutBox},
                                            {QKeySequence(Qt::Key_F12), 43002},
                                            {QKeySequence(Qt::CTRL | Qt::Key_N), 57600},
                                            {QKeySequence(Qt::CTRL | Qt::Key_O), 57601}});
    }
    if (missing(res.Menu(kFrameMenu))) {
        res.SetMenu(kFrameMenu,
                    {MenuItem::Popup(
                        QStringLiteral("查看"),
                        withBars({MenuItem::Command(43100, QStringLiteral("操作环境注册...\tAlt+1")),
                                  MenuItem::Separator(),
                                  MenuItem::Command(43002, QStringLiteral("计算器(D)...\tF12")),
                                  MenuItem::Command(kCmdBackground, QStringLiteral("改变框架背景图案..."))},
                                 1))});
    }
    if (missing(res.ToolBar(kMainResource))) {
        res.SetToolBar(kMainResource, {{57600, QStringLiteral("新建"), {}},
                                       {57601, QStringLiteral("打开"), {}},
                                       {0, {}, {}},
                                       {57607, QStringLiteral("打印"), {}},
                                       {0, {}, {}},
                                       {kTemplateBox, QStringLiteral("模板框"), {}},
                                       {43002, QStringLiteral("计算器"), {}}});
    }
}

CVoMainFrm* GetVoMainFrm()
{
    return g_mainFrame;
}

// Null also while the frame exists but has no template box yet.
CVoDataType* MainFrameActiveModule()
{
    return g_mainFrame && g_mainFrame->TemplateBox() ? g_mainFrame->TemplateBox()->ActiveModule() : nullptr;
}

bool IsMainTemplateBoxVisible()
{
    return g_mainFrame && g_mainFrame->IsBarVisible(CVoMainFrm::kTemplateBox);
}

void UpdateTemplateBoxItem(vo::fw::CommandState& state)
{
    state.Enable(true);
    state.SetCheck(IsMainTemplateBoxVisible() ? 1 : 0);
}

void ShowMainTemplateBox(bool show)
{
    if (g_mainFrame)
        g_mainFrame->ShowControlBar(CVoMainFrm::kTemplateBox, show);
}

// When OnCreate fails, the unique pointer deletes the half-built frame, whose destructor clears
// g_mainFrame again.
CVoMainFrm* CVoMainFrm::CreateMainFrame()
{
    auto frame = std::make_unique<CVoMainFrm>();
    if (!frame->OnCreate())
        return nullptr;
    // Taken before the move below, which leaves frame empty.
    CVoMainFrm* made = frame.get();
    // With an application, the window is handed to it; without one, the window deletes itself when
    // it closes.
    if (vo::fw::Application* app = vo::fw::Application::Instance())
        app->SetMainWindow(std::move(frame));
    else
        frame.release()->setAttribute(Qt::WA_DeleteOnClose);
    vo::ui::SetVoMainWindow(made);
    // Only after SetMainWindow: UpdateSettingsMenu finds the frame through the application and
    // would return without adding the 设置 menu if it ran earlier.
    made->RebuildMenu();
    made->OnUpdateFrameTitle();
    return made;
}

void CVoMainFrm::EnableDocking(unsigned dockStyle)
{
    CVoDockBar::Install(this, dockStyle);
}

void CVoMainFrm::MakeCaptionIcons()
{
    // Three 13 x 13 pictures: hide, toggle while docked on a side, toggle while docked at the top or bottom.
    auto make = [](int kind) {
        QPixmap pixmap(13, 13);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setPen(QPen(Qt::black, 1.5));
        // Kind 0 is a cross, 1 an arrow to the left and 2 an arrow upwards; the position in the
        // list equals the kind.
        if (kind == 0) {
            p.drawLine(3, 3, 9, 9);
            p.drawLine(9, 3, 3, 9);
        } else if (kind == 1) {
            p.drawLine(3, 6, 9, 6);
            p.drawLine(3, 6, 6, 3);
            p.drawLine(3, 6, 6, 9);
        } else {
            p.drawLine(6, 3, 6, 9);
            p.drawLine(6, 3, 3, 6);
            p.drawLine(6, 3, 9, 6);
        }
        return QIcon(pixmap);
    };
    m_captionIcons = {make(0), make(1), make(2)};
}

bool CVoMainFrm::CreateStatusBar()
{
    m_pStatusBar = new QStatusBar(this);
    m_pStatusBar->setObjectName(QStringLiteral("MainStatusBar"));
    setStatusBar(m_pStatusBar);
    auto* caps = new QLabel(QStringLiteral("大写"), m_pStatusBar);
    auto* num = new QLabel(QStringLiteral("数字"), m_pStatusBar);
    // The lock states cannot be read on every platform here; the indicators stay greyed.
    caps->setEnabled(false);
    num->setEnabled(false);
    m_pOperatorPane = new QLabel(m_pStatusBar);
    // A label hint of 30 pixels gives a minimum of 150, so the pane keeps its room while its text
    // is short or empty.
    m_pOperatorPane->setMinimumWidth(5 * num->sizeHint().width());
    // Permanent widgets line up from left to right in the order they are added.
    m_pStatusBar->addPermanentWidget(m_pOperatorPane);
    m_pStatusBar->addPermanentWidget(caps);
    m_pStatusBar->addPermanentWidget(num);
    AddBar(kStatusBar, m_pStatusBar);
    return true;
}

bool CVoMainFrm::CreateToolBar()
{
    m_pToolBar = new QToolBar(QStringLiteral("工具栏"), this);
    m_pToolBar->setObjectName(QStringLiteral("MainToolBar"));
    // Without a description the tool bar is still made, but stays empty.
    if (const auto* buttons = vo::fw::ResourceTable::Instance().ToolBar(kMainResource))
        vo::fw::FillToolBar(m_pToolBar, *buttons);
    addToolBar(Qt::TopToolBarArea, m_pToolBar);
    AddBar(kToolBar, m_pToolBar);
    return true;
}

// The order matters: the resources feed the tool bar, docking is enabled before the boxes dock,
// and the icons are drawn before the boxes are given the list. Only a bar or box makes the result
// false; a picture that is missing or cannot be loaded does not stop the window.
bool CVoMainFrm::OnCreate()
{
    InstallResources();
    if (!CreateStatusBar() || !CreateToolBar())
        return false;
    EnableDocking(CVoDockBar::CBRS_ALIGN_ANY);
    MakeCaptionIcons();

    m_pTemplateBox = new CVoTemplateBox(this);
    m_pTemplateBox->SetImageList(&m_captionIcons);
    if (!m_pTemplateBox->Create(this, kTemplateBox, QStringLiteral("文档模板目录"), QSize(250, 200),
                                kBarStyle | CVoBar::CBRS_ALIGN_ANY))
        return false;
    AddBar(kTemplateBox, m_pTemplateBox);
    // The starting place; RestoreFrameState moves the box when another one is stored.
    m_pTemplateBox->DockOn(CVoBar::kDockLeft);

    m_pOutBox = new COutBox(this);
    m_pOutBox->SetImageList(&m_captionIcons);
    if (!m_pOutBox->Create(this, kOutBox, QStringLiteral("信息框"), QSize(150, 100),
                           kBarStyle | CVoBar::CBRS_ALIGN_ANY))
        return false;
    AddBar(kOutBox, m_pOutBox);
    m_pOutBox->DockOn(CVoBar::kDockBottom);
    m_pOutBox->hide();

    const QString picture = BackgroundFile();
    if (!picture.isEmpty())
        m_client.LoadPicture(picture);
    return true;
}

// The first existing file wins, judged by its presence alone; whether it can be read shows only in
// LoadPicture. An unknown folder is skipped, an unknown program name gives an empty path.
QString CVoMainFrm::BackgroundFile()
{
    const QString base = CVoDlg::ProgramBaseName();
    if (base.isEmpty())
        return {};
    const QString name = base + QStringLiteral("_MainFrm.bmp");
    for (const QString& folder : {CVoDlg::UserPictureFolder(), CVoDlg::ProgramFolder()}) {
        if (folder.isEmpty())
            continue;
        const QString path = QDir(folder).filePath(name);
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

// Names the user's folder even when the picture shown comes from the program's folder. When the
// result is empty, ChooseBackground does nothing.
QString CVoMainFrm::OwnBackgroundFile()
{
    const QString base = CVoDlg::ProgramBaseName();
    const QString folder = CVoDlg::UserPictureFolder();
    if (base.isEmpty() || folder.isEmpty())
        return {};
    return QDir(folder).filePath(base + QStringLiteral("_MainFrm.bmp"));
}

// The dialog opens at target. Being virtual, the question can be answered by a derived class
// without a dialog.
QString CVoMainFrm::AskBackgroundFile(const QString& target)
{
    QFileDialog dialog(this, QStringLiteral("选择框架背景图案"), target, QStringLiteral("位图文件(*.bmp)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("bmp"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&S.选定"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

void CVoMainFrm::ChooseBackground()
{
    const QString target = OwnBackgroundFile();
    if (target.isEmpty())
        return;
    const QString chosen = AskBackgroundFile(target);
    if (chosen.isEmpty())
        return;
    // Choosing the file already at the target needs no copy. Case is ignored, so two spellings
    // that differ only in case count as the same file.
    if (QFileInfo(chosen).absoluteFilePath().compare(QFileInfo(target).absoluteFilePath(),
                                                     Qt::CaseInsensitive) == 0)
        return;
    // The user's picture folder may not exist before the first choice.
    QDir().mkpath(QFileInfo(target).absolutePath());
    // Copied beside and renamed over, so a failed copy leaves the old picture whole.
    const QString temp = target + QStringLiteral(".new");
    // QFile::copy does not overwrite, so a leftover from an earlier attempt would make it fail.
    QFile::remove(temp);
    bool copied = QFile::copy(chosen, temp);
    if (copied) {
        // QFile::rename does not replace an existing file either, so the old picture has to go
        // first.
        QFile::remove(target);
        copied = QFile::rename(temp, target);
    }
    if (!copied) {
        QFile::remove(temp);
        vo::ui::VoMessageBox(this, QStringLiteral("拷贝文件失败！"), vo::ui::MsgIcon::Error);
        return;
    }
    m_client.LoadPicture(target);
}

// A floating box gives its floating size; a docked one gives its width from m_szVert and its
// height from m_szHorz. With m_szVert 260 x 200 and m_szHorz 250 x 180, the text is "260 180"
// followed by the dock number.
QString CVoMainFrm::BoxStateText() const
{
    if (!m_pTemplateBox)
        return {};
    const int dock = m_pTemplateBox->DockBarNumber();
    int width = 0;
    int height = 0;
    if (m_pTemplateBox->IsFloating()) {
        width = m_pTemplateBox->m_szFloat.width();
        height = m_pTemplateBox->m_szFloat.height();
    } else {
        width = m_pTemplateBox->m_szVert.width();
        height = m_pTemplateBox->m_szHorz.height();
    }
    return QStringLiteral("%1 %2 %3").arg(width).arg(height).arg(dock);
}

// Each row is deleted and then inserted anew, so the new value replaces the old one. Without a
// settings database or a template box both rows are left alone, but the list styles are still
// saved.
void CVoMainFrm::SaveFrameState()
{
    vo::db::Database* settings = GetSettingsDatabase();
    if (settings && m_pTemplateBox) {
        CParamTable table(settings);
        table.DeleteRow(kStateKey, kBoxStateRow);
        CParamRow box;
        box.Set(kStateKey, kBoxStateRow, "", BoxStateText().toStdString());
        table.InsertRow(box);
        // Without a tab the index is -1; it is stored as 0.
        int tab = m_pTemplateBox->GetSelectedTab();
        if (tab < 0 || tab >= m_pTemplateBox->GetTabCount())
            tab = 0;
        table.DeleteRow(kStateKey, kTabStateRow);
        CParamRow row;
        row.Set(kStateKey, kTabStateRow, "初始模块标签索引", std::to_string(tab));
        table.InsertRow(row);
    }
    if (CRootApp* app = GetRootApp())
        app->SaveModuleListStyles();
}

CVoMainFrm::BoxPlace CVoMainFrm::TemplateBoxPlace(const std::string& stored, QSize client)
{
    // Numbers the text lacks keep their defaults.
    BoxPlace place;
    int width = kDefaultBoxSize.width();
    int height = kDefaultBoxSize.height();
    int dock = CVoBar::kDockLeft;
    // Scanning stops at the first thing that is not a number: "300 200" sets the size and leaves
    // the dock at left, and an empty text changes nothing.
    std::sscanf(stored.c_str(), "%d%d%d", &width, &height, &dock);
    // A box narrower or lower than a sixth of the window, or wider or higher
    // than five sixths, would be lost or crowd the documents out.
    const auto inside = [](int value, int extent) { return value >= extent / 6 && value < extent * 5 / 6; };
    // One bad measure replaces both. In a client area of 1200 x 876 the width must be 200 to 999
    // and the height 146 to 729, so "180 300" becomes 250 x 150 although 300 alone would pass.
    place.size = inside(width, client.width()) && inside(height, client.height()) ? QSize(width, height)
                                                                                  : kDefaultBoxSize;
    place.dock = dock & 0xE81F;
    // Masking can leave a number that is no dock, such as 0; that falls back to left.
    if (place.dock < CVoBar::kDockTop || place.dock > CVoBar::kDockFloat)
        place.dock = CVoBar::kDockLeft;
    return place;
}

// The size already leaves out the window's title and border, and a hidden or absent menu bar takes
// nothing off. A size of 1200 x 900 with a menu 24 high gives 1200 x 876.
QSize CVoMainFrm::ClientAreaSize() const
{
    QSize client = size();
    if (const QWidget* menu = menuWidget(); menu && menu->isVisible())
        client.rheight() -= menu->height();
    return client;
}

void CVoMainFrm::RestoreFrameState()
{
    vo::db::Database* settings = GetSettingsDatabase();
    if (!settings || !m_pTemplateBox)
        return;
    CParamTable table(settings);
    CParamRow row;
    // A result of 0 or less keeps the place given in OnCreate.
    if (table.ReadRow(kStateKey, kBoxStateRow, row) <= 0)
        return;
    const BoxPlace place = TemplateBoxPlace(row.CsVal, ClientAreaSize());
    // The one stored size serves all three states and is set before DockOn moves the box. The
    // selected tab is not restored here.
    m_pTemplateBox->m_szFloat = place.size;
    m_pTemplateBox->m_szHorz = place.size;
    m_pTemplateBox->m_szVert = place.size;
    m_pTemplateBox->DockOn(place.dock);
}

// The range 0x20000 to 0x2FFFF lies between the two pop-up ranges: 0x10080 gives 8, but 0x20080
// gives 11.
int CVoMainFrm::HelpCommandFor(unsigned context)
{
    const bool popup =
        (context >= 0x10000 && context <= 0x1FFFF) || (context >= 0x30000 && context <= 0x5FFFF);
    return popup ? 8 : 11;
}

QString CVoMainFrm::OperatorPaneText() const
{
    return m_pOperatorPane ? m_pOperatorPane->text() : QString();
}

// The title grows in parts: product and edition, then unit and path while a year file is open,
// then the active document. It is a snapshot, so a change to one of these shows only after another
// call.
void CVoMainFrm::OnUpdateFrameTitle()
{
    CRootApp* app = GetRootApp();
    QString title;
    QString op = QStringLiteral("操作：");
    if (app) {
        // Both texts go in with one call, so a percent sign in the product title is not taken for
        // a place marker.
        title = QStringLiteral("%1(%2)：").arg(Q(app->m_sProductTitle), Q(app->m_sEdition));
        CYearFile& year = app->YearFile();
        if (year.IsOpen())
            title +=
                Q(year.GetUnitName()) + QStringLiteral("(") + Q(year.GetFilePath()) + QStringLiteral(")");
        op += Q(year.GetOperatorNo()) + QStringLiteral(",") + Q(year.GetOperatorName());
    } else if (vo::fw::Application* fw = vo::fw::Application::Instance()) {
        title = fw->Title();
    } else {
        op += QStringLiteral(",");
    }
    if (vo::fw::ChildFrame* active = ActiveChild()) {
        if (vo::fw::Document* document = active->ActiveDocument())
            title += QStringLiteral(" - ") + document->Title();
    }
    setWindowTitle(title);
    if (m_pOperatorPane)
        m_pOperatorPane->setText(op);
}

// The base class comes first: the menu description has no 设置 popup, so the template box has to add
// it to the finished bar.
void CVoMainFrm::RebuildMenu()
{
    vo::fw::MainFrame::RebuildMenu();
    if (m_pTemplateBox)
        m_pTemplateBox->UpdateSettingsMenu();
}

// Saved before the base class acts on the close, while the template box still holds its size and
// tab.
void CVoMainFrm::closeEvent(QCloseEvent* event)
{
    SaveFrameState();
    vo::fw::MainFrame::closeEvent(event);
}

void CVoMainFrm::contextMenuEvent(QContextMenuEvent* event)
{
    // In screen coordinates, to match globalPos. A click on the title or border falls outside and
    // is left to the base class.
    const QRect client(mapToGlobal(QPoint(0, 0)), size());
    if (!client.contains(event->globalPos())) {
        vo::fw::MainFrame::contextMenuEvent(event);
        return;
    }
    const vo::fw::MenuDescription* menu = vo::fw::ResourceTable::Instance().Menu(kFrameMenu);
    if (!menu || menu->empty() || menu->front().kind != vo::fw::MenuItem::Kind::Popup)
        return;
    // Built afresh for each click and deleted on return.
    std::unique_ptr<QMenu> popup(vo::fw::MakePopup(menu->front(), this));
    vo::fw::PopupMenu(popup.get(), event->globalPos(), nullptr);
    event->accept();
}
