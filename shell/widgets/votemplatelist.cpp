#include "shell/widgets/votemplatelist.h"

#include "admin/logentry.h"
#include "admin/rootapp.h"
#include "admin/widgets/structfiledlg.h"
#include "admin/yearfile.h"
#include "foundation/otheryearfile.h"
#include "platform/db/database.h"
#include "platform/fw/widgets/application.h"
#include "platform/fw/widgets/mainframe.h"
#include "sheet/formstruct.h"
#include "sheet/printsetup.h"
#include "sheet/vodoctemplate.h"
#include "shell/widgets/votemplatebox.h"
#include "shell/widgets/vomainfrm.h"
#include "ui/commands.h"
#include "ui/widgets/uienv.h"

#include <QApplication>
#include <QMenu>
#include <QStyle>

#include <array>
#include <cstdio>

using namespace vo::ui;

namespace {
constexpr int kLogOperation = 14;
const char kCopyPrefix[] = "复件_";

QString Q(const std::string& s)
{
    return QString::fromStdString(s);
}

QAction* FindAction(QMenu& menu, int id)
{
    for (QAction* a : menu.actions()) {
        if (a->data().toInt() == id)
            return a;
    }
    return nullptr;
}
} // namespace

CVoTemplateList::CVoTemplateList(CFormDataType& module) : m_module(module) {}

void CVoTemplateList::InstallFactory()
{
    CFormDataType::SetEntryListFactory([](CFormDataType& module, QWidget* parent) -> IEntryList* {
        auto* list = new CVoTemplateList(module);
        if (!list->CreateList(parent, module.m_nSoft)) {
            delete list;
            return nullptr;
        }
        return list;
    });
}

bool CVoTemplateList::CreateList(QWidget* parent, int module)
{
    m_nModule = module;
    setParent(parent);
    setObjectName(QStringLiteral("VoTemplateList%1").arg(module));
    InitList();
    SetViewMode(ViewIcon);
    AddExtendedStyle(LVS_EX_CHECKBOXES);
    SetColumns({QStringLiteral("文档模板"), QStringLiteral("模板号"), QStringLiteral("序号"),
                QStringLiteral("功能说明")},
               {250, 60, 40, 600});
    return true;
}

QString CVoTemplateList::GetDatabaseName()
{
    CRootApp* app = GetRootApp();
    if (app && app->YearFile().IsOpen())
        return Q(app->YearFile().GetFilePath());
    return {};
}

void CVoTemplateList::GetIcons(QList<QIcon>& icons)
{
    // Entry icons are numbered resources; this platform shows one document icon for each.
    const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    for (CVoDocTemplate* t : m_module.Templates()) {
        for (std::size_t i = 0; i < t->m_entries.size(); ++i)
            icons.push_back(icon);
    }
}

