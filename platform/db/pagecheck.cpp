#include "platform/db/pagecheck.h"

#include "platform/db/database.h"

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

PageCheck::PageCheck(std::string path) : m_result(std::async(std::launch::async, Check, std::move(path))) {}

PageCheck::~PageCheck()
{
    if (!m_waited && m_result.valid())
        m_result.wait();
}

std::string PageCheck::Result()
{
    if (!m_waited) {
        m_done = m_result.get();
        m_waited = true;
    }
    return m_done;
}

} // namespace vo::db
