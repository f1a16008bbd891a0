/*
 * Opens a report in two steps: OpenReport makes the document and leaves the request in m_request,
 * from which OnDocumentReady loads the content.
 */
#include "reports/document/vobbdoctemplate.h"

#include "admin/rootapp.h"
#include "reports/document/vobbdoc.h"

vo::fw::Document* CVobbDocTemplate::OpenReport(const std::string& path, bool inDatabase, int number,
                                               const std::string& subPath, bool readOnly, bool visible)
{
    vo::fw::Document* made = CreateNewDocument();
    auto* doc = dynamic_cast<CVobbDoc*>(made);
    if (!doc) {
        if (made)
            DiscardDocument(made);
        ReportCreateFailed();
        return nullptr;
    }
    // Set before ShowDocument, so OnOpenDocument finds them in place.
    doc->bInDatabase = inDatabase;
    doc->nNo = number;
    doc->sSubNo = subPath;
    doc->bReadOnly = readOnly;
    // In the year file 0 is a valid number; -1 leaves open false, which skips OnOpenDocument.
    m_request = {path, inDatabase ? number >= 0 : !path.empty()};
    vo::fw::Document* shown = ShowDocument(doc, visible);
    // Keeps a document readied later from loading this path again.
    m_request = {};
    return shown;
}

bool CVobbDocTemplate::OnDocumentReady(vo::fw::Document* document, vo::fw::ChildFrame* /*frame*/)
{
    auto* doc = dynamic_cast<CVobbDoc*>(document);
    if (!doc)
        return true;
    // A failed load returns before the main window's bars are hidden.
    if (m_request.open && !doc->OnOpenDocument(m_request.path))
        return false;
    // The report window brings its own bars.
    if (CRootApp* app = GetRootApp()) {
        app->ShowTemplateBox(false);
        app->ShowInfoBox(false);
        app->ShowMainBars(false);
    }
    return true;
}
