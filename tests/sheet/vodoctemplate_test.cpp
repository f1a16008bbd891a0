/*
 * Runs the opening of a sheet entry end to end, with probe documents in place of real ones. An
 * opening starts at the template or at the module; the probe document then takes its preset
 * answers from the shared Seen and records there what it was asked. How far an opening got shows
 * in the messages gathered, in the documents the template still lists and in the number of layout
 * rows stored for template 9100. Answers must therefore be set before the call and a Messages
 * object must already exist by then.
 */
#include "admin/rootapp.h"
#include "platform/db/database.h"
#include "platform/fw/message.h"
#include "sheet/formdatatype.h"
#include "sheet/vodoc.h"
#include "sheet/vodoctemplate.h"
#include "tests/sheet/layoutfixture.h"

#include <gtest/gtest.h>

namespace {

using vo::db::Database;

// What the documents of the test saw.
struct Seen {
    // The answers are set by a test before it opens something; the counters and the list are
    // written during the opening. With the defaults a document does not take its parameters, is
    // asked for them and agrees, so an opening goes on to its layout.
    int askParams = 0;
    int askAnswer = 1;
    std::vector<std::string> taken;
    int takeAnswer = 0;
    int properties = 0;
    int canShowProperties = 1;
};

// Keeps only a reference to Seen, so what it recorded can still be read after a failed opening has
// deleted the document. Seen must outlive it.
class ProbeDoc : public CVoDoc {
public:
    ProbeDoc(Database* db, Database* settings, Seen& seen) : m_seen(seen)
    {
        m_pDatabase = db;
        m_pSettings = settings;
    }
    void DefaultTitle(CFormStruct& layout) override
    {
        layout.sFna = "探针单";
        layout.nTopNum = 1;
    }
    void DefaultColumns(CFormStruct& layout) override
    {
        layout.m_formulas.resize(1);
        layout.m_formulas[0].Set(101, 1010, 0, 0, "摘要/MDBSTRING/LEFT");
        CVoDoc::DefaultColumns(layout);
    }
    int AskParams(int) override
    {
        ++m_seen.askParams;
        return m_seen.askAnswer;
    }
    int TakeParams(CStrArray params) override
    {
        // assign replaces the earlier list, so after two openings only the parameters of the
        // second are left.
        m_seen.taken.assign(params.begin(), params.end());
        return m_seen.takeAnswer;
    }
    int CanShowProperties() override { return m_seen.canShowProperties; }

private:
    Seen& m_seen;
};

struct Messages {
    Messages()
        : scope([this](const QString& text, int) {
              texts.push_back(text.toStdString());
              // Answers for the user, so no test waits at a message box.
              return vo::fw::msg::IdOk;
          })
    {
    }
    std::vector<std::string> texts;
    // Declared after texts: the handler writes to texts through this, so the list has to exist
    // before the handler is set and must go only after it is removed.
    vo::fw::ScopedMessageHandler scope;
};

// A sheet module of one template whose documents are probes. There is no
// window here: the template makes no frame.
class ProbeModule : public CFormDataType {
public:
    ProbeModule(Database* db, Database* settings, Seen& seen) : m_db(db), m_settings(settings), m_seen(seen)
    {
        // SetUp finds the module again by this number.
        m_nSoft = 4;
    }
    void RegisterTemplates() override
    {
        Register();
        auto t = std::make_unique<CVoDocTemplate>(
            9101, [this] { return new ProbeDoc(m_db, m_settings, m_seen); }, [] { return nullptr; },
            [] { return nullptr; }, 9100, 1);
        t->AddEntry(0, "探针单", "", 0, "0001", 130);
        // No test opens this entry; it is there to give index 1 something to find.
        t->AddEntry(1, "无权单", "", 0, "9999", 130);
        AddTemplate(std::move(t));
        CFormDataType::RegisterTemplates();
    }

private:
    Database* m_db;
    Database* m_settings;
    Seen& m_seen;
};

struct OpenPath : ::testing::Test {
    void SetUp() override
    {
        root.AddModule(std::make_unique<ProbeModule>(db.get(), settings.get(), seen));
        module = static_cast<ProbeModule*>(root.FindModuleType(4));
        // A failed ASSERT in SetUp makes gtest skip the test body, so a test never runs with a
        // null module or probe.
        ASSERT_NE(module, nullptr);
        probe = module->FindTemplate(9100);
        ASSERT_NE(probe, nullptr);
        // Takes the place of the dialog. The title check shows that DefaultTitle has already
        // filled the layout when the sheet is called.
        previousSheet = CVoDoc::SetPropertiesSheet([this](CVoDoc& doc) {
            ++seen.properties;
            EXPECT_EQ(doc.m_form.sFna, "探针单");
        });
    }
    // The sheet is set for the class, not for one document, and the lambda points into this
    // fixture, so it must be replaced before the fixture goes.
    void TearDown() override { CVoDoc::SetPropertiesSheet(previousSheet); }

