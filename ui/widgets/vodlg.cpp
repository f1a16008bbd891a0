/*
 * Runs the common life of a dialog: set-up at first show, data exchange on OK, Enter as a
 * field-to-field key, a context menu, and a background picture with matching label colours. The
 * first setVisible(true) calls OnInitDialog, which loads the icon and the picture. Buttons, Escape
 * and Enter in the last field end in the virtual OnOK or OnCancel, and these alone call the
 * QDialog versions that close the window. Each change of picture or size leads to
 * ApplyControlColours, which paints the background off-screen and samples it under the labels.
 */
#include "ui/widgets/vodlg.h"

#include "ui/commands.h"
#include "ui/widgets/dialogfit.h"
#include "ui/widgets/listcommands.h"
#include "ui/widgets/uienv.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QTextEdit>

#include <filesystem>

namespace {

const char kControlIdProperty[] = "voControlId";

struct PictureLocations {
    bool set = false;
    QString baseName;
    QString programFolder;
    QString userFolder;
};

// One set of places serves all dialogs of the program. It is created at first use, so callers need
// not care about the order of static initialisation.
PictureLocations& Locations()
{
    static PictureLocations locations;
    return locations;
}

QIcon LoadIcon(unsigned nIcon)
{
    // Only the low 16 bits of the number count: 0x10080 looks for 128.png. A missing file gives a
    // null icon, which OnInitDialog takes as leaving the window icon alone.
    const QString name = QStringLiteral(":/icons/%1.png").arg(nIcon & 0xFFFF);
    return QFileInfo::exists(name) ? QIcon(name) : QIcon();
}

// A label stays transparent over a picture unless it is numbered, sunken,
// aligned right or centre, or shows a picture: those get the colour found
// under them, so their text stays readable and their frames keep their face.
bool IsTransparentLabel(const QLabel* pLabel)
{
    if (CVoDlg::GetControlId(pLabel) != CVoDlg::kNoControlId)
        return false;
    if (pLabel->frameShape() != QFrame::NoFrame && pLabel->frameShadow() == QFrame::Sunken)
        return false;
    if (pLabel->alignment() & (Qt::AlignRight | Qt::AlignHCenter))
        return false;
    return pLabel->pixmap().isNull();
}

// Copies beside the target first and then renames, so a copy that fails half way leaves the old
// picture whole. The sibling lies in the target's folder because a rename cannot cross file
// systems.
bool ReplaceFile(const QString& source, const QString& target)
{
    const QString sibling = target + QStringLiteral(".new");
    // QFile::copy refuses to overwrite, so a leftover sibling would block the copy.
    QFile::remove(sibling);
    if (!QFile::copy(source, sibling))
        return false;
    std::error_code ec;
    // Unlike QFile::rename, this replaces an existing target. The error code form reports failure
    // without throwing.
    std::filesystem::rename(QFile::encodeName(sibling).toStdString(), QFile::encodeName(target).toStdString(),
                            ec);
    if (ec) {
        QFile::remove(sibling);
        return false;
    }
    return true;
}

// A field the user types or chooses a value in; buttons, check boxes and
// lists are none.
bool IsEntryField(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) != nullptr || qobject_cast<const QComboBox*>(w) != nullptr ||
           qobject_cast<const QAbstractSpinBox*>(w) != nullptr || qobject_cast<const QPlainTextEdit*>(w) != nullptr ||
           qobject_cast<const QTextEdit*>(w) != nullptr;
}

// Whether another field the user can reach by Tab comes after the one with
// the focus, up to the end of the dialog's tab order. The parts of the
// focused field (the edit box of a combo box) are the field itself.
bool FieldFollows(const QWidget* pDialog, QWidget* pFrom)
{
    // Climbs from an inner edit box to the outermost entry field around it, so that the field's
    // own parts can be skipped below.
    QWidget* pField = pFrom;
    while (pField->parentWidget() != nullptr && pField->parentWidget() != pDialog &&
           IsEntryField(pField->parentWidget()))
        pField = pField->parentWidget();
    // The focus chain is a ring through the dialog itself, so meeting the dialog means the end of
    // the tab order. With fields A and B followed by OK, A finds B and gives true; B passes OK,
    // meets the dialog and gives false.
    for (QWidget* w = pFrom->nextInFocusChain(); w != nullptr && w != pFrom && w != pDialog;
         w = w->nextInFocusChain()) {
        if (w == pField || pField->isAncestorOf(w))
            continue;
        // The window test leaves out fields that belong to another window opened from this dialog.
        if (w->window() == pDialog && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(pDialog) &&
            w->isEnabled() && IsEntryField(w))
            return true;
    }
    return false;
}

