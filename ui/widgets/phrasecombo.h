#pragma once

// A drop-down box that remembers the phrases typed into one field: they live
// in SysCsTab under 9007, one row a phrase, told apart by the field number
// (CsN) and the owner number (CsNa). The context menu saves or deletes the
// phrase in the box.

#include <QComboBox>

#include <memory>

namespace vo::db {
class Database;
}
class QMenu;

class CPhraseComboBox : public QComboBox {
    Q_OBJECT
public:
    static constexpr int kCategory = 9007;
    static constexpr int ID_SAVE_PHRASE = 43023;
    static constexpr int ID_DELETE_PHRASE = 43024;

    explicit CPhraseComboBox(QWidget* pParent = nullptr);
    ~CPhraseComboBox() override;

    // Keeps the numbers and the database and fills the list with the stored phrases.
    void Load(int nField, int nOwner, vo::db::Database* pDb, const QString& caption);

    // Adds the box's text unless a phrase begins with it; false when nothing was stored.
    bool SavePhrase();
    // Removes the phrase equal to the box's text; false when there is none.
    bool DeletePhrase();

    QString m_strCaption;
    int GetField() const { return m_nField; }
    int GetOwner() const { return m_nOwner; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    // Shows the menu and returns the chosen action, or null.
    virtual QAction* ExecPopupMenu(QMenu& menu, const QPoint& globalPos);

private:
    int m_nField = 0;
    int m_nOwner = 0;
    vo::db::Database* m_pDb = nullptr;
    std::unique_ptr<QMenu> m_pMenu;
};
