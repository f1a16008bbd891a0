#include "platform/fw/commandtarget.h"

namespace vo::fw {

CommandTarget::~CommandTarget() = default;

bool CommandTarget::UpdateCommand(CommandState& state)
{
    auto it = m_updates.find(state.Id());
    if (it == m_updates.end())
        return false;
    // Copied so that a handler that re-registers cannot pull the function away under itself.
    UpdateHandler handler = it->second;
    handler(state);
    return true;
}

bool CommandTarget::RunCommand(int id)
{
    auto it = m_handlers.find(id);
    if (it == m_handlers.end())
        return false;
    // The handler may close and destroy this target (a document closing
    // itself), so it runs from a copy and nothing of the target is touched after.
    std::function<void(int)> handler = it->second;
    handler(id);
    return true;
}

bool CommandTarget::HasCommand(int id) const
{
    return m_handlers.count(id) != 0;
}

void CommandTarget::AddCommand(int id, Handler handler)
{
    m_handlers[id] = [h = std::move(handler)](int) { h(); };
}

void CommandTarget::AddCommandRange(int first, int last, std::function<void(int)> handler)
{
    for (int id = first; id <= last; ++id)
        m_handlers[id] = handler;
}

void CommandTarget::AddUpdate(int id, UpdateHandler handler)
{
    m_updates[id] = std::move(handler);
}

void CommandTarget::AddUpdateRange(int first, int last, UpdateHandler handler)
{
    for (int id = first; id <= last; ++id)
        m_updates[id] = handler;
}

void CommandTarget::RemoveCommand(int id)
{
    m_handlers.erase(id);
    m_updates.erase(id);
}

} // namespace vo::fw
