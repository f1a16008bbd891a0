#include "ui/widgets/foldertree.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>

CFolderModel::CFolderModel(QObject* pParent) : QFileSystemModel(pParent)
{
    setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::Drives);
    setReadOnly(true);
    // Links are listed but never resolved into their targets' names.
    setResolveSymlinks(false);
}

bool CFolderModel::hasChildren(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return true;
    if (!QFileSystemModel::hasChildren(parent))
        return false;
    // Asked only for branches the user sees, so one look into the folder is cheap.
    const QDir dir(filePath(parent));
    return !dir.entryList(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty();
}

CFolderTree::CFolderTree(QWidget* pParent) : QTreeView(pParent), m_pModel(new CFolderModel(this))
{
    setModel(m_pModel);
    for (int c = 1; c < m_pModel->columnCount(); ++c)
        hideColumn(c);
    header()->hide();
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) {
                if (!current.isValid())
                    return;
                const QString path = m_pModel->filePath(current);
                if (QFileInfo(path).isDir())
                    emit PathSelected(path);
            });
    // The folders load in the background: the chosen one is brought into
    // view again once the rows above it are there.
    connect(m_pModel, &QFileSystemModel::directoryLoaded, this, [this] {
        if (currentIndex().isValid())
            scrollTo(currentIndex());
    });
}

void CFolderTree::Populate()
{
    m_pModel->setRootPath(QDir::rootPath());
    SelectPath(QDir::homePath());
}

bool CFolderTree::SelectPath(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isDir())
        return false;
    const QModelIndex index = m_pModel->index(info.absoluteFilePath());
    if (!index.isValid())
        return false;
    for (QModelIndex p = index.parent(); p.isValid(); p = p.parent())
        expand(p);
    setCurrentIndex(index);
    scrollTo(index);
    return true;
}

QString CFolderTree::SelectedPath() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? m_pModel->filePath(current) : QString();
}
