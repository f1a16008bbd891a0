/*
 * Looks up resources by number in one process-wide table and splits menu texts at the tab. Menus,
 * tool bars and accelerators come back as pointers into the table, null for an unknown number;
 * setting the same number again replaces what such a pointer shows.
 */
#include "platform/fw/resources.h"

namespace vo::fw {

ResourceTable& ResourceTable::Instance()
{
    static ResourceTable table;
    return table;
}

const MenuDescription* ResourceTable::Menu(int id) const
{
    auto it = m_menus.find(id);
    return it == m_menus.end() ? nullptr : &it->second;
}

const std::vector<ToolButton>* ResourceTable::ToolBar(int id) const
{
    auto it = m_toolBars.find(id);
    return it == m_toolBars.end() ? nullptr : &it->second;
}

const std::vector<Accelerator>* ResourceTable::Accelerators(int id) const
{
    auto it = m_accelerators.find(id);
    return it == m_accelerators.end() ? nullptr : &it->second;
}

QString ResourceTable::String(int id) const
{
    auto it = m_strings.find(id);
    return it == m_strings.end() ? QString() : it->second;
}

QString MenuText(const QString& text)
{
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    return tab < 0 ? text : text.left(tab);
}

QKeySequence MenuShortcut(const QString& text)
{
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    if (tab < 0)
        return {};
    // Read as portable text, so "Ctrl+S" is understood whatever the user's language.
    return QKeySequence::fromString(text.mid(tab + 1).trimmed(), QKeySequence::PortableText);
}

} // namespace vo::fw
