/*
 * Runs the work of view commands under an error guard, reaches the main window's information box
 * and builds parts of the dialogs. The window helpers start from MainWindow and do nothing when
 * the application, the main window or the box is absent. The widgets made here belong to their Qt
 * parents, so callers must not delete the returned pointers.
 */
#include "ledger/books/widgets/bookviewkit.h"

#include "ledger/accounts/widgets/accountbrowserdlg.h"
#include "ledger/books/bookfilter.h"
#include "platform/fw/errorguard.h"
#include "platform/fw/message.h"
#include "platform/fw/widgets/application.h"
#include "platform/fw/widgets/mainframe.h"
#include "sheet/views/widgets/forthview.h"
#include "ui/widgets/vodlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace bookview {

namespace {

vo::fw::MainFrame* MainWindow()
{
    vo::fw::Application* app = vo::fw::Application::Instance();
    return app ? app->MainWindow() : nullptr;
}

} // namespace

bool Guarded(const std::function<void()>& work)
{
    bool refused = false;
    // The refusal is caught inside the guard, so it is shown once, in the engine's own words. To
    // the guard the work then seems to have ended normally, so refused has to carry the outcome:
    // ran true with refused true gives false.
    const bool ran = vo::fw::RunReportingFailure([&] {
        try {
            work();
        } catch (const CBookFilterError& e) {
            // The engine's refusal is the message itself.
            vo::fw::ShowMessage(QString::fromUtf8(e.what()), vo::fw::msg::Ok | vo::fw::msg::IconError);
            refused = true;
        }
    });
    return ran && !refused;
}

void ClearChoiceList()
{
    vo::fw::MainFrame* main = MainWindow();
    if (QWidget* box = main ? main->Bar(CForthView::kInfoBox) : nullptr) {
        if (auto* list = box->findChild<QListWidget*>())
            list->clear();
    }
}

void HideInfoBox()
{
    if (vo::fw::MainFrame* main = MainWindow())
        main->ShowControlBar(CForthView::kInfoBox, false);
}

QGroupBox* ButtonRow(QWidget* parent, const QString& title,
                     std::initializer_list<std::pair<int, const char*>> buttons, bool radios)
{
    auto* box = new QGroupBox(title, parent);
    auto* row = new QHBoxLayout(box);
    // A QButtonGroup is exclusive by default and here belongs to the box, so the rows of one
    // dialog do not uncheck each other. Check boxes get no group and stay independent.
    auto* exclusive = radios ? new QButtonGroup(box) : nullptr;
    for (const auto& [id, text] : buttons) {
        QAbstractButton* button = nullptr;
        if (radios)
            button = new QRadioButton(QString::fromUtf8(text), box);
        else
            button = new QCheckBox(QString::fromUtf8(text), box);
        CVoDlg::SetControlId(button, id);
        if (exclusive)
            exclusive->addButton(button);
        row->addWidget(button);
    }
    return box;
}

QPushButton* OpenCloseRow(CVoDlg& dlg, QBoxLayout& layout, const QString& open, const QString& close)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* pOpen = new QPushButton(open, &dlg);
    auto* pClose = new QPushButton(close, &dlg);
    pOpen->setDefault(true);
    dlg.BindOk(pOpen);
    dlg.BindCancel(pClose);
    row->addWidget(pOpen);
    row->addWidget(pClose);
    layout.addLayout(row);
    return pOpen;
}

bool BrowseAccount(QWidget* parent, int ledger, vo::db::Database& db, std::string& account)
{
    // The browser works on a copy of the code, so account is unchanged when the user cancels.
    QString code = QString::fromStdString(account);
    if (!CAccountBrowserDlg::PickAccount(ledger, db, CAccountBrowserDlg::PickAny, code, parent))
        return false;
    account = code.toStdString();
    return true;
}

} // namespace bookview
