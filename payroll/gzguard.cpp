/*
 * Runs a change first and judges it by counting afterwards, and adds helpers for code and text
 * fields. Both guarded functions leave the change in the open transaction when they return false,
 * so their callers must not commit it.
 */
#include "payroll/gzguard.h"

#include "foundation/dbset.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "platform/text/gbk.h"
#include "platform/text/number.h"

namespace gz {

bool Refuse(const std::string& text)
{
    vo::fw::ShowMessage(QString::fromStdString(text), vo::fw::msg::Ok | vo::fw::msg::IconError);
    return false;
}

bool GuardedStep(vo::db::Database& db, std::string_view change, const std::vector<vo::db::Value>& params,
                 std::string_view count, const std::vector<vo::db::Value>& countParams,
                 const std::string& refusal)
{
    long carriers = 0;
    try {
        db.Execute(change, vo::db::kDenyWrite, params);
        carriers = QueryLong(&db, count, countParams);
    } catch (const vo::db::DbError&) {
        // A failed statement takes the same path as a wrong count: 0, 2 or -1 carriers all end in
        // the refusal.
        carriers = -1;
    }
    return carriers == 1 || Refuse(refusal);
}

bool GuardedDelete(vo::db::Database& db, std::string_view change, const std::vector<vo::db::Value>& params,
                   const std::vector<Reference>& refs, const std::vector<vo::db::Value>& refParams)
{
    db.Execute(change, vo::db::kDenyWrite, params);
    for (const Reference& ref : refs)
        if (QueryLong(&db, ref.count, refParams) > 0)
            return Refuse(ref.refusal);
    return true;
}

std::string Fit(std::string_view text, std::size_t bytes)
{
    // The cut comes first, since it can itself leave a blank at the end.
    std::string s = vo::text::CutGbk(text, bytes);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    return s;
}

int ToInt(std::string_view text)
{
    return static_cast<int>(vo::text::LeadingLong(text));
}

std::string Digits(long long n, int width)
{
    std::string s = std::to_string(n < 0 ? 0 : n);
    // With width 2, 7 gives "07" and 123 gives "23"; a negative number counts as 0.
    if (static_cast<int>(s.size()) > width)
        return s.substr(s.size() - static_cast<std::size_t>(width));
    return std::string(static_cast<std::size_t>(width) - s.size(), '0') + s;
}

} // namespace gz