void CVoTemplateList::Refill()
{
    m_bFilling = true;
    const std::vector<CVoDocTemplate*> templates = m_module.Templates();
    for (CVoDocTemplate* t : templates) {
        if (!t->AllowsCopies())
            continue;
        for (auto i = t->m_entries.size(); i-- > 0;) {
            if (t->m_entries[i].m_nStored)
                t->m_entries.erase(t->m_entries.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    if (vo::db::Database* db = GetYearDatabase()) {
        for (CVoDocTemplate* t : templates) {
            if (!t->AllowsCopies() || t->m_entries.empty() || !db->TableExists("VoFormList"))
                continue;
            const std::array<vo::db::Value, 1> key{
                vo::db::Value{static_cast<long long>(t->GetTemplateNumber())}};
            auto rs = db->Query(
                "SELECT Trim(sFna),nForm FROM VoFormList WHERE nFlag=? And nOpen<>0 ORDER BY nForm", key);
            for (; !rs.IsEOF(); rs.MoveNext()) {
                CDocEntry entry(t->m_entries.back());
                std::string name = rs.GetText(0);
                entry.m_nMarker = !name.empty() && name[0] == '\t';
                if (entry.m_nMarker)
                    name.erase(0, 1);
                entry.m_nEntry = static_cast<int>(rs.GetLong(1));
                entry.m_sName = entry.m_sDescription = name;
                entry.m_nStored = 1;
                t->m_entries.Add(entry);
            }
        }
    }
    LoadImageLists();
    clear();
    int row = 0;
    for (CVoDocTemplate* t : templates) {
        for (CDocEntry& entry : t->m_entries) {
            InsertRow({Q(entry.m_sName), QString::number(t->GetTemplateNumber()),
                       QString::number(entry.m_nEntry), Q(entry.m_sDescription)},
                      row);
            entry.m_nEnabled = HasRightCode(entry.m_sRight) ? 1 : 0;
            SetCheck(row, entry.m_nEnabled != 0);
            // The box shows the operator's right; the user cannot change it.
            if (QTreeWidgetItem* item = topLevelItem(row))
                item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
            ++row;
        }
    }
    m_bFilling = false;
}

std::vector<int> CVoTemplateList::SelectedRows() const
{
    std::vector<int> rows;
    for (int i = 0; i < GetItemCount(); ++i) {
        if (IsItemSelected(i))
            rows.push_back(i);
    }
    return rows;
}

bool CVoTemplateList::EntryOfRow(int row, CDocEntry& entry, int& templateNumber) const
{
    return m_module.GetEntryByIndex(row, templateNumber, entry) != nullptr;
}

int CVoTemplateList::CollectSelectedTexts(QStringList& texts)
{
    for (int row : SelectedRows()) {
        CDocEntry entry;
        int templateNumber = 0;
        if (EntryOfRow(row, entry, templateNumber))
            texts << QStringLiteral("%1 %2").arg(templateNumber).arg(entry.m_nEntry);
    }
    return static_cast<int>(texts.size());
}

void CVoTemplateList::InitPopupMenu(QMenu& menu)
{
    if (QAction* modify = FindAction(menu, ID_LIST_MODIFY))
        menu.removeAction(modify);
    QAction* cut = FindAction(menu, ID_EDIT_CUT);
    auto add = [&](int id, const char* text) {
        auto* action = new QAction(QString::fromUtf8(text), &menu);
        action->setData(id);
        menu.insertAction(cut, action);
    };
    add(kCmdAddCopy, "增加文档模板(&A)");
    add(kCmdProperties, "文档属性 ...");
    add(kCmdUnload, "卸出文档结构 ...");
    add(kCmdLoad, "载入文档结构 ...");
    menu.insertSeparator(cut);
    add(kCmdRenameTab, "修改模块标签标题 ...");
    add(kCmdTemplateBox, "关闭文档模板框(&X)");
    menu.insertSeparator(cut);
    if (cut)
        menu.removeAction(cut);
}

bool CVoTemplateList::IsCommandEnabled(int nId)
{
    const std::vector<int> rows = SelectedRows();
    const int selected = static_cast<int>(rows.size());
    CDocEntry entry;
    int templateNumber = 0;
    const bool exists = selected > 0 && EntryOfRow(rows.front(), entry, templateNumber);
    switch (nId) {
    case ID_LIST_NEW:
        return selected == 1 && exists && entry.m_nEnabled && !entry.m_nNoNew;
    case ID_LIST_OPEN:
    case kCmdProperties:
        return selected == 1 && exists && entry.m_nEnabled;
    case ID_LIST_DELETE:
        return selected > 1 || (selected == 1 && exists && entry.m_nStored);
    case kCmdAddCopy: {
        CVoDocTemplate* t = exists ? m_module.FindTemplate(templateNumber) : nullptr;
        return selected == 1 && t && t->AllowsCopies();
    }
    case kCmdUnload:
        return selected > 0;
    default:
        return true;
    }
}

bool CVoTemplateList::UpdateCommand(vo::fw::CommandState& state)
{
    if (state.Id() != kCmdTemplateBox)
        return CVoListCtrl::UpdateCommand(state);
    UpdateTemplateBoxItem(state);
    return true;
}

bool CVoTemplateList::HasCommand(int nId) const
{
    switch (nId) {
    case kCmdAddCopy:
    case kCmdProperties:
    case kCmdRenameTab:
    case kCmdTemplateBox:
    case kCmdUnload:
    case kCmdLoad:
        return true;
    default:
        return CVoListCtrl::HasCommand(nId);
    }
}

bool CVoTemplateList::OnCommand(int nId)
{
    switch (nId) {
    case kCmdAddCopy:
        OnAddCopy();
        return true;
    case kCmdProperties:
        m_module.ShowEntryProperties();
        return true;
    case kCmdUnload:
        OnUnloadStructures();
        return true;
    case kCmdLoad:
        OnLoadStructures();
        return true;
    case kCmdRenameTab:
        CVoTemplateBox::RenameTabOfPage(this);
        return true;
    case kCmdTemplateBox:
        CVoTemplateBox::ToggleTemplateBox();
        return true;
    default:
        return CVoListCtrl::OnCommand(nId);
    }
}

void CVoTemplateList::OnNew()
{
    m_module.NewDocument();
}

void CVoTemplateList::OnOpen()
{
    m_module.OpenDocument();
}

void CVoTemplateList::SelectRow(int row)
{
    if (row < 0 || row >= GetItemCount())
        return;
    SelectItem(row);
}

void CVoTemplateList::OnDelete()
{
    if (VoMessageBox(this, QStringLiteral("真的要删除文档模扳吗？"), MsgIcon::Question, MsgButtons::YesNo) !=
        MB_RESULT_YES)
        return;
    vo::db::Database* db = GetYearDatabase();
    std::vector<int> keep;
    int deleted = 0;
    for (int row : SelectedRows()) {
        CDocEntry entry;
        int templateNumber = 0;
        if (!EntryOfRow(row, entry, templateNumber))
            continue;
        if (entry.m_nStored && db) {
            CFormStruct::DeleteForm(templateNumber, entry.m_nEntry, *db);
            CLogEntry(kLogOperation, "删除文档模板：" + entry.m_sName);
            ++deleted;
        } else {
            keep.push_back(row - deleted);
        }
    }
    Refill();
    for (int row : keep)
        SelectRow(row);
}

void CVoTemplateList::OnAddCopy()
{
    const std::vector<int> rows = SelectedRows();
    vo::db::Database* db = GetYearDatabase();
    if (rows.size() != 1 || !db)
        return;
    CDocEntry selected;
    int templateNumber = 0;
    if (!EntryOfRow(rows.front(), selected, templateNumber))
        return;
    CVoDocTemplate* t = m_module.FindTemplate(templateNumber);
    if (!t || t->m_entries.empty())
        return;
    const int pattern = t->m_entries.back().m_nEntry;
    CFormStruct form;
    form.SetKey(db, templateNumber, pattern);
    if (!form.LoadAll())
        return;
    CPrintSetup setup;
    setup.Load(*db, templateNumber, std::to_string(pattern));

    form.nForm = pattern + 1;
    if (form.sFna.compare(0, sizeof kCopyPrefix - 1, kCopyPrefix) != 0)
        form.sFna = kCopyPrefix + form.sFna;
    form.nOpen = 1;
    {
        vo::db::Transaction trans(*db);
        form.SaveAll();
        setup.Save(*db, templateNumber, std::to_string(form.nForm));
        trans.Commit();
    }
    Refill();
    clearSelection();
    SelectRow(m_module.GetEntryIndex(templateNumber, form.nForm));
    CLogEntry(kLogOperation, "增加文档模板：" + form.sFna);
}

void CVoTemplateList::OnPaste()
{
    QStringList rows;
    bool cut = false;
    GetClipboardRows(rows, cut);
    vo::db::Database* target = GetYearDatabase();
    if (rows.size() != 1 || !target)
        return;
    int templateNumber = 0;
    int entryNumber = 0;
    if (std::sscanf(rows.front().toStdString().c_str(), "%d%d", &templateNumber, &entryNumber) != 2)
        return;
    const QString source = GetPasteSource();
    const bool same = source.compare(GetDatabaseName(), Qt::CaseInsensitive) == 0;
    auto error = [this](const char* text) { VoMessageBox(this, QString::fromUtf8(text), MsgIcon::Error); };

    CFormStruct form;
    CPrintSetup setup;
    try {
        std::unique_ptr<vo::db::Database> opened;
        vo::db::Database* from = target;
        if (!same) {
            // The name comes from the clipboard: only a year file of ours
            // under the data root, read-only, as every other paste.
            opened = OpenYearFileUnderDataRoot(source.toStdString());
            if (!opened) {
                VoMessageBox(this, QStringLiteral("打开源数据库：") + source + QStringLiteral(" 失败！"),
                             MsgIcon::Error);
                return;
            }
            from = opened.get();
        }
        form.SetKey(from, templateNumber, entryNumber);
        if (!form.LoadAll()) {
            error("源文档模板尚未存在盘，无法粘帖！");
            return;
        }
        setup.Load(*from, templateNumber, std::to_string(entryNumber));
    } catch (const vo::db::DbError&) {
        error("源文档模板尚未存在盘，无法粘帖！");
        return;
    }

    CDocEntry existing;
    int number = entryNumber;
    if (!same && m_module.FindEntry(existing, templateNumber, entryNumber)) {
        if (VoMessageBox(this, QStringLiteral("该文档模扳已存在，覆盖吗？"), MsgIcon::Question,
                         MsgButtons::YesNo) != MB_RESULT_YES)
            return;
        CFormStruct::DeleteForm(templateNumber, entryNumber, *target);
    } else {
        if (!m_module.FindEntry(existing, templateNumber, 0)) {
            error("系统不能接受该种文档模扳！");
            return;
        }
        CVoDocTemplate* t = m_module.FindTemplate(templateNumber);
        if (!t || !t->AllowsCopies()) {
            error("系统不能产生该种文档模扳的复件！");
            return;
        }
        if (same) {
            if (t->m_entries.empty()) {
                error("文档模扳异常！");
                return;
            }
            number = t->m_entries.back().m_nEntry + 1;
        }
    }
    if (same && form.sFna.compare(0, sizeof kCopyPrefix - 1, kCopyPrefix) != 0)
        form.sFna = kCopyPrefix + form.sFna;
    form.nOpen = 1;
    form.SetKey(target, templateNumber, number);
    {
        vo::db::Transaction trans(*target);
        form.SaveAll();
        setup.Save(*target, templateNumber, std::to_string(number));
        trans.Commit();
    }
    Refill();
    clearSelection();
    SelectRow(m_module.GetEntryIndex(templateNumber, number));
    CLogEntry(kLogOperation, "从" + source.toStdString() + "粘贴文档模板：" + form.sFna);
}

void CVoTemplateList::OnUnloadStructures()
{
    CRootApp* app = GetRootApp();
    if (!app)
        return;
    std::vector<LayoutKey> layouts;
    for (int row : SelectedRows()) {
        CDocEntry entry;
        int templateNumber = 0;
        if (EntryOfRow(row, entry, templateNumber))
            layouts.push_back({templateNumber, entry.m_nEntry});
    }
    if (!layouts.empty())
        UnloadStructures(*app, layouts, this);
}

void CVoTemplateList::OnLoadStructures()
{
    if (CRootApp* app = GetRootApp()) {
        if (LoadStructures(*app, *this, this) > 0)
            Refill();
    }
}

bool CVoTemplateList::FindEntry(int nFlag, int nForm, std::string& name, bool& stored)
{
    CDocEntry entry;
    if (!m_module.FindEntry(entry, nFlag, nForm))
        return false;
    name = entry.m_sName;
    stored = entry.m_nStored != 0;
    return true;
}

bool CVoTemplateList::AllowsCopies(int nFlag)
{
    const CVoDocTemplate* t = m_module.FindTemplate(nFlag);
    return t && t->AllowsCopies();
}

bool CVoTemplateList::LastEntryNumber(int nFlag, int& nForm)
{
    const CVoDocTemplate* t = m_module.FindTemplate(nFlag);
    if (!t || t->m_entries.empty())
        return false;
    nForm = t->m_entries.back().m_nEntry;
    return true;
}

void CVoTemplateList::AppendEntry(int nFlag, int nForm)
{
    CVoDocTemplate* t = m_module.FindTemplate(nFlag);
    if (!t || t->m_entries.empty())
        return;
    // Later files of the same load number their copies after this one.
    CDocEntry entry(t->m_entries.back());
    entry.m_nEntry = nForm;
    entry.m_nStored = 1;
    t->m_entries.Add(entry);
}
