/*
 * Runs the box that shows a list window and a tab for each module, and the dialog that renames a
 * tab. OnCreate fills the tab bar, the page stack and m_modules in step, so one index serves all
 * three. Changing the tab leads to SelectModule, which leaves only the chosen list enabled and has
 * UpdateSettingsMenu put that module's menu into the main menu bar. The modules belong to the
 * application and point back to their list windows, so the destructor has to clear those pointers.
 */
#include "shell/widgets/votemplatebox.h"

#include "admin/rootapp.h"
#include "platform/fw/widgets/application.h"
#include "platform/fw/widgets/mainframe.h"
#include "shell/widgets/votemplatelist.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

CModuleNameDlg::CModuleNameDlg(const QString& name, QWidget* parent)
    : CVoDlg(818, parent, 128), m_strName(name)
{
    setWindowTitle(QStringLiteral("修改软件模块名称"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("软件模块名称："), this));
    m_pEdit = new QLineEdit(name, this);
    SetControlId(m_pEdit, kNameEdit);
    row->addWidget(m_pEdit);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("&S.确认"), this);
    auto* cancel = new QPushButton(QStringLiteral("&X.取消"), this);
    BindOk(ok);
    BindCancel(cancel);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
}

// Takes the text as typed, an empty one too, since nothing here refuses it.
bool CModuleNameDlg::UpdateData(bool bSaveAndValidate)
{
    if (bSaveAndValidate)
        m_strName = m_pEdit->text();
    else
        m_pEdit->setText(m_strName);
    return true;
}

CVoTemplateBox::CVoTemplateBox(QWidget* parent) : CVoBar(parent)
{
    AddCommand(kCmdRenameTab, [this] { RenameActiveTab(); });
}

CVoTemplateBox::~CVoTemplateBox()
{
    // The list windows die with the box; the modules must not keep them.
    if (CRootApp* app = GetRootApp()) {
        for (const auto& module : app->Modules()) {
            // Only lists inside this box are cleared; a list the module has elsewhere is kept.
            if (module->m_pListWnd && m_pStack && m_pStack->isAncestorOf(module->m_pListWnd))
                module->m_pListWnd = nullptr;
        }
    }
}

bool CVoTemplateBox::OnCreate()
{
    CVoTemplateList::InstallFactory();
    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->setSpacing(0);
    m_pStack = new QStackedWidget(content);
    m_pTabs = new QTabBar(content);
    m_pTabs->setObjectName(QStringLiteral("TemplateBoxTabs"));
    m_pTabs->setShape(QTabBar::RoundedSouth);
    m_pTabs->setExpanding(false);
    m_pTabs->setFont(QApplication::font());
    layout->addWidget(m_pStack, 1);
    layout->addWidget(m_pTabs);
    setWidget(content);

    CRootApp* app = GetRootApp();
    if (app) {
        for (const auto& module : app->Modules()) {
            // Reset first, so the test below sees what this call made and not a list from an
            // earlier box.
            module->m_pListWnd = nullptr;
            if (!module->CreateListWindow(m_pStack))
                return false;
            QWidget* list = module->m_pListWnd;
            if (!list) {
                // A module without a list of its own shows an empty page.
                list = new QWidget(m_pStack);
                // The empty page counts as the module's list from here on, so switching and
                // clean-up treat it like the others.
                module->m_pListWnd = list;
            }
            m_pStack->addWidget(list);
            const int tab = m_pTabs->addTab(QString::fromStdString(module->m_sTabLabel));
            m_pTabs->setTabIcon(tab, QApplication::style()->standardIcon(QStyle::SP_DirIcon));
            // True only in the first pass, because the module is added afterwards: the first list
            // starts enabled, the rest disabled.
            list->setEnabled(m_modules.empty());
            m_modules.push_back(module.get());
        }
    }
    if (!m_modules.empty())
        m_pShownList = m_modules.front()->m_pListWnd;
    // Docked at a side, the box starts wide enough to show every module's tab.
    const QMargins margins = layout->contentsMargins();
    // A tab hint of 310 with margins of 3 on each side and a frame of 1 gives 318, so a width of
    // 250 grows to 318.
    const int tabsWidth = m_pTabs->sizeHint().width() + margins.left() + margins.right() +
                          2 * style()->pixelMetric(QStyle::PM_DockWidgetFrameWidth, nullptr, this);
    if (m_szVert.width() < tabsWidth)
        m_szVert.setWidth(tabsWidth);
    m_pTabs->updateGeometry(); // the hint asked before the box is shown is not kept
    // Connected only now, because adding the first tab makes it current and would have sent the
    // signal while the box was half built.
    connect(m_pTabs, &QTabBar::currentChanged, this, [this](int n) {
        if (n >= 0 && n != m_nSelected)
            SelectModule(n);
    });
    return true;
}

