#pragma once

// Dialog 821: one print field of a special print item, added (number 0, new)
// or changed (its number). The field's place on the paper in tenths of a
// millimetre, its font and, for the user's own fields (numbered from 1000),
// its number and name. OK stores the field at once.

#include "ui/printfield.h"
#include "ui/widgets/posdialog.h"

class CMaskEdit;
class QCheckBox;
class QComboBox;
namespace vo::db {
class Database;
}

class CPrintFieldDlg : public CPosDialog {
    Q_OBJECT
public:
    CPrintFieldDlg(vo::db::Database& db, int itemCode, int fieldNumber, bool isNew,
                   QWidget* pParent = nullptr);
    ~CPrintFieldDlg() override;

    // A new field starts from another field's values (under its own new number).
    void StartFrom(const CPrintField& field);

    // After OK: the field as stored.
    CPrintField m_field;

    QWidget* Control(int nId) const { return GetDlgItem(nId); }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    // The four faces offered.
    static const char* const kFaces[4];

    vo::db::Database& m_db;
    int m_nItemCode;
    int m_nNumber;
    bool m_bNew;
    // 序号, 水平, 垂直, 字高, 字粗, 字域名, 打印宽度.
    CMaskEdit* m_pNumber = nullptr;
    CMaskEdit* m_pX = nullptr;
    CMaskEdit* m_pY = nullptr;
    CMaskEdit* m_pHeight = nullptr;
    CMaskEdit* m_pWeight = nullptr;
    CMaskEdit* m_pName = nullptr;
    CMaskEdit* m_pWidth = nullptr;
    QComboBox* m_pFace = nullptr;
    QCheckBox* m_pItalic = nullptr;
    QCheckBox* m_pUnderline = nullptr;
};
