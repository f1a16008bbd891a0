#include "generator/balancecompare.h"

#include "foundation/dbset.h"
#include "ledger/books/booksums.h"

using vo::db::Value;

namespace {

// A code and its descendants: the code itself or anything beginning with it
// and "-" (compared by prefix, so no character of a code acts as a wildcard).
const std::string kItem = " And (KNO=? Or Left(KNO,?)=?)";
const std::string kFno = " And (FNO=? Or Left(FNO,?)=?)";

long long Characters(const std::string& s)
{
    long long n = 0;
    for (const char ch : s)
        n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    return n;
}

std::string Fen(const char* column)
{
    return zw::FenOf(column);
}

} // namespace

CSourceBalanceQuery QuerySourceBalance(int dataSet, int linkType, const std::string& month,
                                       const CGenLinkRow& link)
{
    CSourceBalanceQuery q;
    if (dataSet != 0 || linkType < 0 || linkType > 10)
        return q;
    const std::string k1 = link.size() > 1 ? link[1] : std::string();
    const std::string k2 = link.size() > 2 ? link[2] : std::string();
    const std::string my = Fen("My");
    const std::string p3 = " From P3 Where TT<=? And TT<>''";
    const std::string money = " From MoneySheet Where JTT<=? And JTT<>''";
    std::string key;
    switch (linkType) {
    case 0:
        q.sql = "Select Sum(F*" + my + ")" + p3;
        break;
    case 1:
        q.sql = "Select Sum(F*" + Fen("Mys") + ")" + p3 + " And Yw='1'";
        key = kItem;
        break;
    case 2:
        q.sql = "Select -1*Sum(F*" + my + ")" + p3 + " And Yw='1'";
        key = kItem;
        break;
    case 3:
        q.sql = "Select -1*Sum(F*" + my + ")" + p3 + " And Yw='3'";
        key = kFno;
        break;
    case 4:
    case 5:
        q.sql = "Select Sum(F*" + Fen("Tax") + ")" + p3 + (linkType == 4 ? " And Yw='0'" : " And Yw='1'");
        key = kItem;
        break;
    case 6:
    case 7:
        q.sql = "Select Sum(F*" + my + ")" + money + (linkType == 6 ? " And Yw='0'" : " And Yw='1'");
        key = kFno;
        break;
    case 8:
        q.sql = "Select -1*Sum(F*" + my + ") From MoneySheet Where TT<=? And TT<>''";
        key = " And KNO=?";
        break;
    case 9:
        q.sql = "Select -1*Sum(F*" + Fen("Mys") + ")" + p3 + " And Yw='2'";
        key = kFno;
        break;
    default:
        q.sql = "Select -1*Sum(F*(" + Fen("Mys") + "-" + my + "))" + p3 + " And Yw='2'";
        key = kFno;
        break;
    }
    q.values.emplace_back(month);
    const auto addKey = [&](const std::string& condition, const std::string& value) {
        if (value.empty())
            return;
        q.sql += condition;
        q.values.emplace_back(value);
        if (condition.find("Left") != std::string::npos) {
            q.values.emplace_back(Characters(value) + 1);
            q.values.emplace_back(value + "-");
        }
    };
    if (linkType == 0) {
        addKey(" And CNO=?", k1);
        addKey(kItem, k2);
    } else {
        addKey(key, k1);
    }
    return q;
}

std::vector<CBalanceRow> BuildBalanceRows(CVoucherGenerator& generator, int dataSet, int linkType, int month,
                                          vo::db::Database& linked, bool withDifference)
{
    std::vector<CBalanceRow> rows;
    std::vector<CGenLinkRow> links;
    generator.LoadLinks(dataSet, linkType, links);
    if (dataSet < 0 || dataSet >= static_cast<int>(generator.m_dataSets.size()))
        return rows;
    const auto& types = generator.m_dataSets[static_cast<std::size_t>(dataSet)].linkTypes;
    if (linkType < 0 || linkType >= static_cast<int>(types.size()))
        return rows;
    const std::size_t c = types[static_cast<std::size_t>(linkType)].keyCaptions.size();
    const std::string monthText = month < 10 ? "0" + std::to_string(month) : std::to_string(month);
    vo::db::Database* ledger = generator.Ledger();
    for (const CGenLinkRow& link : links) {
        CBalanceRow r;
        r.account = link[0];
        r.name = QueryText(ledger, "Select RTrim(NA) From SUBT Where KNO=?", {r.account});
        for (std::size_t k = 1; k <= c; ++k) {
            if (k > 1)
                r.item += "_";
            r.item += link[k].empty() ? std::string("全部") : link[k];
        }
        r.ledgerFen = static_cast<long long>(QueryDouble(
            ledger, "Select Sum(F*" + zw::FenOf("My") + ") From P0 Where Mk='4' And TT<=? And KNo=?",
            {monthText, r.account}));
        const CSourceBalanceQuery q = QuerySourceBalance(dataSet, linkType, monthText, link);
        if (!q.sql.empty())
            r.linkedFen = static_cast<long long>(QueryDouble(&linked, q.sql, q.values));
        rows.push_back(std::move(r));
    }
    // The rows of one account follow each other (account order): the first
    // carries the account and the difference against all their linked balances.
    for (std::size_t i = 0; i < rows.size();) {
        std::size_t end = i + 1;
        long long linkedSum = rows[i].linkedFen;
        for (; end < rows.size() && rows[end].account == rows[i].account; ++end) {
            linkedSum += rows[end].linkedFen;
            rows[end].first = false;
        }
        if (withDifference) {
            rows[i].hasDifference = true;
            rows[i].differenceFen = rows[i].ledgerFen - linkedSum;
        }
        i = end;
    }
    return rows;
}
