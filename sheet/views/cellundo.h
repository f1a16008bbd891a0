#pragma once

// The undo and redo histories of a grid view. Each entry is the state of one
// cell before an edit: where the caret stood, which cell, and its text, with
// the other cells the same step changed. Undo puts the newest state back and
// keeps the state it replaced for redo.

#include <string>
#include <vector>

struct CCellText {
    int row = 0;
    int col = 0;
    std::string area;
    std::string text;
    bool operator==(const CCellText&) const = default;
};

struct CCellState {
    int caret = 0;
    int row = 0;
    int col = 0;
    std::string area;
    std::string text;
    // Cells the step changed besides this one (the figures a filled-in value
    // derives), as they were: undone and redone with it.
    std::vector<CCellText> linked{};
    bool operator==(const CCellState&) const = default;
};

class CCellUndo {
public:
    // Records the state before an edit, given the state after it: nothing
    // when the edit changed nothing or when the same state is already the
    // newest. A recorded edit empties the redo history. True when recorded.
    bool Push(const CCellState& before, const CCellState& now);

    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }

    // Removes the newest state of the undo history (undo) or of the redo
    // history into state; false when that history is empty.
    bool Take(bool undo, CCellState& state);
    // Keeps the state that an undo (undo) or a redo replaces, so that the
    // other command can bring it back.
    void KeepReplaced(bool undo, const CCellState& replaced);

    // Oldest first.
    const std::vector<CCellState>& UndoList() const { return m_undo; }
    const std::vector<CCellState>& RedoList() const { return m_redo; }

private:
    std::vector<CCellState> m_undo;
    std::vector<CCellState> m_redo;
};
