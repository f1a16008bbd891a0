#pragma once

// The tables a stored layout lives in, and the settings table, as a small
// year file or a structure file of the tests holds them.

#include "platform/db/database.h"

namespace vo::test {

inline void CreateLayoutSchema(vo::db::Database& db)
{
    db.Execute("CREATE TABLE SYSCSTAB(CS LONG,CSN LONG,CSNA CHAR(200),CSVAL CHAR(200))");
    db.Execute("CREATE TABLE VoFormList(nFlag Long,nForm Long,sFna Char(200),nOpen Long,nTopNum Long)");
    db.Execute("CREATE TABLE VoFormFormula(nFlag Long,nForm Long,nCol Long,nType Long,nFact Long,nLess Long,"
               "nMore Long,sFormula Char(200))");
    db.Execute("CREATE TABLE VoFormTopWord(nFlag Long,nForm Long,nCol1 Long,nRow1 Long,nCol2 Long,nRow2 Long,"
               "sWords Char(100))");
    db.Execute("CREATE TABLE VoFormHeadNote(nFlag Long,nForm Long,bIsTail Long,nRow Long,nColPecent Long,"
               "bIsUse Long,bIsSystem Long,sNote Char(20),sWords Char(200))");
    db.Execute("CREATE TABLE VOPAGESET(nFlag LONG,sFieldMode CHAR(20),nTop LONG,fScale DOUBLE)");
    db.Execute("CREATE TABLE VOFONT(nFlag LONG,sFieldMode CHAR(20),nOrd LONG,sFace CHAR(32))");
    db.Execute("CREATE TABLE FIELDWIDTH(NFLAG LONG,SFIELDMODE CHAR(20),NFIELD LONG,NWIDTH LONG)");
}

} // namespace vo::test
