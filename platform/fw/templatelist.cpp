/*
 * Owns the document templates and finds them by position, number or module with linear scans. The
 * raw pointers handed out stay valid while the list holds the template, since growth moves only
 * the owning pointers. The current list is merely pointed to, so it must be reset before that list
 * is destroyed.
 */
#include "platform/fw/templatelist.h"

namespace vo::fw {
namespace {

TemplateList* g_current = nullptr;

} // namespace

TemplateList* TemplateList::Current()
{
    return g_current;
}

void TemplateList::SetCurrent(TemplateList* list)
{
    g_current = list;
}

DocTemplate* TemplateList::Add(std::unique_ptr<DocTemplate> docTemplate)
{
    // Null is kept out because the searches dereference the entries unchecked.
    if (!docTemplate)
        return nullptr;
    m_templates.push_back(std::move(docTemplate));
    return m_templates.back().get();
}

DocTemplate* TemplateList::At(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return m_templates[static_cast<size_t>(index)].get();
}

DocTemplate* TemplateList::FindByNumber(int templateNumber) const
{
    // If modules share a template number, the first registered wins; the overload with a module
    // number tells them apart.
    for (const auto& t : m_templates) {
        if (t->TemplateNumber() == templateNumber)
            return t.get();
    }
    return nullptr;
}

DocTemplate* TemplateList::FindByNumber(int moduleNumber, int templateNumber) const
{
    for (const auto& t : m_templates) {
        if (t->ModuleNumber() == moduleNumber && t->TemplateNumber() == templateNumber)
            return t.get();
    }
    return nullptr;
}

std::vector<DocTemplate*> TemplateList::OfModule(int moduleNumber) const
{
    std::vector<DocTemplate*> found;
    for (const auto& t : m_templates) {
        if (t->ModuleNumber() == moduleNumber)
            found.push_back(t.get());
    }
    return found;
}

std::vector<Document*> TemplateList::AllDocuments() const
{
    std::vector<Document*> all;
    // Documents() must return a reference to the same container both times, or the two iterators
    // would not belong together.
    for (const auto& t : m_templates)
        all.insert(all.end(), t->Documents().begin(), t->Documents().end());
    return all;
}

} // namespace vo::fw
