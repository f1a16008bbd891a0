#pragma once

// One document entry of a sheet template: a document the user picks in the
// module's list of the template box.

#include <string>
#include <vector>

class CDocEntry {
public:
    CDocEntry() = default;
    CDocEntry(int entry, const std::string& name, const std::string& description, int noNew,
              const std::string& right, int icon, int stored = 0);
    CDocEntry(const CDocEntry& other) = default;
    // Every field but the marker flag: a document's copy keeps its own marker.
    CDocEntry& operator=(const CDocEntry& other);

    int m_nEntry = 0;
    int m_nMarker = 0;
    std::string m_sName;
    std::string m_sDescription;
    int m_nNoNew = 0;
    std::string m_sRight;
    int m_nIcon = 0;
    int m_nEnabled = 1;
    // 1 for an entry the user added, kept in VoFormList.
    int m_nStored = 0;
};

class CEntryArray : public std::vector<CDocEntry> {
public:
    // Appends a copy and returns its index.
    int Add(const CDocEntry& entry)
    {
        push_back(entry);
        return static_cast<int>(size()) - 1;
    }
};