void StartDialogFitter()
{
    vo::ui::InstallDialogFitter();
}

} // namespace

// Every program with dialogs gets their titles, places and mnemonics seen to.
Q_COREAPP_STARTUP_FUNCTION(StartDialogFitter)

CVoDlg::CVoDlg(unsigned nTemplate, QWidget* pParent, unsigned nIcon)
    : QDialog(pParent), m_nTemplate(nTemplate), m_nIcon(nIcon)
{
    vo::ui::InstallDialogFitter();
}

CVoDlg::~CVoDlg() = default;

int CVoDlg::SetBackground(const QString& fileName, int nMode)
{
    // The mode is kept even when loading fails; the caller learns of the failure from the result.
    m_nPaintMode = nMode;
    const int nResult = m_background.LoadFile(fileName);
    // Must follow the load, because the labels take their colours from the new picture.
    ApplyControlColours();
    update();
    return nResult;
}

void CVoDlg::SetControlId(QWidget* pControl, int nId)
{
    pControl->setProperty(kControlIdProperty, nId);
}

int CVoDlg::GetControlId(const QWidget* pControl)
{
    const QVariant v = pControl->property(kControlIdProperty);
    return v.isValid() ? v.toInt() : kNoControlId;
}

QWidget* CVoDlg::GetDlgItem(int nId) const
{
    // The search covers nested children too. When two controls share a number the first one found
    // wins, and asking for kNoControlId yields some unnumbered child.
    const auto children = findChildren<QWidget*>();
    for (QWidget* w : children) {
        if (GetControlId(w) == nId)
            return w;
    }
    return nullptr;
}

void CVoDlg::BindOk(QAbstractButton* pButton)
{
    SetControlId(pButton, vo::ui::IDC_OK);
    connect(pButton, &QAbstractButton::clicked, this, &CVoDlg::OnConfirmButton);
}

void CVoDlg::BindCancel(QAbstractButton* pButton)
{
    SetControlId(pButton, vo::ui::IDC_CANCEL);
    connect(pButton, &QAbstractButton::clicked, this, &CVoDlg::reject);
}

