#pragma once

// The document template of reports (resource 304): through it every report
// window is opened, from a report file, from the year file or new. While a
// report window is open the main window's template box, information box,
// tool bar and status bar are hidden.

#include "platform/fw/doctemplate.h"

#include <string>

namespace vo::fw {
class Document;
}

class CVobbDocTemplate : public vo::fw::DocTemplate {
public:
    static constexpr int kResource = 304;

    using vo::fw::DocTemplate::DocTemplate;

    // A report file from path (inDatabase false and a path given), report
    // `number` of the year file with its sub-table path (inDatabase true,
    // number not negative), else a new report of that storage form; shown
    // in its window when visible. Null when it could not be opened (message
    // 61700 when the document or its window could not be made).
    virtual vo::fw::Document* OpenReport(const std::string& path, bool inDatabase, int number,
                                         const std::string& subPath, bool readOnly, bool visible = true);

protected:
    bool OnDocumentReady(vo::fw::Document* document, vo::fw::ChildFrame* frame) override;

private:
    // The open asked of the document being made.
    struct Request {
        std::string path;
        bool open = false;
    };
    Request m_request;
};
