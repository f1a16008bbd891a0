/*
 * Two stacks of cell states with the newest at the back: an edit, an undo or a redo adds and takes
 * entries there, and a new edit throws away what could be redone.
 */
#include "sheet/views/cellundo.h"

bool CCellUndo::Push(const CCellState& before, const CCellState& now)
{
    if (now == before)
        return false;
    if (!m_undo.empty() && m_undo.back() == before)
        return false;
    m_undo.push_back(before);
    m_redo.clear();
    return true;
}

bool CCellUndo::Take(bool undo, CCellState& state)
{
    std::vector<CCellState>& source = undo ? m_undo : m_redo;
    if (source.empty())
        return false;
    // The moved-from entry is not read again, because pop_back drops it at once.
    state = std::move(source.back());
    source.pop_back();
    return true;
}

void CCellUndo::KeepReplaced(bool undo, const CCellState& replaced)
{
    (undo ? m_redo : m_undo).push_back(replaced);
}
