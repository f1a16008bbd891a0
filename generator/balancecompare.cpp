/*
 * Turns a link type into a sum over table P3 or MoneySheet and sets that sum beside the balance of
 * the link's ledger account. ShapeOf is the one place where a link type gets its amount, sign,
 * filter and keys. QuerySourceBalance builds from it a statement for a single link, while
 * BuildBalanceRows reads the sums once, grouped by key, and matches them to the links in memory.
 * Both ways must pick the same lines, so a change to key matching belongs in KeyMatches and in the
 * SQL conditions alike.
 */
#include "generator/balancecompare.h"

#include "foundation/dbset.h"
#include "foundation/fenbounds.h"
#include "ledger/books/booksums.h"
#include "platform/db/cursor.h"

using vo::db::Value;

namespace {

// What the linked data set sums for a link type: the amount, its sign, the
// table with the month condition and the kinds it counts, and the key
// columns (each matched exactly or with its descendants).
struct SourceShape {
    int sign = 1;
    std::string amount;
    std::string from;
    // The order is that of the link's key values: keys[k] is compared with link[k + 1], since
    // link[0] is the account.
    std::vector<std::pair<std::string, bool>> keys; // column, exact
};

// Returns false for a type outside 0 to 10 and then leaves shape as it was.
bool ShapeOf(int linkType, SourceShape& shape)
{
    const std::string my = zw::FenOf("My"), mys = zw::FenOf("Mys"), tax = zw::FenOf("Tax");
    // The empty text sorts before every month, so the first test alone would also take lines
    // without a month. The ? is the first parameter of the statements built on this text.
    const std::string p3 = " From P3 Where TT<=? And TT<>''";
    const std::string money = " From MoneySheet Where JTT<=? And JTT<>''";
    const std::pair<std::string, bool> item{"KNO", false}, partner{"FNO", false};
    switch (linkType) {
    case 0:
        shape = {1, "F*" + my, p3, {{"CNO", true}, item}};
        return true;
    case 1:
        shape = {1, "F*" + mys, p3 + " And Yw='1'", {item}};
        return true;
    case 2:
        shape = {-1, "F*" + my, p3 + " And Yw='1'", {item}};
        return true;
    case 3:
        shape = {-1, "F*" + my, p3 + " And Yw='3'", {partner}};
        return true;
    case 4:
    case 5:
        shape = {1, "F*" + tax, p3 + (linkType == 4 ? " And Yw='0'" : " And Yw='1'"), {item}};
        return true;
    case 6:
    case 7:
        shape = {1, "F*" + my, money + (linkType == 6 ? " And Yw='0'" : " And Yw='1'"), {partner}};
        return true;
    case 8:
        // The only MoneySheet case that goes by TT instead of JTT, and its KNO is matched exactly,
        // so descendants of the code are not counted.
        shape = {-1, "F*" + my, " From MoneySheet Where TT<=? And TT<>''", {{"KNO", true}}};
        return true;
    case 9:
        shape = {-1, "F*" + mys, p3 + " And Yw='2'", {partner}};
        return true;
    case 10:
        // With F 1, Mys 500 fen and My 300 fen the amount is 200, and the sign makes it -200.
        shape = {-1, "F*(" + mys + "-" + my + ")", p3 + " And Yw='2'", {partner}};
        return true;
    default:
        return false;
    }
}

// An empty key accepts every value, just as QuerySourceBalance adds no condition for one.
bool KeyMatches(const std::string& value, const std::string& key, bool exact)
{
    static const std::string dash("-");
    return key.empty() || (exact ? value == key : IsCodeInSubtree(value, key, dash));
}

} // namespace

