#include "admin/windowplacestore.h"

#include "platform/db/database.h"

#include <cstdio>

using vo::db::Value;

std::string CWindowPlaceStore::FormatRect(const PlaceRect& rect)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d %d %d %d", rect.left, rect.top, rect.right, rect.bottom);
    return buf;
}

PlaceRect CWindowPlaceStore::ParseRect(const std::string& text)
{
    PlaceRect rect;
    std::sscanf(text.c_str(), "%d%d%d%d", &rect.left, &rect.top, &rect.right, &rect.bottom);
    return rect;
}

int CWindowPlaceStore::Load(vo::db::Database* db)
{
    if (!db || !db->IsOpen())
        return 0;
    const Value key[] = {static_cast<long long>(kKey)};
    vo::db::Recordset rs = db->Query("Select CsN,Rtrim(CsVal) From SysCsTab Where Cs=? Order By CsN", key);
    m_numbers.clear();
    m_rects.clear();
    for (; !rs.IsEOF(); rs.MoveNext()) {
        m_numbers.push_back(static_cast<int>(rs.GetLong(0)));
        m_rects.push_back(ParseRect(rs.GetText(1)));
    }
    return Count();
}

void CWindowPlaceStore::Save(vo::db::Database* db)
{
    if (!db || !db->IsOpen())
        return;
    const std::vector<int> numbers = m_numbers;
    const std::vector<PlaceRect> rects = m_rects;
    Load(db);
    vo::db::Transaction trans(*db);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const std::string text = FormatRect(rects[i]);
        PlaceRect stored;
        const int at = Find(numbers[i], stored);
        if (at >= 0) {
            if (stored.left != rects[i].left || stored.top != rects[i].top) {
                const Value params[] = {text, static_cast<long long>(kKey),
                                        static_cast<long long>(numbers[i])};
                db->Execute("Update SysCsTab Set CsVal=? Where Cs=? And CsN=?", vo::db::kFailOnError, params);
            }
            m_numbers.erase(m_numbers.begin() + at);
            m_rects.erase(m_rects.begin() + at);
        } else {
            const Value params[] = {static_cast<long long>(kKey), static_cast<long long>(numbers[i]),
                                    std::string(), text};
            db->Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(?,?,?,?)", vo::db::kFailOnError,
                        params);
        }
    }
    trans.Commit();
    m_numbers = numbers;
    m_rects = rects;
}

int CWindowPlaceStore::Find(int number, PlaceRect& rect) const
{
    for (std::size_t i = 0; i < m_numbers.size(); ++i)
        if (m_numbers[i] == number) {
            rect = m_rects[i];
            return static_cast<int>(i);
        }
    return -1;
}

void CWindowPlaceStore::Remember(int number, const PlaceRect& rect)
{
    PlaceRect old;
    const int at = Find(number, old);
    if (at >= 0) {
        m_rects[at] = rect;
        return;
    }
    m_numbers.push_back(number);
    m_rects.push_back(rect);
}