QString CVoDlg::ProgramBaseName()
{
    if (Locations().set)
        return Locations().baseName;
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

QString CVoDlg::ProgramFolder()
{
    if (Locations().set)
        return Locations().programFolder;
    return QCoreApplication::applicationDirPath();
}

QString CVoDlg::UserPictureFolder()
{
    if (Locations().set)
        return Locations().userFolder;
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void CVoDlg::SetPictureLocations(const QString& baseName, const QString& programFolder,
                                 const QString& userFolder)
{
    Locations() = PictureLocations{true, baseName, programFolder, userFolder};
}

QString CVoDlg::FindBackgroundFile(unsigned nTemplate)
{
    const QString base = ProgramBaseName();
    if (base.isEmpty())
        return {};
    const QStringList names{QStringLiteral("%1_Dlg%2.bmp").arg(base).arg(nTemplate),
                            QStringLiteral("%1_Dlg.bmp").arg(base)};
    QStringList folders{UserPictureFolder(), ProgramFolder()};
    // An empty folder name would make QDir search the current directory.
    folders.removeAll(QString());
    // The name is the outer loop, so a picture for this very dialog beats the general one wherever
    // it lies. For template 128 and base name P the order is P_Dlg128.bmp in the user's folder,
    // then in the program's, then P_Dlg.bmp in the same two.
    for (const QString& name : names) {
        for (const QString& folder : folders) {
            const QString path = QDir(folder).filePath(name);
            if (QFileInfo::exists(path))
                return path;
        }
    }
    return {};
}

QString CVoDlg::OwnPictureName() const
{
    const QString base = ProgramBaseName();
    // An empty result means there is nowhere to copy a picture to, and OnChooseBackground then
    // does nothing.
    if (base.isEmpty() || UserPictureFolder().isEmpty())
        return {};
    return QDir(UserPictureFolder()).filePath(QStringLiteral("%1_Dlg%2.bmp").arg(base).arg(m_nTemplate));
}

QIcon CVoDlg::ResourceIcon(unsigned nIcon)
{
    return LoadIcon(nIcon);
}

void CVoDlg::setVisible(bool visible)
{
    if (visible && !m_bInitDone) {
        // Set before the call, so that a show from inside OnInitDialog does not run it a second
        // time. Calling it here instead of in the constructor lets overrides in derived dialogs be
        // reached.
        m_bInitDone = true;
        OnInitDialog();
    }
    QDialog::setVisible(visible);
}

void CVoDlg::accept()
{
    // OnOK must close through QDialog::accept by its full name; a plain accept() there would come
    // back here without end.
    OnOK();
}

void CVoDlg::reject()
{
    OnCancel();
}

void CVoDlg::OnEditChange()
{
    UpdateData(true);
}

void CVoDlg::OnConfirmButton()
{
    OnOK();
}

bool CVoDlg::OnInitDialog()
{
    const QIcon icon = LoadIcon(m_nIcon);
    if (!icon.isNull())
        setWindowIcon(icon);
    const QString picture = FindBackgroundFile(m_nTemplate);
    if (!picture.isEmpty())
        SetBackground(picture, kStretch);
    // setVisible ignores this result, so returning false does not stop the dialog from showing.
    return true;
}

void CVoDlg::OnOK()
{
    // The first pass brings the members up to date for Validate, and its result is dropped. The
    // second pass, after Validate agrees, decides: false keeps the dialog open.
    UpdateData(true);
    if (!Validate())
        return;
    if (!UpdateData(true))
        return;
    QDialog::accept();
}

void CVoDlg::OnCancel()
{
    QDialog::reject();
}

bool CVoDlg::UpdateData(bool)
{
    return true;
}

bool CVoDlg::Validate()
{
    return true;
}

void CVoDlg::InitPopupMenu(QMenu&) {}

bool CVoDlg::IsCommandEnabled(int)
{
    return true;
}

QAction* CVoDlg::ExecPopupMenu(QMenu& menu, const QPoint& globalPos)
{
    return menu.exec(globalPos);
}

QString CVoDlg::ChooseBackgroundFile(const QString& initialName)
{
    // The initial name gives both the starting folder and the preselected file.
    QFileDialog dialog(this, QStringLiteral("选择对话框背景图案"), QFileInfo(initialName).absolutePath(),
                       QStringLiteral("位图文件(*.bmp)"));
    dialog.setDefaultSuffix(QStringLiteral("bmp"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.selectFile(QFileInfo(initialName).fileName());
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("&S.选定"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool CVoDlg::OnCommand(int nId)
{
    switch (nId) {
    case vo::ui::ID_CALCULATOR:
        vo::ui::RunCalculator(false, QString(), nullptr);
        return true;
    case vo::ui::ID_DLG_BACKGROUND:
        OnChooseBackground();
        return true;
    default:
        // False lets a derived override tell that the number was not handled here.
        return false;
    }
}

void CVoDlg::OnEnterKey()
{
    QWidget* pFocus = focusWidget();
    // Enter moves on to the next stop; in the last field, after which only
    // buttons, check boxes and lists follow, it presses OK at once, whatever
    // number the dialog's confirm button bears.
    if (m_bEnterMovesFocus &&
        (pFocus == nullptr || (GetControlId(pFocus) != vo::ui::IDC_OK && FieldFollows(this, pFocus))))
        focusNextChild();
    else
        OnOK();
}

void CVoDlg::OnChooseBackground()
{
    const QString target = OwnPictureName();
    if (target.isEmpty())
        return;
    const QString chosen = ChooseBackgroundFile(target);
    // Picking the file already in place changes nothing. The comparison ignores case.
    if (chosen.isEmpty() || chosen.compare(target, Qt::CaseInsensitive) == 0)
        return;
    // QFile::copy does not create folders, and the user's picture folder may not exist yet.
    QDir().mkpath(QFileInfo(target).absolutePath());
    if (!ReplaceFile(chosen, target)) {
        vo::ui::VoMessageBox(this, QStringLiteral("拷贝文件失败！"), vo::ui::MsgIcon::Error);
        return;
    }
    // The target is the first name FindBackgroundFile tries for this template, so the picture is
    // found again the next time the dialog opens.
    SetBackground(target, kStretch);
    update();
}

void CVoDlg::keyPressEvent(QKeyEvent* event)
{
    // Enter on the number pad carries the keypad modifier; masking it makes both Enter keys alike.
    // With Ctrl, Shift or Alt the key goes on to QDialog.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
        event->accept();
        // Handled here, the key never reaches QDialog, which would click the default button.
        OnEnterKey();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CVoDlg::contextMenuEvent(QContextMenuEvent* event)
{
    if (!rect().contains(mapFromGlobal(event->globalPos()))) {
        event->ignore();
        return;
    }
    QMenu menu(QStringLiteral("对话框右键菜单"), this);
    menu.addAction(QStringLiteral("计算器\tF12"))->setData(int(vo::ui::ID_CALCULATOR));
    menu.addAction(QStringLiteral("改变背景图案..."))->setData(int(vo::ui::ID_DLG_BACKGROUND));
    // Runs before the enabling step, so entries added by an override are also checked with
    // IsCommandEnabled.
    InitPopupMenu(menu);
    vo::ui::EnableMenuCommands(menu, [this](int nId) { return IsCommandEnabled(nId); });
    event->accept();
    // Zero stands for no choice, so no menu command can bear the number 0.
    if (const int nId = vo::ui::ChosenCommand(ExecPopupMenu(menu, event->globalPos())))
        OnCommand(nId);
}

void CVoDlg::PaintBackground(QPainter& painter, const QSize& size) const
{
    const int W = size.width();
    const int H = size.height();
    const int w = m_background.Width();
    const int h = m_background.Height();
    if (m_nPaintMode == kStretch) {
        m_background.Stretch(painter, 0, 0, W, H);
    } else if (m_nPaintMode == kCentre) {
        // A picture larger than the dialog gets a negative start and is cropped on both sides: 400
        // wide in 300 starts at -50.
        m_background.Draw(painter, (W - w) / 2, (H - h) / 2);
    } else if (w > 0 && h > 0) {
        for (int y = 0; y < H; y += h) {
            for (int x = 0; x < W; x += w)
                m_background.Draw(painter, x, y);
        }
    }
}

void CVoDlg::paintEvent(QPaintEvent* event)
{
    if (!m_background.IsPresent()) {
        QDialog::paintEvent(event);
        return;
    }
    QPainter painter(this);
    PaintBackground(painter, size());
}

void CVoDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A new size shifts or rescales the picture under the labels, so their colours are sampled
    // anew.
    ApplyControlColours();
}

void CVoDlg::ApplyControlColours()
{
    // An empty size would give a null image that cannot be painted on.
    if (!m_background.IsPresent() || size().isEmpty())
        return;
    QImage under(size(), QImage::Format_RGB32);
    // A new QImage holds undefined pixels, and a centred picture may leave the edges bare; those
    // show the window colour.
    under.fill(palette().color(QPalette::Window));
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&under);
        PaintBackground(painter, size());
    }
    const auto labels = findChildren<QLabel*>();
    for (QLabel* pLabel : labels) {
        if (IsTransparentLabel(pLabel)) {
            pLabel->setAutoFillBackground(false);
            continue;
        }
        // One pixel just inside the label's top left corner stands for the whole label, so over a
        // varied picture the fill is an approximation.
        const QPoint at = pLabel->mapTo(this, QPoint(1, 1));
        // A label whose corner lies outside the dialog keeps the colours it had.
        if (!under.rect().contains(at))
            continue;
        QPalette pal = pLabel->palette();
        pal.setColor(QPalette::Window, under.pixelColor(at));
        pLabel->setPalette(pal);
        pLabel->setAutoFillBackground(true);
    }
}
