#pragma once

// User settings kept under registry-style keys ("Software\VoFiles\Vorn\...")
// and value names. They live in one per-user INI file in the XDG config
// folder, so the key and value names stay those the rest of the system uses.

#include "foundation/strarray.h"

#include <string>
#include <string_view>

// Result codes of the registry operations: 0 success, else a reason.
enum : long {
    kRegistryOk = 0,
    kRegistryNotFound = 2,     // no such key or value
    kRegistryAccessDenied = 5, // the settings file cannot be read or written
    kRegistryNoKey = 6,        // no key is held
};

enum class RegistryRoot { CurrentUser };

class CRegistryKey {
public:
    CRegistryKey();
    virtual ~CRegistryKey();
    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;

    // Opens an existing key (one holding a value or a sub-key); on success the
    // new key replaces a held one.
    long Open(RegistryRoot root, std::string_view subKey);
    // Opens the key, creating it when missing.
    long Create(RegistryRoot root, std::string_view subKey);
    void Close();
    bool IsOpen() const { return m_open; }
    const std::string& KeyPath() const { return m_path; }

    long QueryString(std::string& out, std::string_view valueName) const;
    long SetString(std::string_view valueName, std::string_view value);
    long DeleteValue(std::string_view valueName);
    // Every value of the sub-key of the held key, in name order.
    long EnumValues(CStrArray& values, CStrArray& names, std::string_view subKey) const;

    // The settings file: $XDG_CONFIG_HOME/vorn.ini (~/.config when unset).
    static std::string SettingsFilePath();

private:
    std::string m_path; // "Software/VoFiles/..." without leading or trailing "/"
    bool m_open = false;
};

// Reads one value of a key, empty when the key or the value is missing.
std::string ReadRegistryString(std::string_view key, std::string_view valueName);
// Writes one value, creating the key; returns the result code.
long WriteRegistryString(std::string_view key, std::string_view valueName, std::string_view value);
