/*
 * Prepares and stores one voucher for a calling module. Open fills in the proposals, CheckHead
 * turns the typed texts into head, CheckLines reworks the module's lines in place, and Store
 * writes both together. The steps share head and lines, and each reports through a Refusal that
 * names the field to go back to. Store reads the month from head.TT as a number, so Open or
 * CheckHead must have set it before.
 */
#include "ledger/vouchers/makevoucher.h"

#include "admin/calendar.h"
#include "admin/rootapp.h"
#include "admin/yearfile.h"
#include "foundation/datehelp.h"
#include "foundation/dbset.h"
#include "foundation/fenbounds.h"
#include "foundation/strhelp.h"
#include "ledger/vouchers/voucherclass.h"
#include "ledger/accounts/zwsubt.h"
#include "platform/db/database.h"

using vo::db::Database;

namespace {

// A typed number rewritten with its width: false when it holds no number
// above 0 or more digits than the width.
bool Padded(std::string& text, int width)
{
    return StrToInt(TrimChars(text, " ")) > 0 && PaddedStrFromStr(text, width, false);
}

CYearFile* OpenYearFile()
{
    CRootApp* app = GetRootApp();
    return app ? &app->YearFile() : nullptr;
}

// Returns false so that a check can refuse and leave in one statement.
bool Refuse(CMakeVoucher::Refusal& refusal, int control, std::string text)
{
    refusal = {control, std::move(text), false};
    return false;
}

} // namespace

CMakeVoucher::CMakeVoucher(Database& db, std::string month) : m_db(db), m_strMonth(std::move(month)) {}

void CMakeVoucher::Open()
{
    head.Clear();
    head.TT = m_strMonth;
    head.CER = NextVoucherNumber(m_db, {}, head.TT);
    CYearFile* file = OpenYearFile();
    year = file ? std::to_string(file->GetYear()) : std::string();
    month = head.TT;
    day.clear();
}

void CMakeVoucher::ProposeLargestNumber()
{
    // The class comes from the number now in head.CER, so this has to be read before that number
    // is replaced.
    const std::string letters = VoucherClassOfNumber(m_db, head.CER);
    PaddedStrFromStr(month, 2, true);
    head.CER = NextVoucherNumber(m_db, letters, month);
}

bool CMakeVoucher::CheckHead(Refusal& refusal)
{
    // All three fields are padded before any refusal, because the date needs its full eight
    // digits: "2024", "3" and "5" give "20240305".
    const bool yearOk = Padded(year, 4);
    const bool monthOk = Padded(month, 2);
    const bool dayOk = Padded(day, 2);
    head.T = year + month + day;
    const int date = ValidateDate8(head.T);
    if (!dayOk || date == -4)
        return Refuse(refusal, kDay, "日期不合适！");
    if (!monthOk || date == -3)
        return Refuse(refusal, kMonth, "月份不合适！");
    if (!yearOk || date == -1 || date == -2)
        return Refuse(refusal, kYear, "年份不合适！");
    // The period comes from the calendar, not from the typed month, so head.TT may differ from the
    // month in the date.
    const int period = GetPeriodOfDate(head.T, m_db);
    if (period < 1 || period > 12)
        return Refuse(refusal, kDay, "时间不在本年度内！");
    IntToPaddedStr(period, head.TT, 2, true);
    if (attachments.empty())
        return Refuse(refusal, kAttachments, "未录入附件数！");
    head.PN = StrToInt(attachments);
    CYearFile* file = OpenYearFile();
    head.OPP = file ? file->GetOperatorNo() : std::string();
    return true;
}

bool CMakeVoucher::CheckLines(Database& db, CVoucherLineArray& lines, Refusal& refusal)
{
    // One line per account and side; the amounts add in whole fen.
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (std::size_t j = i + 1; j < lines.size();) {
            // After a merge j stays where it is, since the next line has moved into its place.
            // Debits of 100.10 and 0.20 on one account add as 10010 + 20 = 10030 fen and leave one
            // line of 100.30.
            if (lines[j].KNO == lines[i].KNO && lines[j].F == lines[i].F) {
                long long fen = ToFen(lines[i].MY);
                if (!AddFenInBounds(fen, ToFen(lines[j].MY)))
                    return Refuse(refusal, 0, kSumOutOfBounds);
                lines[i].MY = FenToYuan(fen);
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(j));
            } else {
                ++j;
            }
        }
    CVoucherLineArray ordered;
    // One pass per side keeps the lines of a side in their order.
    for (const bool debit : {true, false})
        for (const CVoucherLine& line : lines)
            if ((line.F > 0) == debit)
                ordered.push_back(line);
    lines = std::move(ordered);

    const CZwSubt chart(1);
    for (const CVoucherLine& line : lines) {
        // The count includes the account itself: 0 means it does not exist, 1 that it has nothing
        // below it, more that it has sub-accounts.
        const long n = chart.CountCodeAndBelow(&db, line.KNO);
        if (n != 1)
            return Refuse(refusal, 0, "会计科目(" + line.KNO + (n > 1 ? ")非最低级！" : ")不存在！"));
    }
    if (lines.empty())
        return Refuse(refusal, kYear, "未生成有效的会计分录行！");
    return true;
}

bool CMakeVoucher::Store(Refusal& refusal, const VoucherWriteStep& afterStore)
{
    CYearFile* file = OpenYearFile();
    // A month up to the last closed one is refused: with month 3 closed, "03" is refused and "04"
    // goes on.
    if (file && file->GetMonth(true) >= std::stoi(head.TT))
        return Refuse(refusal, kDay, "本月已作月结，不能再作凭证！");
    CVoucherRefusal stored;
    if (InsertVoucher(m_db, {head, lines}, &stored, afterStore)) {
        // Success also fills refusal, to carry the closing message.
        refusal = {0, "凭证生成完毕！", true};
        return true;
    }
    if (stored.text == kNoWritableLines)
        return Refuse(refusal, 0, "没有生成有效的分录行！");
    // The head was refused (a taken number, or one without a class or
    // digits), a line cannot be written, or the caller's step said no.
    if (stored.line > 0)
        return Refuse(refusal, 0, stored.Message());
    if (stored.text.empty())
        return Refuse(refusal, 0, {}); // the step has said why
    return Refuse(refusal, kNumber, kVoucherNumberTaken);
}
