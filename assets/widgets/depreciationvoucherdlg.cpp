/*
 * Builds the lines of a depreciation voucher for one month, asking the user before it repeats a
 * month or leaves cards out. Run takes the month from CurrentMonth and opens the dialog modally;
 * BuildLines then works on the voucher held by Maker() and returns false where the user declines
 * or no line came out beside skipped cards. The month source is one slot shared by the whole
 * process.
 */
#include "assets/widgets/depreciationvoucherdlg.h"

#include "assets/depreciation.h"
#include "ledger/books/bookquery.h"
#include "ui/widgets/uienv.h"

#include <QDate>

namespace {

CDepreciationVoucherDlg::MonthSource& MonthSlot()
{
    // Built on the first call, so a source can be set even during static initialisation; it starts
    // empty.
    static CDepreciationVoucherDlg::MonthSource source;
    return source;
}

} // namespace

CDepreciationVoucherDlg::CDepreciationVoucherDlg(vo::db::Database& db, const std::string& month)
    : CMakeVoucherDlg(db, month)
{
    m_strExplanation = QStringLiteral("　　此处提供生成固定资产折旧凭证，折旧的计提根据固定资产"
                                      "卡片，影响折旧数额的因素有固定资产的折旧方法、原值、残值、"
                                      "使用年限(或总工作量)、折旧计提期(或当期折旧计提的工作量)等。"
                                      "因此，在生成固定资产折旧凭证前应当确保固定资产卡片内容准确无误。");
}

CDepreciationVoucherDlg::MonthSource CDepreciationVoucherDlg::SetMonthSource(MonthSource source)
{
    // The old source is handed back so that a caller can restore it later; passing an empty one
    // returns to the clock.
    MonthSource old = std::move(MonthSlot());
    MonthSlot() = std::move(source);
    return old;
}

std::string CDepreciationVoucherDlg::CurrentMonth()
{
    if (MonthSlot())
        return MonthSlot()();
    // "MM" pads with a zero, so March gives "03".
    return QDate::currentDate().toString(QStringLiteral("MM")).toStdString();
}

void CDepreciationVoucherDlg::Run(vo::db::Database& db)
{
    CDepreciationVoucherDlg dlg(db, CurrentMonth());
    dlg.exec();
}

bool CDepreciationVoucherDlg::BuildLines()
{
    const std::string month = Maker().head.TT;
    // A second run of a month is allowed (a card may have been added) but never unnoticed.
    if (HasDepreciationVoucher(Maker().Db(), month)) {
        const QString question =
            QStringLiteral("%1月已有计提折旧的凭证，再次计提将重复记账。要继续吗？").arg(QString::fromStdString(month));
        if (vo::ui::VoMessageBox(this, question, vo::ui::MsgIcon::Question, vo::ui::MsgButtons::YesNoDefaultNo) !=
            vo::ui::MB_RESULT_YES)
            return false;
    }
    std::vector<CSkippedCard> skipped;
    // This replaces the lines before the user is asked about skipped cards, so answering No leaves
    // them filled.
    Lines() = GenerateDepreciationLines(Maker().Db(), month, YearOfYearFile(Maker().Db()), &skipped);
    if (skipped.empty())
        return true;
    // Every card left out is named with its reason, so that a card short of
    // a field is found and mended.
    const QString list = QString::fromStdString(SkippedCardsText(skipped));
    if (Lines().empty()) {
        vo::ui::VoMessageBox(this, QStringLiteral("未生成有效的会计分录行！\n\n") + list,
                             vo::ui::MsgIcon::Error);
        return false;
    }
    return vo::ui::VoMessageBox(this, list + QStringLiteral("\n\n要为其余卡片生成折旧凭证吗？"),
                                vo::ui::MsgIcon::Question,
                                vo::ui::MsgButtons::YesNo) == vo::ui::MB_RESULT_YES;
}
