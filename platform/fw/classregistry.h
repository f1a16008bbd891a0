#pragma once

#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace vo::fw {

// Classes made by name: modules register their documents, frames and views
// under their class names so that templates can be described by those names.
// One registry per base class.
template <class Base> class ClassRegistry {
public:
    using Factory = std::function<std::unique_ptr<Base>()>;
    // Makes an object the caller owns; usable where Base is only declared.
    using Maker = std::function<Base*()>;

    static ClassRegistry& Instance()
    {
        static ClassRegistry registry;
        return registry;
    }

    // A second registration under the same name replaces the first.
    void Add(const QString& name, Factory factory)
    {
        m_makers[name] = [factory] { return factory().release(); };
        m_factories[name] = std::move(factory);
    }

    template <class Derived> void Add(const QString& name)
    {
        Add(name, [] { return std::unique_ptr<Base>(std::make_unique<Derived>()); });
    }

    bool Contains(const QString& name) const { return m_factories.count(name) != 0; }

    // Null for a name nobody registered.
    std::unique_ptr<Base> Create(const QString& name) const
    {
        auto it = m_factories.find(name);
        if (it == m_factories.end())
            return nullptr;
        return it->second();
    }

    Factory FactoryOf(const QString& name) const
    {
        auto it = m_factories.find(name);
        return it == m_factories.end() ? Factory() : it->second;
    }

    Maker MakerOf(const QString& name) const
    {
        auto it = m_makers.find(name);
        return it == m_makers.end() ? Maker() : it->second;
    }

private:
    std::map<QString, Factory> m_factories;
    std::map<QString, Maker> m_makers;
};

} // namespace vo::fw
