/*
 * Builds and assigns document entries, keeping the target's marker on assignment.
 */
#include "sheet/docentry.h"

// An empty description takes the name; the marker starts at 0 and the enabled flag at 1, their
// defaults in the class.
CDocEntry::CDocEntry(int entry, const std::string& name, const std::string& description, int noNew,
                     const std::string& right, int icon, int stored)
    : m_nEntry(entry), m_sName(name), m_sDescription(description.empty() ? name : description),
      m_nNoNew(noNew), m_sRight(right), m_nIcon(icon), m_nStored(stored)
{
}

CDocEntry& CDocEntry::operator=(const CDocEntry& other)
{
    m_nEntry = other.m_nEntry;
    m_sName = other.m_sName;
    m_sDescription = other.m_sDescription;
    m_nNoNew = other.m_nNoNew;
    m_sRight = other.m_sRight;
    m_nIcon = other.m_nIcon;
    m_nEnabled = other.m_nEnabled;
    m_nStored = other.m_nStored;
    return *this;
}
