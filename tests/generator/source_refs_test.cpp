/*
 * Follows the voucher number that a generated voucher leaves in its source rows: checked for
 * before saving, written on saving, moved on renumbering and cleared on deletion. The first tests
 * call the generator directly; the later ones go through InsertVoucher, ReplaceVoucher and
 * DeleteVouchers with a CGeneratorSourceRefs installed by SetVoucherSourceRefs. That installed
 * pointer is shared state aimed at a local object, so these tests reset it to nullptr before they
 * end. The rule under test is that the year file and the linked file change together or not at
 * all.
 */
#include "foundation/strhelp.h"
#include "generator/sourcerefs.h"
#include "ledger/vouchers/voucherdir.h"
#include "tests/generator/generator_fixture.h"

#include <gtest/gtest.h>

using gentest::GeneratorFile;

namespace {

// TT_CER of the rows of a linked table.
std::string Refs(GeneratorFile& f, const std::string& sql, const std::vector<vo::db::Value>& params = {})
{
    auto l = f.Linked();
    auto rs = l->Query(sql, params);
    std::string out;
    // Rows are parted by a space, so two marked rows read "01_0005 01_0005" and a row without a
    // reference reads "_".
    for (; !rs.IsEOF(); rs.MoveNext())
        out += (out.empty() ? "" : " ") + rs.GetText(0) + "_" + rs.GetText(1);
    return out;
}

} // namespace

TEST(SourceChecks, UsedDocumentsAndCostSlotsAreRefusedNullCountsAsFree)
{
    genfix::LinkedSet set = genfix::SampleSet(2024);
    set.docs[0].tt = "01";
    set.docs[0].cer = "0007";
    // A cost sheet keeps its vouchers in seven-character slots of one text. Seven blanks put
    // 03_0002 in the slot of kind 2, so for March kind 2 is refused while kind 3, whose slot
    // starts at 14, is still free.
    set.costSheets = {{"03", "       03_0002"}};
    GeneratorFile f(0, set);
    const struct {
        int kind;
        const char* sources;
        int result;
        const char* message;
        // The origin is a code of its own, not the kind: kinds 0 and 5 give "1", 7 and 8 give "7",
        // and kind 3 gives "4". It is filled in on refusal too.
        const char* origin;
    } cases[] = {
        {0, "000002", 1, "", "1"}, // references Null
        {0, "0000020", 1, "", "1"}, // a short tail is ignored
        {0, "000002000001", 0, "单据：“000001”已生成凭证！,", "1"},
        {5, "000001", 1, "", "1"},
        {6, "000001", 1, "", "6"},
        {7, "000001", 1, "", "7"},
        {8, "000001", 1, "", "7"}, // Null references
        {8, "000002", 0, "单据：“000002”已生成凭证！,", "7"},
        {2, "03", 0, "03月份的此类凭证已生成！", "3"},
        {3, "03", 1, "", "4"},
        {3, "04", 0, "在存货数据文件中找不到04月份的成本计算表！", "4"},
    };
    for (const auto& c : cases) {
        f.messages.clear();
        std::string origin;
        // Source numbers are read six characters at a time. In 000002000001 the first document is
        // free and the second is booked, so the message names only 000001.
        EXPECT_EQ(f.generator.CheckSourcesUnused(c.kind, c.sources, origin), c.result) << c.kind << c.sources;
        EXPECT_EQ(origin, c.origin);
        EXPECT_EQ(f.messages.empty() ? "" : f.messages.back(), c.message);
    }
}

