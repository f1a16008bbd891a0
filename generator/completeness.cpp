// The link completeness check of one link type: no two links overlap, and
// every most specific key combination of the linked data set lies inside a
// link. The key list can be large (every warehouse with every item), so it
// is reduced and covered through sorted codes and each code's ancestors,
// never pair by pair.

#include "generator/vouchergenerator.h"

#include "platform/db/cursor.h"
#include "platform/fw/message.h"

#include <map>
#include <set>
#include <unordered_set>

namespace {

using Tuple = std::vector<std::string>;

const std::string kDash("-");

bool TupleInside(const Tuple& x, const Tuple& y)
{
    for (std::size_t f = 0; f < x.size(); ++f)
        if (!IsCodeInSubtree(x[f], y[f], kDash))
            return false;
    return true;
}

std::string KeyText(const Tuple& t)
{
    std::string s;
    for (const std::string& k : t)
        s += k + " ";
    return s;
}

// A link as the overlap message names it: an empty key value, which
// matches every value of its field, reads 全部 as in the comparison table.
std::string LinkText(const Tuple& t)
{
    std::string s;
    for (const std::string& k : t)
        s += (k.empty() ? std::string("全部") : k) + " ";
    return s;
}

std::string Joined(const Tuple& t)
{
    std::string s;
    for (const std::string& k : t)
        s += k + '\x1f';
    return s;
}

const std::string& KeyOf(const std::string& code)
{
    return code;
}

template <class Second> const std::string& KeyOf(const std::pair<const std::string, Second>& entry)
{
    return entry.first;
}

// The codes of the subtree of parent among the sorted codes, parent itself
// included: an empty parent takes all.
template <class Map, class Visit> bool AnyInSubtree(const Map& codes, const std::string& parent, Visit visit)
{
    if (parent.empty()) {
        for (const auto& entry : codes)
            if (visit(entry))
                return true;
        return false;
    }
    if (const auto it = codes.find(parent); it != codes.end() && visit(*it))
        return true;
    const std::string prefix = parent + kDash;
    for (auto it = codes.lower_bound(prefix);
         it != codes.end() && KeyOf(*it).compare(0, prefix.size(), prefix) == 0; ++it)
        if (visit(*it))
            return true;
    return false;
}

// A code and every code it lies inside: the empty code and each prefix
// ending before a "-".
std::vector<std::string> Ancestors(const std::string& code)
{
    std::vector<std::string> out{std::string(), code};
    for (std::size_t p = code.find('-'); p != std::string::npos; p = code.find('-', p + 1))
        out.push_back(code.substr(0, p));
    return out;
}

} // namespace

bool CVoucherGenerator::CheckCompleteness(int dataSet, int linkType, vo::db::Database& linked)
{
    if (dataSet < 0 || dataSet >= static_cast<int>(m_dataSets.size()))
        return false;
    const CGenDataSet& set = m_dataSets[static_cast<std::size_t>(dataSet)];
    if (linkType < 0 || linkType >= static_cast<int>(set.linkTypes.size()))
        return false;
    const std::size_t c = set.linkTypes[static_cast<std::size_t>(linkType)].keyCaptions.size();

    std::vector<CGenLinkRow> rows;
    LoadLinks(dataSet, linkType, rows);
    std::vector<Tuple> links;
    for (const CGenLinkRow& r : rows)
        links.emplace_back(r.begin() + 1, r.begin() + 1 + static_cast<std::ptrdiff_t>(c));

    for (std::size_t j = 0; j < links.size(); ++j)
        for (std::size_t k = j + 1; k < links.size(); ++k)
            if (TupleInside(links[k], links[j]) || TupleInside(links[j], links[k])) {
                vo::fw::ShowMessage(QStringLiteral("关联“%1”和“%2”存在包含关系！")
                                        .arg(QString::fromStdString(LinkText(links[k])),
                                             QString::fromStdString(LinkText(links[j]))),
                                    vo::fw::msg::Ok | vo::fw::msg::IconError);
                return false;
            }

    // The key list, and per first key the set of second keys.
    std::vector<Tuple> keys;
    std::map<std::string, std::set<std::string>> byFirst;
    {
        auto rs = linked.Stream(KeyListQuery(linkType));
        while (rs.Next()) {
            Tuple t(c);
            for (std::size_t f = 0; f < c; ++f) {
                const int col = static_cast<int>(f);
                t[f] = rs.IsNull(col) ? std::string() : rs.GetText(col);
            }
            byFirst[t[0]].insert(c > 1 ? t[1] : std::string());
            keys.push_back(std::move(t));
        }
    }

    // Most specific tuples: those with no other tuple inside them, each once.
    std::unordered_set<std::string> seen;
    std::vector<Tuple> specific;
    for (const Tuple& x : keys) {
        if (!seen.insert(Joined(x)).second)
            continue;
        const std::string second = c > 1 ? x[1] : std::string();
        const bool ancestor = AnyInSubtree(byFirst, x[0], [&](const auto& first) {
            if (c == 1)
                return first.first != x[0];
            return AnyInSubtree(first.second, second,
                                [&](const std::string& y2) { return first.first != x[0] || y2 != second; });
        });
        if (!ancestor)
            specific.push_back(x);
    }

    // Cover: a tuple stays when no link holds any combination of its
    // ancestors.
    std::unordered_set<std::string> linkKeys;
    for (const Tuple& l : links)
        linkKeys.insert(Joined(l));
    std::vector<const Tuple*> uncovered;
    for (const Tuple& x : specific) {
        bool covered = false;
        const std::vector<std::string> first = Ancestors(x[0]);
        const std::vector<std::string> second = c > 1 ? Ancestors(x[1]) : std::vector<std::string>{};
        for (const std::string& a : first) {
            if (c == 1)
                covered = linkKeys.count(Joined({a})) > 0;
            else
                for (const std::string& b : second)
                    if (linkKeys.count(Joined({a, b}))) {
                        covered = true;
                        break;
                    }
            if (covered)
                break;
        }
        if (!covered)
            uncovered.push_back(&x);
    }

    if (!uncovered.empty()) {
        std::string text = "数据源文件“" + linked.Path() + "”中的下列数据项：\n\n\t";
        for (std::size_t i = 0; i < uncovered.size() && i < 10; ++i)
            text += KeyText(*uncovered[i]) + "\n\t";
        if (uncovered.size() > 10)
            text += "…………\n\t";
        text += "\n\t没有包含在关联表内！";
        vo::fw::ShowMessage(QString::fromStdString(text), vo::fw::msg::Ok | vo::fw::msg::IconError);
        return false;
    }
    vo::fw::ShowMessage(QStringLiteral("此项数据关联已定义完备！"),
                        vo::fw::msg::Ok | vo::fw::msg::IconInformation);
    return true;
}
