#include "admin/vodatatype.h"

#include "admin/rootapp.h"

#include <QSettings>

namespace {
QString TabLabelKey(int moduleNo)
{
    return QStringLiteral("tablabel_%1").arg(moduleNo);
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
    auto settings = app->OpenUserSettings();
    const QVariant value = settings->value(TabLabelKey(m_nSoft));
    if (value.isValid())
        m_sTabLabel = value.toString().toStdString();
}

void CVoDataType::SaveTabLabel() const
{
    CRootApp* app = GetRootApp();
    if (!app)
        return;
    auto settings = app->OpenUserSettings();
    settings->setValue(TabLabelKey(m_nSoft), QString::fromStdString(m_sTabLabel));
    settings->sync();
}
