#pragma once

// The wait popup around a long fill of a book document. The documents are
// engine code; the widgets put the popup's maker in place. Nested waits
// show one popup.

#include <functional>
#include <memory>

class CBookWait {
public:
    // Makes the popup; the popup goes when the returned object does.
    using Maker = std::function<std::shared_ptr<void>()>;
    // Returns the maker set before.
    static Maker SetMaker(Maker maker);

    CBookWait();
    ~CBookWait();
    CBookWait(const CBookWait&) = delete;
    CBookWait& operator=(const CBookWait&) = delete;

private:
    std::shared_ptr<void> m_popup;
};
