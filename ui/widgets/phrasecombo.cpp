/*
 * Keeps the list of an editable combo box in step with rows of SysCsTab. Load ties the box to a
 * field, an owner and a database and fills the list; SavePhrase and DeletePhrase then change the
 * list first and the table second, using the same numbers. The context menu leads to these two
 * through the ID stored in the chosen action. Database errors while saving or deleting end in a
 * message box and a false result.
 */
#include "ui/widgets/phrasecombo.h"

#include "platform/db/database.h"
#include "ui/widgets/uienv.h"

#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>

using vo::db::Value;

CPhraseComboBox::CPhraseComboBox(QWidget* pParent) : QComboBox(pParent)
{
    setEditable(true);
    // With another policy, Enter would add the typed text to the list without a row in the table.
    setInsertPolicy(QComboBox::NoInsert);
    // A right click on the text goes to the box's own menu.
    lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
    m_pMenu = std::make_unique<QMenu>(QStringLiteral("具有存词功能的组合框"));
    m_pMenu->addAction(QStringLiteral("保存词语"))->setData(ID_SAVE_PHRASE);
    m_pMenu->addAction(QStringLiteral("删除词条"))->setData(ID_DELETE_PHRASE);
}

// Defined here because unique_ptr needs the complete QMenu to delete it, and the header only
// declares the class.
CPhraseComboBox::~CPhraseComboBox() = default;

void CPhraseComboBox::Load(int nField, int nOwner, vo::db::Database* pDb, const QString& caption)
{
    m_nField = nField;
    m_nOwner = nOwner;
    // Not owned: the database must outlive later calls to SavePhrase and DeletePhrase.
    m_pDb = pDb;
    m_strCaption = caption;
    clear();
    if (m_pDb == nullptr)
        return;
    const Value params[] = {static_cast<long long>(m_nField), std::to_string(m_nOwner)};
    for (auto rs =
             m_pDb->Query("Select RTrim(CsVal) From SysCsTab Where Cs=9007 And CsN=? And CsNa=?", params);
         !rs.IsEOF(); rs.MoveNext())
        addItem(QString::fromStdString(rs.GetText(0)));
}

bool CPhraseComboBox::SavePhrase()
{
    const QString text = currentText();
    if (text.isEmpty())
        return false;
    for (int i = 0; i < count(); ++i) {
        // The test is one-sided and ignores case: with "Abcd" in the list "abc" is refused, but
        // with "abc" in the list "Abcd" is added.
        if (itemText(i).startsWith(text, Qt::CaseInsensitive))
            return false;
    }
    addItem(text);
    setCurrentIndex(count() - 1);
    if (m_pDb == nullptr)
        return true;
    // The phrase is bound as a value, so quotes in it are stored as typed.
    const Value params[] = {static_cast<long long>(m_nField), std::to_string(m_nOwner), text.toStdString()};
    try {
        m_pDb->Execute("Insert Into SysCsTab(Cs,CsN,CsNa,CsVal) Values(9007,?,?,?)", vo::db::kFailOnError,
                       params);
    } catch (const vo::db::DbError& e) {
        vo::ui::VoMessageBox(this, QString::fromStdString(e.UserMessage()), vo::ui::MsgIcon::Error);
        return false;
    }
    return true;
}

bool CPhraseComboBox::DeletePhrase()
{
    const QString text = currentText();
    int nFound = -1;
    for (int i = 0; i < count() && nFound < 0; ++i) {
        if (itemText(i).compare(text, Qt::CaseInsensitive) == 0)
            nFound = i;
    }
    if (nFound < 0)
        return false;
    // The stored spelling, not the typed one, goes into the Delete, since the match above ignores
    // case. It is copied before removeItem() makes the index stale.
    const QString phrase = itemText(nFound);
    removeItem(nFound);
    if (m_pDb == nullptr)
        return true;
    const Value params[] = {static_cast<long long>(m_nField), std::to_string(m_nOwner), phrase.toStdString()};
    try {
        m_pDb->Execute("Delete From SysCsTab Where Cs=9007 And CsN=? And CsNa=? And CsVal=?",
                       vo::db::kFailOnError, params);
    } catch (const vo::db::DbError& e) {
        vo::ui::VoMessageBox(this, QString::fromStdString(e.UserMessage()), vo::ui::MsgIcon::Error);
        return false;
    }
    return true;
}

QAction* CPhraseComboBox::ExecPopupMenu(QMenu& menu, const QPoint& globalPos)
{
    // Blocks until the menu closes; null means it was dismissed.
    return menu.exec(globalPos);
}

void CPhraseComboBox::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    QAction* pChosen = ExecPopupMenu(*m_pMenu, event->globalPos());
    if (pChosen == nullptr)
        return;
    if (pChosen->data().toInt() == ID_SAVE_PHRASE)
        SavePhrase();
    else if (pChosen->data().toInt() == ID_DELETE_PHRASE)
        DeletePhrase();
}
