/*
 * Shows modal message boxes described by one integer of flags and translates Qt's answer into the
 * msg:: numbers. The short ShowMessageBox forwards to the long one, which fills in a missing
 * parent and title, builds the box and holds a MessageBoxPause while it runs. InstallMessageBoxes
 * hands the short form to the message layer, so code that knows nothing of widgets reaches the
 * same boxes.
 */
#include "platform/fw/widgets/messagebox.h"

#include "platform/fw/message.h"
#include "platform/fw/widgets/application.h"
#include "platform/fw/widgets/mainframe.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace vo::fw {
namespace {
const char kBusyIndicator[] = "voBusyIndicator";
} // namespace

void MarkBusyIndicator(QWidget* window)
{
    if (window)
        window->setProperty(kBusyIndicator, true);
}

MessageBoxPause::MessageBoxPause()
{
    // The arrow is pushed on top of the wait cursor instead of replacing it, so one restore brings
    // the wait cursor back. The flag keeps the destructor from popping a cursor that was not
    // pushed here.
    if (QGuiApplication::overrideCursor()) {
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
        m_cursorPushed = true;
    }
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        // Only windows visible now are recorded, so one that was already hidden is not shown
        // afterwards. With nested boxes, the outer pause alone brings back what it hid.
        if (window->isVisible() && window->property(kBusyIndicator).toBool()) {
            window->hide();
            m_hidden.emplace_back(window);
        }
    }
}

MessageBoxPause::~MessageBoxPause()
{
    // A busy window may be destroyed while the box is up; its QPointer is then null and it is
    // skipped.
    for (const QPointer<QWidget>& window : m_hidden) {
        if (window)
            window->show();
    }
    if (m_cursorPushed)
        QGuiApplication::restoreOverrideCursor();
}

int ShowMessageBox(const QString& text, int flags)
{
    return ShowMessageBox(nullptr, QString(), text, flags);
}

int ShowMessageBox(QWidget* parent, const QString& caption, const QString& text, int flags)
{
    Application* app = Application::Instance();
    // The caller's window comes first, then the active modal one, then the main window; without an
    // application object the box may have no parent.
    if (!parent)
        parent = QApplication::activeModalWidget();
    if (!parent && app)
        parent = app->MainWindow();
    QString title = caption;
    if (title.isEmpty() && app)
        title = app->Title();
    if (title.isEmpty())
        title = QApplication::applicationDisplayName();

    QMessageBox box(parent);
    box.setWindowTitle(title);
    box.setText(text);
    // A box never narrower than its title (with room for the title bar's buttons).
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(box.fontMetrics().horizontalAdvance(title) + 120, 0, QSizePolicy::Minimum,
                                      QSizePolicy::Minimum),
                      grid->rowCount(), 0, 1, grid->columnCount());
    // The icon sits in bits 4 to 7 and the button set in bits 0 to 3, so flags of 0x24 are read as
    // 0x20 here and 0x04 below. An unknown icon value shows none.
    switch (flags & 0xF0) {
    case msg::IconError:
        box.setIcon(QMessageBox::Critical);
        break;
    case msg::IconQuestion:
        box.setIcon(QMessageBox::Question);
        break;
    case msg::IconWarning:
        box.setIcon(QMessageBox::Warning);
        break;
    case msg::IconInformation:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    switch (flags & 0x0F) {
    case msg::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case msg::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case msg::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    // An unknown button set still gets OK, so the box can be answered.
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    // Enter answers with the first button, or with the second when the
    // caller asks so (a question whose yes cannot be undone).
    if (flags & msg::DefaultSecond)
        box.setDefaultButton(box.button(QMessageBox::No) ? QMessageBox::No : QMessageBox::Cancel);
    else
        box.setDefaultButton(box.button(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok);
    // Declared after the box and kept to the end of the function, so the cursor and busy windows
    // return only once the answer is in.
    const MessageBoxPause pause;
    switch (box.exec()) {
    case QMessageBox::Yes:
        return msg::IdYes;
    case QMessageBox::No:
        return msg::IdNo;
    case QMessageBox::Cancel:
        return msg::IdCancel;
    // Any result other than Yes, No or Cancel counts as OK.
    default:
        return msg::IdOk;
    }
}

void InstallMessageBoxes()
{
    // The lambda picks the two-argument overload, so these boxes take the default parent and
    // title.
    SetMessageBoxes([](const QString& text, int flags) { return ShowMessageBox(text, flags); });
}

} // namespace vo::fw
