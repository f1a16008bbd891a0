#pragma once

// Layout structure files: the layouts of chosen document entries (list row,
// column formulas, column-head blocks, head and foot fields, page setup,
// fonts and column widths) carried between year files as a backup set of a
// temporary database with the core schema. The temporary database lives in
// a private temporary folder for the length of one unload or load.

#include "admin/mdbbak.h"

#include <optional>
#include <string>
#include <vector>

namespace vo::db {
class Database;
}

// A layout: template number and entry number.
struct LayoutKey {
    int nFlag = 0;
    int nForm = 0;
    bool operator==(const LayoutKey&) const = default;
};

// What loading needs to know of the module's document entries and how it
// adds one; the template list implements it.
class IStructureTarget {
public:
    virtual ~IStructureTarget() = default;
    // Whether the module has entry (T, N); its name and whether it was added
    // by the user (a stored entry).
    virtual bool FindEntry(int nFlag, int nForm, std::string& name, bool& stored) = 0;
    virtual bool AllowsCopies(int nFlag) = 0;
    // The number of the template's last entry; false when it has none.
    virtual bool LastEntryNumber(int nFlag, int& nForm) = 0;
    // Appends a copy of the template's last entry with the number.
    virtual void AppendEntry(int nFlag, int nForm) = 0;
};

class CStructFile {
public:
    // The data-file extension word followed by "templ".
    static std::string Extension(const std::string& dataExt) { return dataExt + "templ"; }

    // Writes the layouts that exist in the year file to the path. False when
    // none was found ("没有卸出文档结构！") or writing failed; the failure
    // has been shown.
    static bool Unload(vo::db::Database& yearDb, const std::vector<LayoutKey>& layouts,
                       const std::string& path, const CVoMDBBak::SchemaBuilder& schema = {});

    // Loads the layouts of a structure file into the year file, asking about
    // each that exists; -1 after a shown failure (the year file unchanged),
    // else the number loaded. A file whose every layout was passed over
    // tells the user that nothing was loaded.
    static int Load(vo::db::Database& yearDb, const std::string& path, IStructureTarget& target,
                    const CVoMDBBak::SchemaBuilder& schema = {});

    // --- the layout rows in the seven layout tables ---
    static bool HasLayout(vo::db::Database& db, int nFlag, int nForm);
    static void DeleteLayout(vo::db::Database& db, int nFlag, int nForm);
    // Copies layout (T, N) of one file into another as (T, M); nOpen, when
    // given, replaces the list row's. The caller holds the transaction.
    static void CopyLayout(vo::db::Database& from, int nFlag, int nForm, vo::db::Database& to, int nTarget,
                           std::optional<int> nOpen = std::nullopt);

    // The remembered paths (SysCsTab 9009 of the settings database): 10 the
    // last unloaded file, 11 the last loaded one.
    static std::string RememberedPath(vo::db::Database* settings, bool loaded);
    static void RememberPath(vo::db::Database* settings, bool loaded, const std::string& path);
};
