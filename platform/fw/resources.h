#pragma once

#include <QKeySequence>
#include <QString>

#include <map>
#include <vector>

namespace vo::fw {

// One item of a menu description: a command, a popup holding items, or a separator.
struct MenuItem {
    enum class Kind { Command, Popup, Separator };
    Kind kind = Kind::Command;
    int id = 0;
    // The shown text; a tab separates the text from the shortcut shown beside it ("保存(&S)\tCtrl+S").
    QString text;
    std::vector<MenuItem> items;

    static MenuItem Command(int id, const QString& text) { return {Kind::Command, id, text, {}}; }
    static MenuItem Popup(const QString& text, std::vector<MenuItem> items)
    {
        return {Kind::Popup, 0, text, std::move(items)};
    }
    static MenuItem Separator() { return {Kind::Separator, 0, {}, {}}; }
};
using MenuDescription = std::vector<MenuItem>;

// One tool-bar button (id 0 is a separator); the text is its tool tip.
struct ToolButton {
    int id = 0;
    QString text;
    QString iconPath;
};

struct Accelerator {
    QKeySequence key;
    int id = 0;
};

// The menus, tool bars, accelerator tables and strings of the program, each
// keyed by its resource number. Filled once at start-up.
class ResourceTable {
public:
    static ResourceTable& Instance();

    void SetMenu(int id, MenuDescription menu) { m_menus[id] = std::move(menu); }
    const MenuDescription* Menu(int id) const;
    void SetToolBar(int id, std::vector<ToolButton> buttons) { m_toolBars[id] = std::move(buttons); }
    const std::vector<ToolButton>* ToolBar(int id) const;
    void SetAccelerators(int id, std::vector<Accelerator> table) { m_accelerators[id] = std::move(table); }
    const std::vector<Accelerator>* Accelerators(int id) const;
    void SetString(int id, const QString& text) { m_strings[id] = text; }
    // Empty for a number without a string.
    QString String(int id) const;

private:
    std::map<int, MenuDescription> m_menus;
    std::map<int, std::vector<ToolButton>> m_toolBars;
    std::map<int, std::vector<Accelerator>> m_accelerators;
    std::map<int, QString> m_strings;
};

// The shown text and the shortcut of a menu text "text\tshortcut".
QString MenuText(const QString& text);
QKeySequence MenuShortcut(const QString& text);

} // namespace vo::fw
