#pragma once

// Dialog 804 "文件夹浏览": a folder typed or picked in the folder tree; OK
// offers to create a folder that is not there yet.

#include "ui/widgets/vodlg.h"

class CFolderTree;
class QLineEdit;

class CFolderDlg : public CVoDlg {
    Q_OBJECT
public:
    explicit CFolderDlg(const QString& path, QWidget* pParent = nullptr);

    QString GetPath() const { return m_strPath; }
    CFolderTree* Tree() const { return m_pTree; }
    QLineEdit* PathEdit() const { return m_pEdit; }

protected:
    bool OnInitDialog() override;
    bool UpdateData(bool bSaveAndValidate = true) override;
    bool Validate() override;

private:
    void OnTreePath(const QString& path);

    QString m_strPath;
    QLineEdit* m_pEdit;
    CFolderTree* m_pTree;
};
