/*
 * Counts the open waits in one shared depth and asks the installed maker for a popup only when the
 * outermost begins.
 */
#include "ledger/books/bookwait.h"

namespace {

CBookWait::Maker& TheMaker()
{
    static CBookWait::Maker maker;
    return maker;
}

int& Depth()
{
    static int depth = 0;
    return depth;
}

} // namespace

CBookWait::Maker CBookWait::SetMaker(Maker maker)
{
    Maker previous = std::move(TheMaker());
    TheMaker() = std::move(maker);
    return previous;
}

CBookWait::CBookWait()
{
    // The depth rises even without a maker, to match the destructor's decrement.
    if (Depth()++ == 0 && TheMaker())
        m_popup = TheMaker()();
}

CBookWait::~CBookWait()
{
    m_popup.reset();
    --Depth();
}
