/*
 * Registers the entries of a sheet template and turns an entry into an open document. Both public
 * open methods pass a callback for obtaining the parameters to Open, which runs the steps before
 * the window and then calls ShowDocument. The two hooks, OnDocumentReady and OnDocumentShown, do
 * the remaining work once there is a frame. Database errors are caught at each of these stages and
 * reported through one helper, so a failure ends in a message. The documents share the template's
 * m_params through a pointer, so what one document leaves there the next one finds.
 */
#include "sheet/vodoctemplate.h"

#include "admin/logentry.h"
#include "admin/rootapp.h"
#include "platform/db/value.h"
#include "platform/fw/message.h"
#include "sheet/vodoc.h"

namespace {

// A failing statement while a document is made: the user sees it, the open is given up.
void ReportDbError(const vo::db::DbError& e)
{
    vo::fw::ShowMessage(QString::fromStdString(e.UserMessage()), vo::fw::msg::Ok | vo::fw::msg::IconError);
}

} // namespace

CVoDocTemplate::CVoDocTemplate(int resourceId, DocumentFactory makeDocument, FrameFactory makeFrame,
                               ViewFactory makeView, int templateNumber, int copies)
    : DocTemplate(resourceId, std::move(makeDocument), std::move(makeFrame), std::move(makeView)),
      m_nCopies(copies)
{
    SetTemplateNumber(templateNumber);
}

// Takes class names instead of factories, so the classes must be known by name, as
// CVoLogDoc::RegisterClass does for its own.
CVoDocTemplate::CVoDocTemplate(int resourceId, const QString& documentClass, const QString& frameClass,
                               const QString& viewClass, int templateNumber, int copies)
    : DocTemplate(resourceId, documentClass, frameClass, viewClass), m_nCopies(copies)
{
    SetTemplateNumber(templateNumber);
}

int CVoDocTemplate::AddEntry(int entry, const std::string& name, const std::string& description, int noNew,
                             const std::string& right, int icon, int stored)
{
    return m_entries.Add(CDocEntry(entry, name, description, noNew, right, icon, stored));
}

int CVoDocTemplate::FindEntryIndex(int entry) const
{
    // A linear search in registration order: if a number was added twice, the earlier entry is
    // found. The result is a position in m_entries, which can differ from the entry number.
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].m_nEntry == entry)
            return static_cast<int>(i);
    }
    return -1;
}

CVoDoc* CVoDocTemplate::MakeDocument(const CDocEntry& entry, int open)
{
    vo::fw::Document* made = CreateNewDocument();
    // The cast gives null both when nothing was created and when the document is of another class;
    // only in the second case is there an object to discard.
    auto* document = dynamic_cast<CVoDoc*>(made);
    if (!document) {
        // A template of sheets makes sheet documents only.
        if (made)
            DiscardDocument(made);
        ReportCreateFailed();
        return nullptr;
    }
    document->m_nModule = ModuleNumber();
    document->m_nTemplate = TemplateNumber();
    document->m_entry = entry;
    document->m_nOpen = open;
    // The document gets the address of the list, not a copy, so the template has to outlive it.
    document->SetStateItems(&m_params);
    // Runs after the numbers, the entry, the open flag and the parameter list are set, so that
    // initialisation can rely on them.
    document->InitFromModule();
    return document;
}

vo::fw::Document* CVoDocTemplate::OpenEntry(const CDocEntry& entry, int open, bool visible, bool properties)
{
    // With properties set the || stops before AskParams, so a properties sheet opens without a
    // parameter question.
    return Open(entry, open, visible, properties,
                [open, properties](CVoDoc& document) { return properties || document.AskParams(open) != 0; });
}

vo::fw::Document* CVoDocTemplate::OpenEntryWithParams(const CDocEntry& entry, const CStrArray& params,
                                                      bool visible)
{
    // The callback holds params by reference, which is enough because Open calls it before
    // returning.
    return Open(entry, 1, visible, false, [&params](CVoDoc& document) {
        return document.TakeParams(params) != 0 || document.AskParams(1) != 0;
    });
}

vo::fw::Document* CVoDocTemplate::Open(const CDocEntry& entry, int open, bool visible, bool properties,
                                       const std::function<bool(CVoDoc&)>& takeParams)
{
    // Declared outside the try so that the handler can discard a document that failed while taking
    // parameters or building its structure.
    CVoDoc* document = nullptr;
    try {
        document = MakeDocument(entry, open);
        if (!document)
            return nullptr;
        if (!takeParams(*document)) {
            // The user cancelled: nothing to say.
            DiscardDocument(document);
            return nullptr;
        }
        // The columns are built after the parameters are accepted, and before either the
        // properties sheet or the window needs them.
        document->BuildStructure();
        if (properties) {
            if (document->CanShowProperties())
                document->ShowPropertiesSheet();
            DiscardDocument(document);
            return nullptr;
        }
    } catch (const vo::db::DbError& e) {
        if (document)
            DiscardDocument(document);
        ReportDbError(e);
        return nullptr;
    }
    // Outside the try: the hooks below catch the database errors of filling and logging
    // themselves.
    return ShowDocument(document, visible);
}

bool CVoDocTemplate::OnDocumentReady(vo::fw::Document* document, vo::fw::ChildFrame* /*frame*/)
{
    auto* sheet = dynamic_cast<CVoDoc*>(document);
    if (!sheet)
        return true;
    try {
        sheet->FillRows();
    } catch (const vo::db::DbError& e) {
        ReportDbError(e);
        return false;
    }
    // The document frame brings its own bars.
    CRootApp* app = GetRootApp();
    // Only the first document window hides the main bars; while another is open they are left as
    // they are.
    if (app && !app->HasOpenDocumentWindow())
        app->ShowMainBars(false);
    return true;
}

void CVoDocTemplate::OnDocumentShown(vo::fw::Document* document, vo::fw::ChildFrame* /*frame*/)
{
    auto* sheet = dynamic_cast<CVoDoc*>(document);
    if (!sheet)
        return;
    try {
        // m_nOpen was set in MakeDocument and picks the log text: 0 is logged as a new document,
        // any other value as an opened one.
        if (sheet->m_nOpen)
            CLogEntry(kLogOpenDocument, "打开文档：" + sheet->m_entry.m_sName);
        else
            CLogEntry(kLogNewDocument, "新建文档：" + sheet->m_entry.m_sName);
    } catch (const vo::db::DbError& e) {
        // The document is open all the same; the user learns that the log missed it.
        ReportDbError(e);
    }
}
