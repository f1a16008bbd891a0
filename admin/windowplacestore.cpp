/*
 * Keeps dialog rectangles in two parallel vectors, where the same index means the same dialog, and
 * exchanges them with the parameter table as text. Load replaces the vectors, Remember changes
 * them in memory and Save merges them into the stored rows.
 */
#include "admin/windowplacestore.h"

#include "admin/paramtable.h"
#include "platform/db/database.h"

#include <cstdio>

std::string CWindowPlaceStore::FormatRect(const WindowRect& rect)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%d %d %d %d", rect.left, rect.top, rect.right, rect.bottom);
    return buf;
}

WindowRect CWindowPlaceStore::ParseRect(const std::string& text)
{
    WindowRect rect;
    // Reading stops at the first number that fails: "10 20 x" gives left 10, top 20 and 0 for the
    // rest.
    std::sscanf(text.c_str(), "%d%d%d%d", &rect.left, &rect.top, &rect.right, &rect.bottom);
    return rect;
}

int CWindowPlaceStore::Load(vo::db::Database* db)
{
    if (!db || !db->IsOpen())
        return 0;
    std::vector<CParamRow> rows;
    CParamTable().ReadRows(kKey, rows, db);
    m_numbers.clear();
    m_rects.clear();
    for (const CParamRow& row : rows) {
        m_numbers.push_back(row.CsN);
        m_rects.push_back(ParseRect(row.CsVal));
    }
    return Count();
}

void CWindowPlaceStore::Save(vo::db::Database* db)
{
    if (!db || !db->IsOpen())
        return;
    // Load overwrites the members with the stored rows, which Save compares against, so this run's
    // entries are set aside first.
    const std::vector<int> numbers = m_numbers;
    const std::vector<WindowRect> rects = m_rects;
    Load(db);
    const CParamTable table(db);
    vo::db::Transaction trans(*db);
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const std::string text = FormatRect(rects[i]);
        WindowRect stored;
        const int at = Find(numbers[i], stored);
        if (at >= 0) {
            // A dialog that was resized but has the same top-left corner is not written.
            if (stored.left != rects[i].left || stored.top != rects[i].top)
                table.UpdateValue(kKey, numbers[i], text);
            // Both vectors must lose the same index, or the remaining numbers would point to the
            // wrong rectangles.
            m_numbers.erase(m_numbers.begin() + at);
            m_rects.erase(m_rects.begin() + at);
        } else {
            CParamRow row;
            row.Set(kKey, numbers[i], "", text);
            table.InsertRow(row);
        }
    }
    trans.Commit();
    // The members held stored rows for the comparison; now they get this run's entries back.
    m_numbers = numbers;
    m_rects = rects;
}

int CWindowPlaceStore::Find(int number, WindowRect& rect) const
{
    for (std::size_t i = 0; i < m_numbers.size(); ++i)
        if (m_numbers[i] == number) {
            rect = m_rects[i];
            return static_cast<int>(i);
        }
    return -1;
}

void CWindowPlaceStore::Remember(int number, const WindowRect& rect)
{
    WindowRect old;
    const int at = Find(number, old);
    if (at >= 0) {
        m_rects[at] = rect;
        return;
    }
    m_numbers.push_back(number);
    m_rects.push_back(rect);
}