    long long Layouts() { return vo::test::Count(*db, "SELECT Count(*) FROM VoFormList WHERE nFlag=9100"); }

    vo::test::TempDir dir;
    std::unique_ptr<Database> db = vo::test::LayoutYearFile(dir);
    std::unique_ptr<Database> settings = vo::test::SettingsFile(dir);
    Seen seen;
    // Declared after the databases and seen, so it is destroyed before them, while the pointers
    // held by its module are still good.
    CRootApp root;
    ProbeModule* module = nullptr;
    CVoDocTemplate* probe = nullptr;
    CVoDoc::DocumentDialog previousSheet;
};

TEST_F(OpenPath, CancellingTheParametersLeavesNothingOpenAndSaysNothing)
{
    Messages messages;
    seen.askAnswer = 0;
    EXPECT_EQ(probe->OpenEntry(probe->m_entries[0], 1, true, false), nullptr);
    EXPECT_EQ(seen.askParams, 1);
    EXPECT_TRUE(probe->Documents().empty());
    EXPECT_TRUE(messages.texts.empty());
    EXPECT_EQ(Layouts(), 0); // the layout is built only after the parameters
}

TEST_F(OpenPath, PropertiesBuildAndStoreTheLayoutButOpenNoWindow)
{
    Messages messages;
    EXPECT_EQ(probe->OpenEntry(probe->m_entries[0], 1, true, true), nullptr);
    EXPECT_EQ(seen.properties, 1);
    EXPECT_EQ(seen.askParams, 0);
    EXPECT_EQ(Layouts(), 1);
    EXPECT_TRUE(probe->Documents().empty());
    EXPECT_TRUE(messages.texts.empty());

    // The count stays at 1 below: a document that refuses to show its properties never reaches the
    // sheet.
    seen.canShowProperties = 0;
    EXPECT_EQ(probe->OpenEntry(probe->m_entries[0], 1, true, true), nullptr);
    EXPECT_EQ(seen.properties, 1);
}

TEST_F(OpenPath, ADocumentWithoutAFrameIsReportedAndDeleted)
{
    Messages messages;
    EXPECT_EQ(probe->OpenEntry(probe->m_entries[0], 0, true, false), nullptr);
    EXPECT_EQ(messages.texts, std::vector<std::string>{"建立空文档失败。"});
    EXPECT_TRUE(probe->Documents().empty());
    // It went as far as its layout.
    EXPECT_EQ(Layouts(), 1);
    // The number is looked for with a space on each side, so 19100 would not pass for 9100. The
    // list is shared by all documents, hence the clearing.
    EXPECT_NE(CVoDoc::OpeningTemplates().find(" 9100 "), std::string::npos);
    CVoDoc::OpeningTemplates().clear();
}

TEST_F(OpenPath, ParametersTakenByTheDocumentAreNotAskedFor)
{
    Messages messages;
    CStrArray params;
    params.Add("2008");
    params.Add("101");
    seen.takeAnswer = 1;
    module->OpenEntry(9100, 0, params);
    EXPECT_EQ(seen.taken, (std::vector<std::string>{"2008", "101"}));
    EXPECT_EQ(seen.askParams, 0);

    // Now the parameters are offered but not taken, so the document asks once, and the answer 0
    // cancels the opening.
    seen.takeAnswer = 0;
    seen.askAnswer = 0;
    EXPECT_EQ(module->OpenEntryWithParam(9100, 0, "2009"), nullptr);
    EXPECT_EQ(seen.taken, std::vector<std::string>{"2009"});
    EXPECT_EQ(seen.askParams, 1);
    EXPECT_TRUE(probe->Documents().empty());

    // A missing entry opens nothing.
    seen.taken.clear();
    EXPECT_EQ(module->OpenEntry(9100, 7), nullptr);
    EXPECT_TRUE(seen.taken.empty());
}

TEST_F(OpenPath, AFailingStatementIsShownAndNothingIsLeftOpen)
{
    Messages messages;
    db->Execute("DROP TABLE VoFormList");
    EXPECT_EQ(probe->OpenEntry(probe->m_entries[0], 1, true, false), nullptr);
    ASSERT_EQ(messages.texts.size(), 1u);
    // rfind from position 0 can match only at the start, which makes this a prefix test; the text
    // after the number is left open.
    EXPECT_EQ(messages.texts[0].rfind("错误1：", 0), 0u);
    EXPECT_TRUE(probe->Documents().empty());
}

TEST_F(OpenPath, TheLogTemplateIsFoundWithoutAFrameworkApplication)
{
    // The root keeps the templates while no framework application exists.
    int logs = 0;
    for (CVoDocTemplate* t : AllSheetTemplates())
        logs += t->GetTemplateNumber() == 990;
    EXPECT_EQ(logs, 1);
    // The module lists only its own template 9100; the log template found above is not counted
    // here.
    EXPECT_EQ(module->Templates().size(), 1u);
    EXPECT_EQ(module->GetEntryIndex(9100, 1), 1);
}

} // namespace
