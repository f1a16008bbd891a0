#include "sheet/formstruct.h"

#include "admin/structfile.h"
#include "platform/db/database.h"

#include <array>

using vo::db::Value;

namespace {
std::array<Value, 2> Key(int flag, int form)
{
    return {Value{static_cast<long long>(flag)}, Value{static_cast<long long>(form)}};
}

long long L(int v)
{
    return v;
}
} // namespace

void CFormStruct::SetKey(vo::db::Database* db, int flag, int form)
{
    m_pDatabase = db;
    nFlag = flag;
    nForm = form;
}

vo::db::Database& CFormStruct::Db() const
{
    if (!m_pDatabase)
        throw vo::db::DbError("no database for the layout");
    return *m_pDatabase;
}

int CFormStruct::ReadListRow()
{
    const auto key = Key(nFlag, nForm);
    auto rs = Db().Query("SELECT sFna,nOpen,nTopNum FROM VoFormList WHERE nFlag=? And nForm=?", key);
    if (rs.IsEOF())
        return 0;
    sFna = rs.GetText(0);
    m_nMarker = 0;
    if (!sFna.empty() && sFna[0] == '\t') {
        m_nMarker = 1;
        sFna.erase(0, 1);
    }
    nOpen = static_cast<int>(rs.GetLong(1));
    nTopNum = static_cast<int>(rs.GetLong(2));
    return 1;
}

int CFormStruct::LoadFormulas()
{
    m_formulas.clear();
    const auto key = Key(nFlag, nForm);
    auto rs = Db().Query("SELECT nType,nFact,nLess,nMore,sFormula FROM VoFormFormula WHERE nFlag=? And "
                         "nForm=? ORDER BY nCol",
                         key);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        CFormulaItem item;
        item.Set(static_cast<int>(rs.GetLong(0)), static_cast<int>(rs.GetLong(1)),
                 static_cast<int>(rs.GetLong(2)), static_cast<int>(rs.GetLong(3)), rs.GetText(4));
        m_formulas.push_back(item);
    }
    return static_cast<int>(m_formulas.size());
}

int CFormStruct::LoadTopWords()
{
    m_topWords.clear();
    const auto key = Key(nFlag, nForm);
    auto rs = Db().Query("SELECT nCol1,nRow1,nCol2,nRow2,sWords FROM VoFormTopWord WHERE nFlag=? And nForm=? "
                         "ORDER BY nCol1,nRow1",
                         key);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        m_topWords.push_back({static_cast<int>(rs.GetLong(0)), static_cast<int>(rs.GetLong(1)),
                              static_cast<int>(rs.GetLong(2)), static_cast<int>(rs.GetLong(3)),
                              rs.GetText(4)});
    }
    return static_cast<int>(m_topWords.size());
}

int CFormStruct::LoadHeadNotes()
{
    m_headNotes.clear();
    const auto key = Key(nFlag, nForm);
    auto rs = Db().Query("SELECT bIsTail,nRow,nColPecent,bIsUse,bIsSystem,sNote,sWords FROM VoFormHeadNote "
                         "WHERE nFlag=? And nForm=? ORDER BY bIsTail,nRow,Right(100+nColPecent,2)",
                         key);
    for (; !rs.IsEOF(); rs.MoveNext()) {
        CHeadNoteItem item;
        item.Set(static_cast<int>(rs.GetLong(0)), static_cast<int>(rs.GetLong(1)),
                 static_cast<int>(rs.GetLong(2)), static_cast<int>(rs.GetLong(3)),
                 static_cast<int>(rs.GetLong(4)), rs.GetText(5), rs.GetText(6));
        m_headNotes.push_back(item);
    }
    return static_cast<int>(m_headNotes.size());
}

bool CFormStruct::LoadAll()
{
    if (ReadListRow() <= 0)
        return false;
    LoadFormulas();
    LoadTopWords();
    LoadHeadNotes();
    return true;
}

