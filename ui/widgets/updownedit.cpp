/*
 * Joins a masked edit with two arrow buttons that step its value. The text in the edit is the only
 * store of the value: GetNumber parses it, SetPos writes it, and Step does both around its range
 * check. Letters mode changes the conversion in both directions, so choose it before SetPos.
 */
#include "ui/widgets/updownedit.h"

#include "foundation/fieldhelp.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/uienv.h"
#include "ui/widgets/vodlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

CUpDownEdit::CUpDownEdit(QWidget* pParent) : QWidget(pParent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pEdit = new CMaskEdit(this);
    m_pEdit->SetMask(QStringLiteral("STRING -0123456789"), 0, 0);
    m_pEdit->LimitText(9);
    layout->addWidget(m_pEdit, 1);
    auto* arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    m_pUp = new QToolButton(this);
    m_pUp->setArrowType(Qt::UpArrow);
    m_pDown = new QToolButton(this);
    m_pDown->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {m_pUp, m_pDown}) {
        // A button held down keeps stepping. Without a focus policy it leaves the focus in the
        // edit, so a click on an arrow does not end the editing.
        b->setAutoRepeat(true);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedSize(16, 11);
        arrows->addWidget(b);
    }
    layout->addLayout(arrows);
    setFocusProxy(m_pEdit);
    connect(m_pUp, &QToolButton::clicked, this, [this] { OnArrow(1); });
    connect(m_pDown, &QToolButton::clicked, this, [this] { OnArrow(-1); });
    connect(m_pEdit, &QLineEdit::editingFinished, this, &CUpDownEdit::editingFinished);
}

CUpDownEdit::~CUpDownEdit()
{
    // The edit loses the focus while it is destroyed; its editingFinished
    // must not reach this half-destroyed widget or the dialog around it.
    m_pEdit->disconnect(this);
}

void CUpDownEdit::SetControlIds(int nEdit, int nUpDown)
{
    CVoDlg::SetControlId(m_pEdit, nEdit);
    CVoDlg::SetControlId(this, nUpDown);
}

void CUpDownEdit::SetRange(int nLow, int nHigh)
{
    m_nLow = nLow;
    m_nHigh = nHigh;
}

void CUpDownEdit::SetLetters(bool bLetters)
{
    m_bLetters = bLetters;
    m_pEdit->SetMask(bLetters ? QStringLiteral("STRING ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")
                              : QStringLiteral("STRING -0123456789"),
                     0, 0);
}

void CUpDownEdit::SetPos(int nValue)
{
    // The letter functions count from 0 and this control from 1, so 27 is passed as 26 and shows
    // "AA"; GetNumber adds the 1 back.
    m_pEdit->setText(m_bLetters ? QString::fromStdString(ColumnIndexToLetters(nValue - 1)) : QString::number(nValue));
}

bool CUpDownEdit::GetNumber(int& nValue) const
{
    const QString text = m_pEdit->text().trimmed();
    if (m_bLetters) {
        const std::string letters = text.toUpper().toStdString();
        // The empty test is needed because all_of is true for an empty range. Lower-case letters
        // pass, having been raised first.
        const bool ok = !letters.empty() &&
                        std::all_of(letters.begin(), letters.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
        nValue = ok ? ColumnLettersToIndex(letters) + 1 : 0;
        return ok;
    }
    bool ok = false;
    nValue = text.toInt(&ok);
    return ok;
}

int CUpDownEdit::Number() const
{
    int value = 0;
    // INT_MIN lies below any ordinary lower limit, so a caller's InRange check turns down an edit
    // without a number.
    return GetNumber(value) ? value : INT_MIN;
}

bool CUpDownEdit::Step(int nDelta)
{
    // A stepper replaces the whole step, so neither the range nor the limit setting below applies
    // to it.
    if (m_stepper)
        return m_stepper(nDelta);
    int value = 0;
    // Without a readable number the step starts from the lower limit: in a range of 1 to 10, up
    // shows 2.
    if (!GetNumber(value))
        value = m_nLow;
    // At 10 in a range of 1 to 10, up leaves the text untouched here; without the limit beep it is
    // clamped to 10 below. Both return false.
    if (m_bBeepAtLimit && !InRange(value + nDelta))
        return false;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow.
    const int next = std::clamp(value + nDelta, m_nLow, std::max(m_nLow, m_nHigh));
    SetPos(next);
    return next == value + nDelta;
}

void CUpDownEdit::OnArrow(int nDelta)
{
    // A step merely cut to the range also returns false, so the bell rings only where a refusal is
    // meant to be heard.
    if (!Step(nDelta) && (m_bBeepAtLimit || m_stepper))
        vo::ui::Beep();
}
