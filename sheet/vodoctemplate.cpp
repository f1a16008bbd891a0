#include "sheet/vodoctemplate.h"

#include "platform/fw/document.h"

CVoDocTemplate::CVoDocTemplate(int resourceId, DocumentFactory makeDocument, FrameFactory makeFrame,
                               ViewFactory makeView, int templateNumber, int copies)
    : DocTemplate(resourceId, std::move(makeDocument), std::move(makeFrame), std::move(makeView)),
      m_nCopies(copies)
{
    SetTemplateNumber(templateNumber);
}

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
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].m_nEntry == entry)
            return static_cast<int>(i);
    }
    return -1;
}

vo::fw::Document* CVoDocTemplate::OpenEntry(const CDocEntry& entry, int /*open*/, bool visible,
                                            bool properties)
{
    if (properties)
        return nullptr;
    vo::fw::Document* document = OpenNewDocument(visible);
    if (document)
        document->SetTitle(QString::fromStdString(entry.m_sName));
    return document;
}
