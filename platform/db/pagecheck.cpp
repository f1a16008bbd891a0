#include "platform/db/pagecheck.h"

#include "platform/db/database.h"
#include "platform/db/pagescreen.h"

namespace vo::db {

namespace {

// A check reads every page once: a small cache of its own is enough, and
// keeps the memory of the work beside it within bounds.
constexpr int kCheckCacheKiB = 2048;

std::string Check(const std::string& path)
{
    try {
        auto db = Database::Open(path, OpenMode::ReadOnly);
        db->SetPageCacheKiB(kCheckCacheKiB);
        return db->QuickCheck();
    } catch (const std::exception& e) {
        return e.what();
    }
}

} // namespace

PageCheck::Outcome PageCheck::Run(const std::string& path, Rows rows)
{
    if (rows == Rows::ReadByTheWork && ScreenPages(path).empty())
        return {{}, false};
    return {Check(path), true};
}

PageCheck::PageCheck(std::string path, Rows rows)
    : m_path(path), m_result(std::async(std::launch::async, Run, std::move(path), rows))
{
}

PageCheck::~PageCheck()
{
    if (!m_waited && m_result.valid())
        m_result.wait();
}

std::string PageCheck::Result(bool rowsSound)
{
    if (!m_waited) {
        m_done = m_result.get();
        m_waited = true;
    }
    if (!rowsSound && !m_done.byEngine)
        m_done = {Check(m_path), true};
    return m_done.damage;
}

} // namespace vo::db