TEST(SourceWriteBack, VoucherNumbersGoIntoEachKindsSourcesAndMoveAndGo)
{
    GeneratorFile f;
    CVoucherGenerator& g = f.generator;
    // Two documents are marked, but three P3 rows, because the reference goes on the document
    // lines as well as on the heads.
    ASSERT_TRUE(g.WriteBackVoucherNo(0, "000001000002", "01", "0005"));
    EXPECT_EQ(Refs(f, "Select TT,Cer From GdDir Where Yw='0' Order By GNo"), "01_0005 01_0005");
    EXPECT_EQ(Refs(f, "Select TT,CER From P3 Where Yw='0'"), "01_0005 01_0005 01_0005");
    // Kind 6 writes STT and SCer and leaves TT and Cer empty, so a sale's revenue voucher does not
    // take the place of the other reference.
    ASSERT_TRUE(g.WriteBackVoucherNo(6, "000001", "01", "0006"));
    EXPECT_EQ(Refs(f, "Select STT,SCer From GdDir Where Yw='1'"), "01_0006");
    EXPECT_EQ(Refs(f, "Select TT,Cer From GdDir Where Yw='1'"), "_");
    ASSERT_TRUE(g.WriteBackVoucherNo(7, "000001", "03", "0005"));
    // Rows are found by origin and old voucher number; no sheet number is passed. The sheet's head
    // and its lines must both move.
    EXPECT_TRUE(g.RenumberSourceRefs("7", "03", "0005", "04", "0001"));
    EXPECT_EQ(Refs(f, "Select TT,Cer From MoneySheetDir Where Yw='0'"), "04_0001");
    EXPECT_EQ(Refs(f, "Select TT,Cer From MoneySheet Where Yw='0'"), "04_0001");
    EXPECT_TRUE(g.UnmarkSourceDocs("6", "01", "0006"));
    EXPECT_EQ(Refs(f, "Select STT,SCer From GdDir Where Yw='1'"), "_");
    // Clearing also goes by voucher number, so one call frees all three lines of both documents.
    EXPECT_TRUE(g.UnmarkSourceDocs("1", "01", "0005"));
    EXPECT_EQ(Refs(f, "Select TT,CER From P3 Where Yw='0'"), "_ _ _");
}

TEST(SourceWriteBack, CostSheetSlotsArePaddedMovedAndFreedKeepingTheOperator)
{
    GeneratorFile f;
    CVoucherGenerator& g = f.generator;
    // The source of a cost kind is a month, here 01, which selects row CsN=1. The P3 rows with
    // Yw='3' are marked besides the slot.
    ASSERT_TRUE(g.WriteBackVoucherNo(3, "01", "02", "0009"));
    const auto slotText = [&] { return f.LinkedText("Select CsNa From SysCsTab Where Cs=6 And CsN=1"); };
    // The 14 blanks stand for the two empty slots before this one. Without the padding the number
    // would be read as belonging to another kind.
    EXPECT_EQ(slotText(), std::string(14, ' ') + "02_0009");
    EXPECT_EQ(f.LinkedText("Select CsVal From SysCsTab Where Cs=6 And CsN=1"), "102");
    EXPECT_EQ(Refs(f, "Select TT,CER From P3 Where Yw='3'"), "02_0009");
    std::string origin;
    EXPECT_EQ(g.CheckSourcesUnused(3, "01", origin), 0);
    EXPECT_EQ(f.messages.back(), "01月份的此类凭证已生成！");

    // Kind 3 was written, but from here on the voucher is addressed by its origin "4".
    EXPECT_TRUE(g.RenumberSourceRefs("4", "02", "0009", "02", "0010"));
    EXPECT_EQ(slotText(), std::string(14, ' ') + "02_0010");
    EXPECT_TRUE(g.UnmarkSourceDocs("4", "02", "0010"));
    // A freed slot may leave blanks behind, so the text is trimmed before it is compared.
    EXPECT_EQ(RightTrimmed(slotText()), "");
    f.messages.clear();
    // The slot is already empty, so a second clearing finds no voucher to remove and reports that
    // instead of passing silently.
    EXPECT_FALSE(g.UnmarkSourceDocs("4", "02", "0010"));
    EXPECT_EQ(f.messages, std::vector<std::string>{gen::kCostVoucherMissing});
}

