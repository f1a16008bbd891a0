/*
 * Gives a module descriptor its default start-up and its tab label. Initialize leads through
 * RegisterTemplates to ReadTabLabel, while the two Register overloads put the descriptor into the
 * application's module list. ReadTabLabel and SaveTabLabel share one per-user settings value,
 * named after m_nSoft, so that number must be set before either runs.
 */
#include "admin/vodatatype.h"

#include "admin/rootapp.h"

#include "foundation/registrykey.h"
#include "platform/fw/doctemplate.h"

namespace {
std::string TabLabelValue(int moduleNo)
{
    return "tablabel_" + std::to_string(moduleNo);
}
} // namespace

void CVoDataType::Initialize()
{
    RegisterTemplates();
}

void CVoDataType::RegisterTemplates()
{
    ReadTabLabel();
}

bool CVoDataType::CreateListWindow(QWidget* /*parent*/)
{
    return true;
}

void CVoDataType::Register()
{
    if (CRootApp* app = GetRootApp())
        app->RegisterModule(this);
}

vo::fw::DocTemplate* CVoDataType::Register(std::unique_ptr<vo::fw::DocTemplate> firstTemplate)
{
    CRootApp* app = GetRootApp();
    if (!app)
        return nullptr;
    app->RegisterModule(this);
    vo::fw::DocTemplate* added = app->AddDocTemplate(std::move(firstTemplate));
    // Once set, the flag stays set: a later call whose template is not added cannot clear it.
    m_bOffersTemplates = m_bOffersTemplates || added != nullptr;
    return added;
}

void CVoDataType::ReadTabLabel()
{
    CRootApp* app = GetRootApp();
    if (!app)
        return;
    CRegistryKey key;
    if (key.Open(RegistryRoot::CurrentUser, app->UserSettingsKey()) != kRegistryOk)
        return;
    // The label goes through a local, so a failed query leaves the default in m_sTabLabel.
    std::string label;
    if (key.QueryString(label, TabLabelValue(m_nSoft)) == kRegistryOk)
        m_sTabLabel = label;
}

void CVoDataType::SaveTabLabel() const
{
    CRootApp* app = GetRootApp();
    if (!app)
        return;
    CRegistryKey key;
    if (key.Create(RegistryRoot::CurrentUser, app->UserSettingsKey()) != kRegistryOk)
        return;
    key.SetString(TabLabelValue(m_nSoft), m_sTabLabel);
}
