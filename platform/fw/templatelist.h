#pragma once

#include "platform/fw/doctemplate.h"

#include <memory>
#include <vector>

namespace vo::fw {

// The application's document templates in registration order. It owns them
// until the application ends.
class TemplateList {
public:
    TemplateList() = default;
    TemplateList(const TemplateList&) = delete;
    TemplateList& operator=(const TemplateList&) = delete;

    // The list of the running application, or null while there is none
    // (tests, tools); the application object puts its own list here for its
    // lifetime.
    static TemplateList* Current();
    static void SetCurrent(TemplateList* list);

    DocTemplate* Add(std::unique_ptr<DocTemplate> docTemplate);
    int Count() const { return static_cast<int>(m_templates.size()); }
    DocTemplate* At(int index) const;

    // The first template with that template number (within the module, when one is given), or null.
    DocTemplate* FindByNumber(int templateNumber) const;
    DocTemplate* FindByNumber(int moduleNumber, int templateNumber) const;
    std::vector<DocTemplate*> OfModule(int moduleNumber) const;

    // The templates of one class (for instance the sheet templates), in registration order.
    template <class T> std::vector<T*> OfType() const
    {
        std::vector<T*> found;
        for (const auto& t : m_templates) {
            if (auto* typed = dynamic_cast<T*>(t.get()))
                found.push_back(typed);
        }
        return found;
    }

    std::vector<Document*> AllDocuments() const;
    void Clear() { m_templates.clear(); }

private:
    std::vector<std::unique_ptr<DocTemplate>> m_templates;
};

} // namespace vo::fw