TEST(SourceWriteBack, ThroughTheStoreTheVoucherAndItsSourcesCommitTogether)
{
    GeneratorFile f;
    CGeneratorSourceRefs refs;
    SetVoucherSourceRefs(&refs);
    // Saves in the order the store needs: open the sources, refuse used ones, put the origin into
    // the head, then insert with the write-back as callback. The callback takes the number from
    // the head it is handed, and sources has to outlive it.
    const auto save = [&](const std::string& number) {
        CVoucher v = f.Make("01", number, {ledgertest::Line("1401", 1, 1500), ledgertest::Line("2202", -1, 1500)});
        CVoucherSourcesOpen sources(*f.db, "", 0);
        EXPECT_FALSE(sources.Failed());
        std::string origin;
        if (!sources.Refs()->CheckSourcesUnused(*f.db, 0, "000001", origin))
            return false;
        v.head.LY = origin;
        return InsertVoucher(*f.db, v, nullptr, [&](vo::db::Database& db, const CVoucherHead& h, const CVoucherLineArray&) {
            return sources.Refs()->WriteBackVoucherNo(db, 0, "000001", h.Key());
        });
    };
    ASSERT_TRUE(save("0001"));
    EXPECT_EQ(f.Text("Select LY From CerDir Where CER='0001'"), "1");
    EXPECT_EQ(Refs(f, "Select TT,Cer From GdDir Where Yw='0' And GNo='000001'"), "01_0001");
    // The check fails before InsertVoucher is reached, so no second voucher row appears.
    EXPECT_FALSE(save("0002"));
    EXPECT_EQ(f.messages.back(), "单据：“000001”已生成凭证！,");
    EXPECT_EQ(f.Count("Select Count(*) From CerDir"), 1);

    // A failure after the write-back inside the transaction leaves both files as they were.
    class Failing : public CGeneratorSourceRefs {
    public:
        bool WriteBackVoucherNo(vo::db::Database& db, int kind, const std::string& sources,
                                const CVoucherKey& key) override
        {
            // The real write-back runs first so that there are changed linked rows to undo;
            // throwing before it would prove nothing about the linked file.
            CGeneratorSourceRefs::WriteBackVoucherNo(db, kind, sources, key);
            throw vo::db::DbError("disk full");
        }
    } failing;
    SetVoucherSourceRefs(&failing);
    {
        CVoucher v = f.Make("01", "0003", {ledgertest::Line("1401", 1, 800), ledgertest::Line("2202", -1, 800)});
        CVoucherSourcesOpen sources(*f.db, "", 0);
        EXPECT_THROW(InsertVoucher(*f.db, v, nullptr,
                                   [&](vo::db::Database& db, const CVoucherHead& h, const CVoucherLineArray&) {
                                       return sources.Refs()->WriteBackVoucherNo(db, 0, "000002", h.Key());
                                   }),
                     vo::db::DbError);
    }
    // The one voucher left is 0001 from the first save; neither 0003 nor the mark on 000002
    // remains.
    EXPECT_EQ(f.Count("Select Count(*) From CerDir"), 1);
    EXPECT_EQ(Refs(f, "Select TT,Cer From GdDir Where Yw='0' And GNo='000002'"), "_");

    // Renumbering moves the references with the voucher; deleting frees them.
    SetVoucherSourceRefs(&refs);
    {
        CVoucher read;
        ASSERT_TRUE(ReadVoucher(*f.db, {"01", "0001"}, read));
        CVoucher moved = read;
        moved.head.CER = "0009";
        // Opened with the origin of the stored voucher and kept in scope during the replacement.
        // ReplaceVoucher gets no callback here, so the store itself moves the references from
        // 01_0001 to 01_0009.
        CVoucherSourcesOpen sources(*f.db, "1", -1);
        ASSERT_TRUE(ReplaceVoucher(*f.db, read, moved));
    }
    EXPECT_EQ(Refs(f, "Select TT,CER From P3 Where Yw='0' And GNo='000001'"), "01_0009 01_0009");
    const CVoucherBatch batch = DeleteVouchers(*f.db, {"01_0009"}, {});
    EXPECT_EQ(batch.done.size(), 1u);
    EXPECT_EQ(Refs(f, "Select TT,Cer From GdDir Where Yw='0' And GNo='000001'"), "_");
    SetVoucherSourceRefs(nullptr);
}

TEST(SourceWriteBack, WithoutItsLinkedFileAGeneratedVoucherIsNeitherRenumberedNorDeleted)
{
    GeneratorFile f;
    CGeneratorSourceRefs refs;
    SetVoucherSourceRefs(&refs);
    CVoucher v = f.Make("01", "0001", {ledgertest::Line("1401", 1, 10), ledgertest::Line("2202", -1, 10)});
    // Setting the origin is enough to make the store treat the voucher as generated, though no
    // source was ever marked for it.
    v.head.LY = "1";
    ASSERT_TRUE(InsertVoucher(*f.db, v));
    std::filesystem::remove(f.linkedPath);
    const CVoucherBatch batch = DeleteVouchers(*f.db, {"01_0001"}, {});
    EXPECT_TRUE(batch.done.empty());
    EXPECT_EQ(f.messages.front(), gen::kOpenFailed);
    EXPECT_EQ(f.Count("Select Count(*) From CerDir"), 1);
    CVoucher read;
    ASSERT_TRUE(ReadVoucher(*f.db, {"01", "0001"}, read));
    // Only the number differs from the stored voucher, which makes the replacement a renumbering
    // that needs the linked file. It throws, and the row under 0001 stays.
    v.head.CER = "0002";
    EXPECT_THROW(ReplaceVoucher(*f.db, read, v), vo::db::DbError);
    EXPECT_EQ(f.Count("Select Count(*) From CerDir Where CER='0001'"), 1);
    SetVoucherSourceRefs(nullptr);
}
