#include "platform/fw/errorguard.h"

#include "platform/db/value.h"
#include "platform/fw/message.h"

#include <QtGlobal>

namespace vo::fw {

std::string FailureText(const std::exception& e)
{
    if (const auto* db = dynamic_cast<const vo::db::DbError*>(&e)) {
        if (db->JetSql().empty() && !db->IsRefusal())
            return "数据库错误：" + db->EngineMessage();
        return db->UserMessageWithEngine();
    }
    return std::string("程序错误：") + e.what();
}

bool RunReportingFailure(const std::function<void()>& work)
{
    std::string text;
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        text = FailureText(e);
    } catch (...) {
        text = "程序错误：未知的异常。";
    }
    qWarning("%s", text.c_str());
    // The message box runs its own event loop; a failure inside it must not
    // leave through here either.
    try {
        ShowMessage(QString::fromStdString(text), msg::Ok | msg::IconError);
    } catch (...) {
    }
    return false;
}

} // namespace vo::fw
