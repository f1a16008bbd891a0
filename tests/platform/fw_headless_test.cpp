/*
 * Runs documents and their template without creating a frame or view, to show that saving, closing
 * and message boxes work with no window. Commands go straight to the document through RunCommand,
 * and the template's document list shows whether a document is still held.
 */
#include "platform/fw/commands.h"
#include "platform/fw/doctemplate.h"
#include "platform/fw/document.h"
#include "platform/fw/message.h"

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

#include <vector>

namespace vo::fw {
namespace {

// Counts saves and reports success without writing anything. It leaves the modified flag alone, so
// a cleared flag after FileSave is the command's doing.
class SavingDocument : public Document {
public:
    bool OnSaveDocument() override
    {
        ++saves;
        return true;
    }
    int saves = 0;
};

DocTemplate DocumentsOnly()
{
    return DocTemplate(100, [] { return static_cast<Document*>(new SavingDocument); }, {}, {});
}

TEST(HeadlessDocument, SavesAndClosesThroughItsCommandsWithoutAnyWindow)
{
    DocTemplate tmpl = DocumentsOnly();
    auto* doc = static_cast<SavingDocument*>(tmpl.CreateNewDocument());
    ASSERT_NE(doc, nullptr);
    ASSERT_TRUE(doc->OnNewDocument());
    doc->SetTitle(QString::fromUtf8("记账凭证"));
    doc->UpdateAllViews(nullptr);
    EXPECT_TRUE(doc->Frames().empty());

    doc->SetModified();
    EXPECT_TRUE(doc->RunCommand(cmd::FileSave));
    EXPECT_EQ(doc->saves, 1);
    EXPECT_FALSE(doc->IsModified());

    // A QPointer turns null when its object is deleted, so it can be read when doc itself may no
    // longer be used.
    QPointer<Document> alive(doc);
    EXPECT_TRUE(doc->RunCommand(cmd::FileClose));
    EXPECT_TRUE(tmpl.Documents().empty());
    // Deletion is deferred and the test runs no event loop, so the posted delete is delivered by
    // hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST(HeadlessDocument, WithNobodyToAnswerAMessageTheButtonThatChangesNothingIsTaken)
{
    EXPECT_EQ(ShowMessage(QStringLiteral("ok")), msg::IdOk);
    EXPECT_EQ(ShowMessage(QStringLiteral("ok?"), msg::OkCancel), msg::IdCancel);
    EXPECT_EQ(ShowMessage(QStringLiteral("yes?"), msg::YesNo), msg::IdNo);

    // So an unsaved document is neither saved nor closed behind the user's back.
    DocTemplate tmpl = DocumentsOnly();
    auto* doc = static_cast<SavingDocument*>(tmpl.CreateNewDocument());
    doc->SetModified();
    EXPECT_FALSE(doc->SaveModified());
    EXPECT_EQ(doc->saves, 0);
    EXPECT_TRUE(doc->IsModified());
}

TEST(HeadlessDocument, ATemplateWithoutFramesCannotOpenAWindowAndKeepsNoDocument)
{
    std::vector<QString> messages;
    ScopedMessageHandler handler([&](const QString& text, int) {
        messages.push_back(text);
        return msg::IdOk;
    });
    DocTemplate tmpl = DocumentsOnly();
    EXPECT_EQ(tmpl.OpenNewDocument(), nullptr);
    EXPECT_EQ(messages, std::vector<QString>{QString::fromUtf8("建立空文档失败。")});
    EXPECT_TRUE(tmpl.Documents().empty());
}

} // namespace
} // namespace vo::fw
