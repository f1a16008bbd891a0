#include "admin/vodatatype.h"

#include "admin/rootapp.h"

#include "foundation/registrykey.h"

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

void CVoDataType::ReadTabLabel()
{
    CRootApp* app = GetRootApp();
    if (!app)
        return;
    CRegistryKey key;
    if (key.Open(RegistryRoot::CurrentUser, app->UserSettingsKey()) != kRegistryOk)
        return;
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
