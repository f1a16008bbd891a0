/*
 * Asks for a voucher's date, number and attachment count, then has the voucher made and stored.
 * The values live in m_make: OnInitDialog opens it, and UpdateData carries them between it and the
 * edits in either direction. Validate works on m_make and not on the edits, so UpdateData(true)
 * has to come before it. From there control runs through CheckHead, BuildLines, CheckLines and
 * Store, with AfterSave handed to Store as a step; a refusal on the way is shown by Refuse and
 * keeps the dialog from being accepted.
 */
#include "ledger/widgets/makevoucherdlg.h"

#include "platform/db/database.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/uienv.h"
#include "ui/widgets/waitpopup.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <optional>

namespace {

constexpr int kDialog = 796;

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

CMaskEdit* MakeEdit(CVoDlg* dlg, int id, const QString& mask, int chars)
{
    auto* edit = new CMaskEdit(dlg);
    CVoDlg::SetControlId(edit, id);
    edit->SetMask(mask, chars, -1);
    edit->LimitText(chars);
    return edit;
}

} // namespace

CMakeVoucherDlg::CMakeVoucherDlg(vo::db::Database& db, const std::string& month, const QString& caption,
                                 QWidget* parent)
    : CVoDlg(kDialog, parent, 128), m_make(db, month), m_strCaption(caption)
{
    setWindowTitle(QStringLiteral("生成会计记账凭证"));
    m_pExplanation = new QPlainTextEdit(this);
    SetControlId(m_pExplanation, 1007);
    m_pExplanation->setReadOnly(true);
    const QString digits = QStringLiteral("STRING DIGIT");
    // The edits carry CMakeVoucher's own control numbers, so that Refuse can find the field a
    // refusal names through GetDlgItem. An edit with another number would not get the focus.
    m_pYear = MakeEdit(this, CMakeVoucher::kYear, digits, 4);
    m_pMonth = MakeEdit(this, CMakeVoucher::kMonth, digits, 2);
    m_pDay = MakeEdit(this, CMakeVoucher::kDay, digits, 2);
    m_pNumber = MakeEdit(this, CMakeVoucher::kNumber,
                         QStringLiteral("STRING 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"), 4);
    m_pAttachments = MakeEdit(this, CMakeVoucher::kAttachments, digits, 4);
    m_pLargest = new QPushButton(QStringLiteral("&B.最大号"), this);
    // Push buttons in a Qt dialog are auto-default unless told otherwise, and Enter could then
    // press this one instead of the confirming button.
    m_pLargest->setAutoDefault(false);
    SetControlId(m_pLargest, 1006);
    connect(m_pLargest, &QPushButton::clicked, this, [this] { OnLargestNumber(); });
    auto* pOk = new QPushButton(QStringLiteral("确认(&S)"), this);
    BindOk(pOk);
    auto* pCancel = new QPushButton(QStringLiteral("取消(&X)"), this);
    pCancel->setAutoDefault(false);
    BindCancel(pCancel);

    auto* pLayout = new QGridLayout(this);
    pLayout->addWidget(m_pExplanation, 0, 0, 1, 7);
    pLayout->addWidget(new QLabel(QStringLiteral("&1.制作时间："), this), 1, 0);
    pLayout->addWidget(m_pYear, 1, 1);
    pLayout->addWidget(new QLabel(QStringLiteral("年"), this), 1, 2);
    pLayout->addWidget(m_pMonth, 1, 3);
    pLayout->addWidget(new QLabel(QStringLiteral("月"), this), 1, 4);
    pLayout->addWidget(m_pDay, 1, 5);
    pLayout->addWidget(new QLabel(QStringLiteral("日"), this), 1, 6);
    pLayout->addWidget(new QLabel(QStringLiteral("&2.凭 证 号："), this), 2, 0);
    pLayout->addWidget(m_pNumber, 2, 1, 1, 3);
    pLayout->addWidget(m_pLargest, 2, 4, 1, 3);
    pLayout->addWidget(new QLabel(QStringLiteral("&3.附 件 数："), this), 3, 0);
    pLayout->addWidget(m_pAttachments, 3, 1, 1, 3);
    auto* pButtons = new QHBoxLayout;
    pButtons->addStretch();
    pButtons->addWidget(pOk);
    pButtons->addWidget(pCancel);
    pLayout->addLayout(pButtons, 4, 0, 1, 7);
}

CMakeVoucherDlg::~CMakeVoucherDlg() = default;

// Null when no control has the number or when the control is not a masked edit.
CMaskEdit* CMakeVoucherDlg::Edit(int id) const
{
    return qobject_cast<CMaskEdit*>(GetDlgItem(id));
}

// The caption and the explanation are taken over here, so an explanation set later does not reach
// the window by itself.
bool CMakeVoucherDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    if (!m_strCaption.isEmpty())
        setWindowTitle(m_strCaption);
    m_pExplanation->setPlainText(m_strExplanation);
    // A failure to open is shown but does not stop the dialog: the edits are then filled with
    // whatever m_make holds.
    try {
        m_make.Open();
    } catch (const vo::db::DbError& e) {
        vo::ui::VoMessageBox(this, Q(e.UserMessage()), vo::ui::MsgIcon::Error);
    }
    UpdateData(false);
    return true;
}

