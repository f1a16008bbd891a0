/*
 * Keeps registry-style keys and their string values in one INI file through QSettings. A key
 * object holds just a normalised path and an open flag, and Open or Create must succeed before
 * values can be read, written, deleted or listed. Each of those calls builds its own QSettings on
 * the file, so a key holds no file handle between calls. Two free functions wrap the sequence for
 * a single value.
 */
#include "foundation/registrykey.h"

#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace {

QString Q(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

// "Software\VoFiles\Vorn\" -> "Software/VoFiles/Vorn".
std::string NormalKey(std::string_view key)
{
    std::string out;
    for (const char c : key) {
        const char d = c == '\\' ? '/' : c;
        // Skips leading and repeated separators, so "\A\\B" becomes "A/B".
        if (d == '/' && (out.empty() || out.back() == '/'))
            continue;
        out += d;
    }
    while (!out.empty() && out.back() == '/')
        out.pop_back();
    return out;
}

std::string Join(const std::string& key, std::string_view sub)
{
    // The sub-name is normalised as well, so a value name "a\b" addresses b in the sub-group a. An
    // empty name gives the path of the key itself.
    const std::string s = NormalKey(sub);
    if (key.empty())
        return s;
    return s.empty() ? key : key + "/" + s;
}

// A value edited by hand as an unquoted list reads back as one text.
std::string ValueText(const QVariant& v)
{
    // The parts are rejoined with a comma and a blank whatever the spacing in the file: a,b reads
    // back as "a, b".
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QStringLiteral(", ")).toStdString();
    return v.toString().toStdString();
}

QSettings OpenFile()
{
    return QSettings(QString::fromStdString(CRegistryKey::SettingsFilePath()), QSettings::IniFormat);
}

long StatusCode(const QSettings& s)
{
    // Every status but NoError, a format error included, is reported as access denied.
    return s.status() == QSettings::NoError ? kRegistryOk : kRegistryAccessDenied;
}

bool KeyExists(QSettings& s, const std::string& path)
{
    s.beginGroup(QString::fromStdString(path));
    // A group counts as existing only while it holds a value or a sub-group, so a key vanishes
    // with its last entry.
    const bool exists = !s.childKeys().isEmpty() || !s.childGroups().isEmpty();
    s.endGroup();
    return exists;
}

} // namespace

CRegistryKey::CRegistryKey() = default;

CRegistryKey::~CRegistryKey() = default;

std::string CRegistryKey::SettingsFilePath()
{
    return (QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/vorn.ini")
        .toStdString();
}

// The root is ignored: the same sub-key under different roots reaches the same entries. On failure
// the object keeps the path and open state it had before.
long CRegistryKey::Open(RegistryRoot, std::string_view subKey)
{
    const std::string path = NormalKey(subKey);
    QSettings s = OpenFile();
    if (s.status() != QSettings::NoError)
        return kRegistryAccessDenied;
    if (path.empty() || !KeyExists(s, path))
        return kRegistryNotFound;
    m_path = path;
    m_open = true;
    return kRegistryOk;
}

// Does not touch the file, so success here does not tell whether a later write will work.
long CRegistryKey::Create(RegistryRoot, std::string_view subKey)
{
    const std::string path = NormalKey(subKey);
    if (path.empty())
        return kRegistryNotFound;
    // A key without values has no trace in the file; it appears with its first value.
    m_path = path;
    m_open = true;
    return kRegistryOk;
}

void CRegistryKey::Close()
{
    m_path.clear();
    m_open = false;
}

long CRegistryKey::QueryString(std::string& out, std::string_view valueName) const
{
    out.clear();
    if (!m_open)
        return kRegistryNoKey;
    QSettings s = OpenFile();
    if (s.status() != QSettings::NoError)
        return kRegistryAccessDenied;
    const QString key = QString::fromStdString(Join(m_path, valueName));
    // Tells a missing value from one stored as empty text, which returns kRegistryOk with out
    // empty.
    if (!s.contains(key))
        return kRegistryNotFound;
    out = ValueText(s.value(key));
    return kRegistryOk;
}

long CRegistryKey::SetString(std::string_view valueName, std::string_view value)
{
    if (!m_open)
        return kRegistryNoKey;
    QSettings s = OpenFile();
    s.setValue(QString::fromStdString(Join(m_path, valueName)), Q(value));
    // Writes the change out now, so that the status returned covers the write to disk and not just
    // the change in memory.
    s.sync();
    return StatusCode(s);
}

long CRegistryKey::DeleteValue(std::string_view valueName)
{
    if (!m_open)
        return kRegistryNoKey;
    QSettings s = OpenFile();
    const QString key = QString::fromStdString(Join(m_path, valueName));
    if (!s.contains(key))
        return kRegistryNotFound;
    s.remove(key);
    s.sync();
    return StatusCode(s);
}

// Fills both arrays in step, so values[i] belongs to names[i]. They are emptied before any check
// and stay empty on failure. Values in deeper sub-groups are not listed.
long CRegistryKey::EnumValues(CStrArray& values, CStrArray& names, std::string_view subKey) const
{
    values.clear();
    names.clear();
    if (!m_open)
        return kRegistryNoKey;
    QSettings s = OpenFile();
    if (s.status() != QSettings::NoError)
        return kRegistryAccessDenied;
    const std::string path = Join(m_path, subKey);
    if (!KeyExists(s, path))
        return kRegistryNotFound;
    s.beginGroup(QString::fromStdString(path));
    for (const QString& name : s.childKeys()) {
        values.push_back(ValueText(s.value(name)));
        names.push_back(name.toStdString());
    }
    s.endGroup();
    return kRegistryOk;
}

// Gives an empty text for a missing key, a missing value or a read error as well as for a stored
// empty value.
std::string ReadRegistryString(std::string_view key, std::string_view valueName)
{
    CRegistryKey k;
    std::string out;
    if (k.Open(RegistryRoot::CurrentUser, key) == kRegistryOk)
        k.QueryString(out, valueName);
    return out;
}

long WriteRegistryString(std::string_view key, std::string_view valueName, std::string_view value)
{
    CRegistryKey k;
    // Create is used because Open would refuse a key that has no entries yet.
    const long rc = k.Create(RegistryRoot::CurrentUser, key);
    return rc == kRegistryOk ? k.SetString(valueName, value) : rc;
}