void CFormStruct::InsertListRow() const
{
    const std::string name = m_nMarker ? "\t" + sFna : sFna;
    const std::array<Value, 5> values{Value{L(nFlag)}, Value{L(nForm)}, Value{name}, Value{L(nOpen)},
                                      Value{L(nTopNum)}};
    Db().Execute("INSERT INTO VoFormList(nFlag,nForm,sFna,nOpen,nTopNum) VALUES(?,?,?,?,?)",
                 vo::db::kFailOnError, values);
}

void CFormStruct::SaveFormulas() const
{
    const auto key = Key(nFlag, nForm);
    Db().Execute("DELETE FROM VoFormFormula WHERE nFlag=? And nForm=?", vo::db::kFailOnError, key);
    for (std::size_t i = 0; i < m_formulas.size(); ++i) {
        const CFormulaItem& f = m_formulas[i];
        const std::array<Value, 8> values{
            Value{L(nFlag)},   Value{L(nForm)},   Value{static_cast<long long>(i)},
            Value{L(f.nType)}, Value{L(f.nFact)}, Value{L(f.nLess)},
            Value{L(f.nMore)}, Value{f.sFormula}};
        Db().Execute("INSERT INTO VoFormFormula(nFlag,nForm,nCol,nType,nFact,nLess,nMore,sFormula) "
                     "VALUES(?,?,?,?,?,?,?,?)",
                     vo::db::kFailOnError, values);
    }
}

void CFormStruct::SaveTopWords() const
{
    const auto key = Key(nFlag, nForm);
    Db().Execute("DELETE FROM VoFormTopWord WHERE nFlag=? And nForm=?", vo::db::kFailOnError, key);
    for (const CTopWordItem& t : m_topWords) {
        const std::array<Value, 7> values{Value{L(nFlag)},   Value{L(nForm)},   Value{L(t.nCol1)},
                                          Value{L(t.nRow1)}, Value{L(t.nCol2)}, Value{L(t.nRow2)},
                                          Value{t.sWords}};
        Db().Execute(
            "INSERT INTO VoFormTopWord(nFlag,nForm,nCol1,nRow1,nCol2,nRow2,sWords) VALUES(?,?,?,?,?,?,?)",
            vo::db::kFailOnError, values);
    }
}

void CFormStruct::SaveHeadNotes() const
{
    const auto key = Key(nFlag, nForm);
    Db().Execute("DELETE FROM VoFormHeadNote WHERE nFlag=? And nForm=?", vo::db::kFailOnError, key);
    for (const CHeadNoteItem& h : m_headNotes) {
        const std::array<Value, 9> values{Value{L(nFlag)},       Value{L(nForm)},        Value{L(h.bIsTail)},
                                          Value{L(h.nRow)},      Value{L(h.nColPecent)}, Value{L(h.bIsUse)},
                                          Value{L(h.bIsSystem)}, Value{h.sNote},         Value{h.sWords}};
        Db().Execute(
            "INSERT INTO VoFormHeadNote(nFlag,nForm,bIsTail,nRow,nColPecent,bIsUse,bIsSystem,sNote,sWords) "
            "VALUES(?,?,?,?,?,?,?,?,?)",
            vo::db::kFailOnError, values);
    }
}

void CFormStruct::SaveAll() const
{
    vo::db::Transaction trans(Db());
    const auto key = Key(nFlag, nForm);
    Db().Execute("DELETE FROM VoFormList WHERE nFlag=? And nForm=?", vo::db::kFailOnError, key);
    InsertListRow();
    SaveFormulas();
    SaveTopWords();
    SaveHeadNotes();
    trans.Commit();
}

void CFormStruct::DeleteForm(int flag, int form, vo::db::Database& db)
{
    vo::db::Transaction trans(db);
    CStructFile::DeleteLayout(db, flag, form);
    trans.Commit();
}
