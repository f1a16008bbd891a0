#pragma once

#include "platform/db/value.h"

#include <functional>
#include <string>

namespace vo::test {

// The text a refusal of the database layer gives the user (a sum too
// large, a statement the engine refuses), or "" when the work is not refused.
inline std::string RefusalText(const std::function<void()>& work)
{
    try {
        work();
    } catch (const vo::db::DbError& e) {
        return e.UserMessage();
    }
    return {};
}

} // namespace vo::test
