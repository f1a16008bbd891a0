#pragma once

// Files kept for their own writer while a test runs, as the reports module
// keeps report files: every other writer asked about a path ending in the
// given extension, or leading there by a symbolic link (a file there or
// not), is refused with "<path>\n\n该文件名无效!".

#include "platform/db/safefile.h"

#include <string>

namespace vo::test {

class KeptFiles {
public:
    explicit KeptFiles(std::string ext = ".LNR")
        : m_previous(vo::db::SetForeignWriteGuard([ext = std::move(ext)](const std::string& path) {
              return path.ends_with(ext) || vo::db::LinkedFilePath(path).ends_with(ext)
                         ? path + "\n\n该文件名无效!"
                         : std::string();
          }))
    {
    }
    ~KeptFiles() { vo::db::SetForeignWriteGuard(std::move(m_previous)); }
    KeptFiles(const KeptFiles&) = delete;
    KeptFiles& operator=(const KeptFiles&) = delete;

private:
    vo::db::ForeignWriteGuard m_previous;
};

} // namespace vo::test
