/*
 * Writes operator numbers into P0 in two passes: rows with an empty CER share one default, then
 * the rows of each CerDir head get that head's OPP.
 */
#include "ledger/voucherstore.h"

#include "foundation/dbset.h"
#include "platform/db/database.h"

using vo::db::Value;

void FillEntryOperators(vo::db::Database& db)
{
    // Min over no rows is Null; the count turns that case into an empty text, which the next test
    // catches.
    const std::string op = QueryText(&db, "Select iif(Count(*)>0,Min(OPNO),'') From OPR Where OPNO<>'101'");
    if (op.empty())
        return;
    // Opno=NULL would match nothing: a missing operator is tested with Is Null.
    db.Execute("Update P0 Set Opno=? Where CER='' And (Opno='' Or Opno Is Null)", vo::db::kFailOnError,
               std::vector<Value>{op});
    auto heads = db.Query("Select Rtrim(TT),Rtrim(CER),Rtrim(OPP) From CerDir");
    for (; !heads.IsEOF(); heads.MoveNext())
        db.Execute("Update P0 Set Opno=? Where TT=? And CER=?", vo::db::kFailOnError,
                   std::vector<Value>{heads.GetText(2), heads.GetText(0), heads.GetText(1)});
}
