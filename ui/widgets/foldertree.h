#pragma once

// A tree of the folders of the file system (hidden ones included), filled
// as the user opens its branches. A folder shows the expand button only when
// it holds subfolders. Selecting a folder announces its path.

#include <QFileSystemModel>
#include <QTreeView>

// The folder model: folders only, and children announced only where there
// are subfolders.
class CFolderModel : public QFileSystemModel {
    Q_OBJECT
public:
    explicit CFolderModel(QObject* pParent = nullptr);
    bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
};

class CFolderTree : public QTreeView {
    Q_OBJECT
public:
    explicit CFolderTree(QWidget* pParent = nullptr);

    // Rebuilds the tree from the root of the file system with the home
    // folder opened and selected.
    void Populate();
    // Opens the branches down to the folder and selects it; false when it
    // is not a folder.
    bool SelectPath(const QString& path);
    // The folder of the current item; empty when none.
    QString SelectedPath() const;
    CFolderModel* Model() const { return m_pModel; }

signals:
    // A folder was selected.
    void PathSelected(const QString& path);

private:
    CFolderModel* m_pModel;
};
