#pragma once

#include <QString>

#include <functional>
#include <map>
#include <optional>

namespace vo::fw {

// What the update handler of one command decides for its menu item, tool-bar
// button or context-menu item.
class CommandState {
public:
    explicit CommandState(int id) : m_id(id) {}

    int Id() const { return m_id; }
    void Enable(bool on = true) { m_enabled = on; }
    void SetCheck(int check = 1) { m_check = check; }
    void SetText(const QString& text) { m_text = text; }

    bool IsEnabled() const { return m_enabled; }
    // 0 unchecked, 1 checked, 2 indeterminate.
    int Check() const { return m_check; }
    const std::optional<QString>& Text() const { return m_text; }

private:
    int m_id;
    bool m_enabled = true;
    int m_check = 0;
    std::optional<QString> m_text;
};

// An object on the road of a numbered command: it may hold a handler and an
// update handler for any number. The application walks the targets in order
// (active view, its document, the document's template, the frame, the main
// frame, the application itself).
class CommandTarget {
public:
    using Handler = std::function<void()>;
    using UpdateHandler = std::function<void(CommandState&)>;

    CommandTarget() = default;
    CommandTarget(const CommandTarget&) = delete;
    CommandTarget& operator=(const CommandTarget&) = delete;
    virtual ~CommandTarget();

    // Runs this target's update handler for the state's number; false when it has none.
    virtual bool UpdateCommand(CommandState& state);
    // Runs this target's handler; false when it has none.
    virtual bool RunCommand(int id);
    virtual bool HasCommand(int id) const;

protected:
    // A later registration for the same number replaces the earlier one, so a
    // derived class overrides what its base registered.
    void AddCommand(int id, Handler handler);
    void AddCommandRange(int first, int last, std::function<void(int)> handler);
    void AddUpdate(int id, UpdateHandler handler);
    void AddUpdateRange(int first, int last, UpdateHandler handler);
    void RemoveCommand(int id);

private:
    std::map<int, std::function<void(int)>> m_handlers;
    std::map<int, UpdateHandler> m_updates;
};

} // namespace vo::fw