CSourceBalanceQuery QuerySourceBalance(int dataSet, int linkType, const std::string& month, const CGenLinkRow& link)
{
    CSourceBalanceQuery q;
    SourceShape shape;
    if (dataSet != 0 || !ShapeOf(linkType, shape))
        return q;
    q.sql = std::string("Select ") + (shape.sign < 0 ? "-1*" : "") + "Sum(" + shape.amount + ")" + shape.from;
    // Values bind by position: the month first, then those of each key in the order its condition
    // is appended.
    q.values.emplace_back(month);
    // A code and its descendants: the code itself or anything beginning with
    // it and "-" (compared by prefix, so no character of a code is a wildcard).
    for (std::size_t k = 0; k < shape.keys.size(); ++k) {
        const std::string value = k + 1 < link.size() ? link[k + 1] : std::string();
        if (value.empty())
            continue;
        const auto& [column, exact] = shape.keys[k];
        if (exact) {
            q.sql += " And " + column + "=?";
            q.values.emplace_back(value);
        } else {
            q.sql += " And (" + column + "=? Or Left(" + column + ",?)=?)";
            q.values.emplace_back(value);
            // For 01-02 this is 6: the first six characters are compared with "01-02-", which
            // takes 01-02-03 and leaves out 01-021. The length is in characters because Left
            // counts characters, not bytes.
            q.values.emplace_back(CharacterCount(value) + 1);
            q.values.emplace_back(value + "-");
        }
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
    // Months are compared as text, so March has to be 03: a bare 3 would sort after 12.
    const std::string monthText = month < 10 ? "0" + std::to_string(month) : std::to_string(month);
    vo::db::Database* ledger = generator.Ledger();
    // The linked data set is read once, summed per key combination; each
    // link then adds the combinations inside its keys.
    std::vector<std::pair<std::vector<std::string>, long long>> groups;
    SourceShape shape;
    // Without a shape the groups stay empty, and each link still gets its row, with a linked
    // balance of 0.
    const bool known = dataSet == 0 && ShapeOf(linkType, shape);
    if (known) {
        std::string columns;
        for (const auto& key : shape.keys)
            columns += (columns.empty() ? "" : ",") + key.first;
        auto rs = linked.Stream("Select " + columns + ",Sum(" + shape.amount + ")" + shape.from + " Group By " +
                                    columns,
                                std::vector<Value>{monthText});
        const int n = static_cast<int>(shape.keys.size());
        while (rs.Next()) {
            std::vector<std::string> key;
            for (int k = 0; k < n; ++k) {
                std::string v = rs.IsNull(k) ? std::string() : rs.GetText(k);
                // Trailing blanks would make an equal code differ in KeyMatches.
                while (!v.empty() && v.back() == ' ')
                    v.pop_back();
                key.push_back(std::move(v));
            }
            groups.emplace_back(std::move(key), rs.IsNull(n) ? 0 : rs.GetLong(n));
        }
    }
    for (const CGenLinkRow& link : links) {
        CBalanceRow r;
        r.account = link[0];
        r.name = QueryText(ledger, "Select RTrim(NA) From SUBT Where KNO=?", {r.account});
        for (std::size_t k = 1; k <= c; ++k) {
            if (k > 1)
                r.item += "_";
            // An empty key value sets no limit on the linked balance, hence the word for "all" in
            // its place.
            r.item += link[k].empty() ? std::string("全部") : link[k];
        }
        // Read as the engine's 64-bit sum, not through a double or a 32-bit field.
        const std::vector<Value> values{monthText, r.account};
        auto ledgerSum = ledger->Query(
            "Select Sum(F*" + zw::FenOf("My") + ") From P0 Where Mk='4' And TT<=? And KNo=?", values);
        r.ledgerFen = AmountFenOrThrow(ledgerSum.GetLong(0));
        for (const auto& [key, fen] : groups) {
            bool inside = true;
            for (std::size_t k = 0; k < key.size() && inside; ++k)
                inside = KeyMatches(key[k], k + 1 < link.size() ? link[k + 1] : std::string(), shape.keys[k].second);
            if (inside)
                AddOrThrow(r.linkedFen, fen, shape.sign);
        }
        AmountFenOrThrow(r.linkedFen);
        rows.push_back(std::move(r));
    }
    // The rows of one account follow each other (account order): the first
    // carries the account and the difference against all their linked balances.
    for (std::size_t i = 0; i < rows.size();) {
        // Relies on equal accounts being adjacent: an account split by another would get two first
        // rows, each with only part of its linked sum.
        std::size_t end = i + 1;
        long long linkedSum = rows[i].linkedFen;
        for (; end < rows.size() && rows[end].account == rows[i].account; ++end) {
            AddOrThrow(linkedSum, rows[end].linkedFen);
            rows[end].first = false;
        }
        if (withDifference) {
            AmountFenOrThrow(linkedSum);
            // A ledger balance of 10000 with linked balances of 6000 and 3000 gives 1000. The
            // linked sum already carries the sign of its link type, so it is simply subtracted.
            long long difference = rows[i].ledgerFen;
            AddOrThrow(difference, linkedSum, -1);
            rows[i].hasDifference = true;
            rows[i].differenceFen = AmountFenOrThrow(difference);
        }
        i = end;
    }
    return rows;
}
