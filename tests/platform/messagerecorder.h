#pragma once

// Message boxes in tests: answered without a window, their texts recorded.

#include "platform/fw/message.h"

#include <QString>

#include <vector>

namespace vo::fw::test {

// Answers every message box with `answer` and records the texts.
class MessageRecorder {
public:
    explicit MessageRecorder(int answer = msg::IdOk)
        : m_scope([this](const QString& text, int flags) {
              texts.push_back(text);
              flagsSeen.push_back(flags);
              return next.empty() ? m_answer : TakeNext();
          }),
          m_answer(answer)
    {
    }

    std::vector<QString> texts;
    std::vector<int> flagsSeen;
    std::vector<int> next; // answers given first, in order

private:
    int TakeNext()
    {
        int a = next.front();
        next.erase(next.begin());
        return a;
    }
    ScopedMessageHandler m_scope;
    int m_answer;
};

} // namespace vo::fw::test
