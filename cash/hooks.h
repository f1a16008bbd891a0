#pragma once

// A function the widgets put in place for the engine's documents and views
// (a parameter dialog, a progress window), one per function type: the
// engine asks for it by its type and runs nothing while none is set.

#include <utility>

template <class Fn> Fn& HookOf()
{
    static Fn hook;
    return hook;
}

// Puts the function in place; the one before is given back.
template <class Fn> Fn ReplaceHook(Fn hook)
{
    Fn previous = std::move(HookOf<Fn>());
    HookOf<Fn>() = std::move(hook);
    return previous;
}
