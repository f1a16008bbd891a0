// A message box in a headless test would wait for ever: every message that
// a test does not expect (with its own MessageLog) fails it instead.

#include "platform/fw/message.h"

#include <gtest/gtest.h>

namespace {

class UnexpectedMessages : public ::testing::Environment {
public:
    void SetUp() override
    {
        vo::fw::SetMessageHandler([](const QString& text, int) {
            ADD_FAILURE() << "unexpected message: " << text.toStdString();
            return vo::fw::msg::IdOk;
        });
    }
    void TearDown() override { vo::fw::SetMessageHandler({}); }
};

[[maybe_unused]] ::testing::Environment* const g_env =
    ::testing::AddGlobalTestEnvironment(new UnexpectedMessages);

} // namespace
