/*
 * Asks for the date, number and attachment count of a new voucher and stores it through m_make.
 * OnInitDialog opens m_make and shows its values; UpdateData moves them between the controls and
 * m_make. Validate then runs a fixed sequence: check the head, build the lines, check the lines,
 * store, report. BuildLines and AfterSave are the steps for a particular kind of voucher, and
 * m_pWait lets Refuse reach the wait popup that Validate owns.
 */
#include "ledger/vouchers/widgets/makevoucherdlg.h"

#include "ledger/widgets/setuphelp.h"
#include "platform/db/database.h"
#include "ui/widgets/maskedit.h"
#include "ui/widgets/uienv.h"
#include "ui/widgets/waitpopup.h"

#include <QGridLayout>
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
    // The fields use CMakeVoucher's own constants as control ids, so Refuse can find the field
    // from the number in a refusal.
    m_pYear = MakeMaskEdit(this, CMakeVoucher::kYear, digits, 4);
    m_pMonth = MakeMaskEdit(this, CMakeVoucher::kMonth, digits, 2);
    m_pDay = MakeMaskEdit(this, CMakeVoucher::kDay, digits, 2);
    m_pNumber = MakeMaskEdit(this, CMakeVoucher::kNumber,
                             QStringLiteral("STRING 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"), 4);
    m_pAttachments = MakeMaskEdit(this, CMakeVoucher::kAttachments, digits, 4);
    m_pLargest = MakeDlgButton(this, QStringLiteral("&B.最大号"), 1006);
    connect(m_pLargest, &QPushButton::clicked, this, [this] { OnLargestNumber(); });
    auto* pOk = new QPushButton(QStringLiteral("确认(&S)"), this);
    BindOk(pOk);
    auto* pCancel = MakeDlgButton(this, QStringLiteral("取消(&X)"), 2);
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
    pLayout->addLayout(MakeButtonRow({pOk, pCancel}), 4, 0, 1, 7);
}

CMakeVoucherDlg::~CMakeVoucherDlg() = default;

bool CMakeVoucherDlg::OnInitDialog()
{
    CVoDlg::OnInitDialog();
    if (!m_strCaption.isEmpty())
        setWindowTitle(m_strCaption);
    m_pExplanation->setPlainText(m_strExplanation);
    try {
        // A database error is reported, and the dialog still opens with the values m_make has by
        // then.
        m_make.Open();
    } catch (const vo::db::DbError& e) {
        ShowDbError(this, e);
    }
    UpdateData(false);
    return true;
}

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
    // The entries are read first, since the UpdateData(false) below, which also runs after an
    // error, would otherwise overwrite what was typed.
    UpdateData(true);
    try {
        m_make.ProposeLargestNumber();
    } catch (const vo::db::DbError& e) {
        ShowDbError(this, e);
    }
    UpdateData(false);
    m_pNumber->setFocus();
}

// Returns false in every case, so that a caller can end with return Refuse(...). An empty text
// shows no message, and control 0 leaves the focus where it is.
bool CMakeVoucherDlg::Refuse(const CMakeVoucher::Refusal& refusal)
{
    // The popup has to go before the message box appears.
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

bool CMakeVoucherDlg::BuildLines()
{
    // This default builds nothing and refuses without a message, so Validate stores no voucher
    // unless a derived dialog supplies the lines.
    return false;
}

bool CMakeVoucherDlg::AfterSave(vo::db::Database&, const CVoucherHead&, const CVoucherLineArray&)
{
    // By default there is nothing to add to the store, and true lets it go on.
    return true;
}

bool CMakeVoucherDlg::Validate()
{
    CMakeVoucher::Refusal refusal;
    try {
        if (!m_make.CheckHead(refusal)) {
            // The controls are rewritten whether the head passes or not, so they show the texts as
            // CheckHead left them. On a refusal this comes before Refuse sets the focus.
            UpdateData(false);
            return Refuse(refusal);
        }
        UpdateData(false);
        // A refused attempt leaves the dialog open with its lines still in m_make; without this a
        // second OK would add to them.
        m_make.lines.clear();
        // Held in an optional so that the popup can be destroyed before the success message, ahead
        // of the end of the block.
        std::optional<CWaitPopup> wait(std::in_place);
        m_pWait = &*wait;
        // Clears m_pWait on the early returns, as the popup it points to dies with the block. In
        // done(Refuse(refusal)) the argument is evaluated first, so Refuse can still hide the
        // popup.
        const auto done = [this](bool result) {
            m_pWait = nullptr;
            return result;
        };
        if (!BuildLines() || !CheckLines())
            return done(false);
        // Hands AfterSave to Store as a step of the write, with the database, head and lines that
        // Store passes in.
        const VoucherWriteStep step = [this](vo::db::Database& db, const CVoucherHead& head,
                                             const CVoucherLineArray& lines) {
            return AfterSave(db, head, lines);
        };
        if (!m_make.Store(refusal, step))
            return done(Refuse(refusal));
        wait.reset();
        m_pWait = nullptr;
        // After a successful store, refusal.text holds the message to show.
        vo::ui::VoMessageBox(this, Q(refusal.text), vo::ui::MsgIcon::Information);
        return true;
    } catch (const vo::db::DbError& e) {
        // Unwinding has already destroyed the popup, so the pointer must be cleared before
        // anything can use it.
        m_pWait = nullptr;
        ShowDbError(this, e);
    } catch (const std::exception& e) {
        // A module's step that raises has undone the store.
        m_pWait = nullptr;
        vo::ui::VoMessageBox(this, QString::fromUtf8(e.what()), vo::ui::MsgIcon::Error);
    }
    return false;
}