// Moves texts without judging them and answers true in both directions; the head is checked by
// CheckHead in Validate.
bool CMakeVoucherDlg::UpdateData(bool bSaveAndValidate)
{
    if (bSaveAndValidate) {
        m_make.year = m_pYear->text().toStdString();
        m_make.month = m_pMonth->text().toStdString();
        m_make.day = m_pDay->text().toStdString();
        m_make.head.CER = m_pNumber->text().toStdString();
        m_make.attachments = m_pAttachments->text().toStdString();
        return true;
    }
    m_pYear->setText(Q(m_make.year));
    m_pMonth->setText(Q(m_make.month));
    m_pDay->setText(Q(m_make.day));
    m_pNumber->setText(Q(m_make.head.CER));
    m_pAttachments->setText(Q(m_make.attachments));
    return true;
}

void CMakeVoucherDlg::OnLargestNumber()
{
    // What was typed is saved first; otherwise the UpdateData(false) below would put older values
    // over it, and the proposal would not see the date on the screen.
    UpdateData(true);
    try {
        m_make.ProposeLargestNumber();
    } catch (const vo::db::DbError& e) {
        vo::ui::VoMessageBox(this, Q(e.UserMessage()), vo::ui::MsgIcon::Error);
    }
    UpdateData(false);
    m_pNumber->setFocus();
}

// Answers false in every case, so a caller can return its result directly. The wait popup is
// hidden first so that it does not stand beside the message. A refusal without text shows no box,
// and control 0 leaves the focus where it is.
bool CMakeVoucherDlg::Refuse(const CMakeVoucher::Refusal& refusal)
{
    if (m_pWait)
        m_pWait->Hide();
    if (!refusal.text.empty())
        vo::ui::VoMessageBox(this, Q(refusal.text),
                             refusal.information ? vo::ui::MsgIcon::Information : vo::ui::MsgIcon::Error);
    if (QWidget* field = refusal.control ? GetDlgItem(refusal.control) : nullptr)
        field->setFocus();
    return false;
}

bool CMakeVoucherDlg::CheckLines()
{
    CMakeVoucher::Refusal refusal;
    if (CMakeVoucher::CheckLines(m_make.Db(), m_make.lines, refusal))
        return true;
    return Refuse(refusal);
}

// Builds nothing, and its false ends Validate before CheckLines and Store, without a message.
bool CMakeVoucherDlg::BuildLines()
{
    return false;
}

// Reached from Store through the step made in Validate, with the database, head and lines Store
// passes on; here it adds nothing and answers true.
bool CMakeVoucherDlg::AfterSave(vo::db::Database&, const CVoucherHead&, const CVoucherLineArray&)
{
    return true;
}

bool CMakeVoucherDlg::Validate()
{
    CMakeVoucher::Refusal refusal;
    try {
        // The edits are refreshed whether the head passes or not, so that anything CheckHead has
        // changed in m_make is seen, also beside a refusal.
        if (!m_make.CheckHead(refusal)) {
            UpdateData(false);
            return Refuse(refusal);
        }
        UpdateData(false);
        // After a refusal the dialog stays and can be confirmed again; clearing makes the new
        // attempt start without the lines of the last one.
        m_make.lines.clear();
        // An optional, so that the popup can be taken away before the closing message while the
        // function still runs. m_pWait points into it and must be null again by the time it is
        // gone.
        std::optional<CWaitPopup> wait(std::in_place);
        m_pWait = &*wait;
        const auto done = [this](bool result) {
            m_pWait = nullptr;
            return result;
        };
        if (!BuildLines() || !CheckLines())
            return done(false);
        const VoucherWriteStep step = [this](vo::db::Database& db, const CVoucherHead& head,
                                             const CVoucherLineArray& lines) {
            return AfterSave(db, head, lines);
        };
        // Refuse is an argument of done and so runs first, while m_pWait still points to the popup
        // it has to hide. On success the same refusal object carries the text of the closing
        // message.
        if (!m_make.Store(refusal, step))
            return done(Refuse(refusal));
        wait.reset();
        m_pWait = nullptr;
        vo::ui::VoMessageBox(this, Q(refusal.text), vo::ui::MsgIcon::Information);
        return true;
    } catch (const vo::db::DbError& e) {
        // Leaving the try block has already destroyed the popup, so just the pointer is left to
        // clear; Refuse would otherwise use it at the next attempt.
        m_pWait = nullptr;
        vo::ui::VoMessageBox(this, Q(e.UserMessage()), vo::ui::MsgIcon::Error);
    } catch (const std::exception& e) {
        // A module's step that raises has undone the store.
        m_pWait = nullptr;
        vo::ui::VoMessageBox(this, QString::fromUtf8(e.what()), vo::ui::MsgIcon::Error);
    }
    return false;
}
