#include "ui/widgets/maskedit.h"

#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "foundation/typedinput.h"
#include "platform/text/gbk.h"
#include "ui/widgets/uienv.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QShowEvent>

namespace {

int CharCount(const QString& text)
{
    return static_cast<int>(text.toUcs4().size());
}

// The paste item of QLineEdit's own context menu, known by its text (newer
// Qt versions also name it).
bool IsPasteAction(const QAction* action)
{
    return action->objectName() == QLatin1String("edit-paste") ||
           action->text().section(QLatin1Char('\t'), 0, 0) == QLineEdit::tr("&Paste");
}

} // namespace

CMaskEdit::CMaskEdit(QWidget* pParent) : QLineEdit(pParent)
{
    connect(this, &QLineEdit::textChanged, this, &CMaskEdit::OnTextUpdate);
    // A text set while the field is not being edited puts the caret at its
    // end (the same text again too, without textChanged): the text is shown
    // from its start instead (and in OnTextUpdate).
    connect(this, &QLineEdit::cursorPositionChanged, this, [this](int, int now) {
        if (now > 0 && now == text().size() && IsShownNotEdited())
            ShowFromStart();
    });
}

void CMaskEdit::SetMask(const QString& type, int nIntDigits, int nFracDigits)
{
    m_strType = type == QStringLiteral("MDBSTRING") ? QStringLiteral("STRING NOT |[]'") : type;
    m_nIntDigits = nIntDigits;
    m_nFracDigits = nFracDigits;
}

void CMaskEdit::LimitText(int nBytes)
{
    m_nByteLimit = nBytes;
}

void CMaskEdit::SetAmountMask(const QString& type)
{
    SetMask(type, kAmountIntDigits, kAmountDecimals);
    LimitText(0);
    setMaxLength(kAmountTextChars);
}

bool CMaskEdit::AcceptsTyped(const QString& typed, const QString& current, int caret) const
{
    if (m_nByteLimit > 0) {
        const QString candidate = current.left(caret) + typed + current.mid(caret);
        if (vo::text::GbkLength(candidate.toStdString()) > static_cast<std::size_t>(m_nByteLimit))
            return false;
    }
    if (m_strType.isEmpty())
        return true;
    return CheckTypedText(typed.toStdString(), current.toStdString(), CharCount(current.left(caret)),
                          m_strType.toStdString(), m_nIntDigits, m_nFracDigits);
}

bool CMaskEdit::AcceptsText(const QString& text) const
{
    // A class code being typed may end in its separator; judged as a whole
    // value such a text would fail and be taken back before its next level.
    if (m_strType.trimmed().startsWith(QStringLiteral("CLASSNOSTRING")) && text.size() > 1)
        return AcceptsTyped(text.right(1), text.left(text.size() - 1), text.size() - 1);
    return AcceptsTyped(text, QString(), 0);
}

bool CMaskEdit::AcceptsInsertion(const QString& typed) const
{
    QString current = text();
    int caret = cursorPosition();
    if (hasSelectedText()) {
        caret = selectionStart();
        current.remove(caret, selectedText().size());
    }
    return FitsAt(typed, current, caret);
}

bool CMaskEdit::FitsAt(const QString& typed, const QString& current, int caret) const
{
    return current.size() + typed.size() <= maxLength() && AcceptsTyped(typed, current, caret);
}

void CMaskEdit::paste()
{
    if (isReadOnly())
        return;
    if (!AcceptsInsertion(QGuiApplication::clipboard()->text())) {
        vo::ui::Beep();
        return;
    }
    QLineEdit::paste();
}

void CMaskEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F12 && event->modifiers() == Qt::NoModifier) {
        OnCalculator();
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::Paste) && !isReadOnly()) {
        paste();
        event->accept();
        return;
    }
    const QString typed = event->text();
    const bool bControl = typed.isEmpty() || typed.at(0).category() == QChar::Other_Control;
    if (!bControl && !AcceptsInsertion(typed)) {
        event->accept();
        vo::ui::Beep();
        return;
    }
    m_bTyping = true;
    QLineEdit::keyPressEvent(event);
    m_bTyping = false;
}

void CMaskEdit::inputMethodEvent(QInputMethodEvent* event)
{
    const QString committed = event->commitString();
    if (!committed.isEmpty() && !AcceptsInsertion(committed)) {
        QInputMethodEvent dropped(event->preeditString(), event->attributes());
        QLineEdit::inputMethodEvent(&dropped);
        vo::ui::Beep();
        return;
    }
    m_bTyping = true;
    QLineEdit::inputMethodEvent(event);
    m_bTyping = false;
}

void CMaskEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        if (IsPasteAction(action)) {
            action->disconnect(this);
            connect(action, &QAction::triggered, this, &CMaskEdit::paste);
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

void CMaskEdit::dropEvent(QDropEvent* event)
{
    // QLineEdit puts a drop in where it falls, the selection left standing
    // (a move within the field loses its selection only afterwards).
    const QString dropped = event->mimeData()->text();
    if (!dropped.isNull() && !isReadOnly() &&
        !FitsAt(dropped, text(), cursorPositionAt(event->position().toPoint()))) {
        event->ignore();
        vo::ui::Beep();
        return;
    }
    QLineEdit::dropEvent(event);
}

void CMaskEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle button pastes the selection where the press put the caret.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && !isReadOnly() && clipboard->supportsSelection() &&
        !FitsAt(clipboard->text(QClipboard::Selection), text(), cursorPosition())) {
        event->accept();
        vo::ui::Beep();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

bool CMaskEdit::IsShownNotEdited() const
{
    return isVisible() && !m_bTyping && !hasFocus() && !hasSelectedText();
}

void CMaskEdit::showEvent(QShowEvent* event)
{
    QLineEdit::showEvent(event);
    // A text set before the window came up.
    if (IsShownNotEdited())
        ShowFromStart();
}

void CMaskEdit::ShowFromStart()
{
    setCursorPosition(0);
    m_bShownFromStart = true;
}

void CMaskEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Typing goes on at the end, as before the text was shown from its
    // start; a click places the caret itself, Tab selects the text.
    if (m_bShownFromStart && event->reason() != Qt::MouseFocusReason && !hasSelectedText())
        end(false);
    m_bShownFromStart = false;
}

void CMaskEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A menu or another window taking the focus leaves the typing where it was.
    if (event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason)
        ShowFromStart();
}

void CMaskEdit::OnTextUpdate()
{
    const QString current = text();
    if (AcceptsText(current)) {
        m_strLastGood = current;
        if (IsShownNotEdited())
            ShowFromStart();
        return;
    }
    if (current != m_strLastGood)
        setText(m_strLastGood);
}

void CMaskEdit::OnCalculator()
{
    const bool bMayReceive = !isReadOnly() && isEnabled() && isVisible();
    const std::string number = FormatNumber(StrToDouble(text().toStdString()), 0, 0, 6);
    const QString expression = QString::fromStdString(RemoveChars(number, ","));
    QString result;
    if (vo::ui::RunCalculator(bMayReceive, expression, &result) && bMayReceive)
        setText(result);
}