int CVoTemplateBox::GetSelectedTab() const
{
    return m_pTabs ? m_pTabs->currentIndex() : -1;
}

int CVoTemplateBox::GetTabCount() const
{
    return m_pTabs ? m_pTabs->count() : 0;
}

QString CVoTemplateBox::TabText(int n) const
{
    return m_pTabs ? m_pTabs->tabText(n) : QString();
}

// Null before OnCreate and when there are no modules, so callers must check.
CVoDataType* CVoTemplateBox::ActiveModule() const
{
    const int n = GetSelectedTab();
    return n >= 0 && n < static_cast<int>(m_modules.size()) ? m_modules[static_cast<std::size_t>(n)]
                                                            : nullptr;
}

void CVoTemplateBox::SelectModule(int n)
{
    if (n < 0 || n >= static_cast<int>(m_modules.size()))
        return;
    for (int i = 0; i < static_cast<int>(m_modules.size()); ++i) {
        if (i != n && m_modules[static_cast<std::size_t>(i)]->m_pListWnd)
            m_modules[static_cast<std::size_t>(i)]->m_pListWnd->setEnabled(false);
    }
    // Set before the tab bar changes: setCurrentIndex sends currentChanged, whose handler would
    // call SelectModule again if the old number still stood here.
    m_nSelected = n;
    m_pTabs->setCurrentIndex(n);
    m_pShownList = m_modules[static_cast<std::size_t>(n)]->m_pListWnd;
    if (m_pShownList) {
        m_pStack->setCurrentWidget(m_pShownList);
        m_pShownList->setEnabled(true);
    }
    UpdateSettingsMenu();
}

// May be called at any time after a change of tab, menu or document window: the old menu goes out
// first, and a new one comes in only when no document window is active and the module has one.
void CVoTemplateBox::UpdateSettingsMenu()
{
    vo::fw::Application* app = vo::fw::Application::Instance();
    vo::fw::MainFrame* frame = app ? app->MainWindow() : nullptr;
    if (!frame)
        return;
    QMenuBar* bar = frame->menuBar();
    if (m_pSettingsAction) {
        // A rebuilt menu bar may have dropped the action already.
        if (bar->actions().contains(m_pSettingsAction))
            bar->removeAction(m_pSettingsAction);
        m_pSettingsAction = nullptr;
    }
    if (frame->HasActiveDocumentWindow())
        return;
    CVoDataType* module = ActiveModule();
    QMenu* menu = module ? module->GetSettingsMenu() : nullptr;
    if (!menu)
        return;
    menu->setTitle(QStringLiteral("设置(&S)"));
    const QList<QAction*> actions = bar->actions();
    // The old menu is gone by now, so position 1 is the entry after 文件: 文件, 系统管理 becomes 文件, 设置,
    // 系统管理. With fewer than two entries before is null, and insertAction appends.
    QAction* before = actions.size() > 1 ? actions.at(1) : nullptr;
    m_pSettingsAction = menu->menuAction();
    bar->insertAction(before, m_pSettingsAction);
}

// The label changes only when the dialog is accepted.
bool CVoTemplateBox::AskTabLabel(QString& label)
{
    CModuleNameDlg dlg(label);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    label = dlg.m_strName;
    return true;
}

void CVoTemplateBox::RenameActiveTab()
{
    CVoDataType* module = ActiveModule();
    if (!module)
        return;
    QString label = QString::fromStdString(module->m_sTabLabel);
    if (!AskTabLabel(label))
        return;
    // The module gets the new label before SaveTabLabel, which is given no text of its own.
    module->m_sTabLabel = label.toStdString();
    m_pTabs->setTabText(GetSelectedTab(), label);
    module->SaveTabLabel();
}

// Climbs from the page's parent to the nearest box, so a page needs no pointer to it. The box's
// active tab is renamed, not one looked up from the page; outside a box nothing happens.
void CVoTemplateBox::RenameTabOfPage(QWidget* page)
{
    for (QWidget* w = page ? page->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* box = qobject_cast<CVoTemplateBox*>(w)) {
            box->RenameActiveTab();
            return;
        }
    }
}

// Asks the application's main window, so it works without a box at hand and does nothing while
// there is no window.
void CVoTemplateBox::ToggleTemplateBox()
{
    if (vo::fw::Application* app = vo::fw::Application::Instance()) {
        if (vo::fw::MainFrame* frame = app->MainWindow())
            frame->ShowControlBar(kTemplateBoxBar, !frame->IsBarVisible(kTemplateBoxBar));
    }
}
