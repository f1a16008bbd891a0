#pragma once

#include "platform/fw/commandtarget.h"

#include <QObject>
#include <QString>

#include <vector>

namespace vo::fw {

class ChildFrame;
class DocTemplate;
class View;

// The data behind one or more views. A document belongs to the template that
// made it from its creation until it is closed; closing it closes its frames
// and, while auto-delete is on, deletes it.
class Document : public QObject, public CommandTarget {
    Q_OBJECT
public:
    Document();
    ~Document() override;

    DocTemplate* Template() const { return m_template; }

    const QString& Title() const { return m_title; }
    virtual void SetTitle(const QString& title);

    bool IsModified() const { return m_modified; }
    void SetModified(bool modified = true) { m_modified = modified; }

    bool AutoDelete() const { return m_autoDelete; }
    void SetAutoDelete(bool on) { m_autoDelete = on; }

    // An invisible ("embedded") document has no shown window.
    bool IsEmbedded() const { return m_embedded; }
    void SetEmbedded(bool on = true) { m_embedded = on; }

    const std::vector<View*>& Views() const { return m_views; }
    void AddView(View* view);
    void RemoveView(View* view);
    // The frames that hold this document's views, each once.
    std::vector<ChildFrame*> Frames() const;

    // Tells every view but the sender that the document changed.
    void UpdateAllViews(View* sender, long hint = 0, QObject* hintObject = nullptr);

    virtual bool OnNewDocument();
    // Closes every frame and view, leaves the template's list and, with
    // auto-delete on, deletes the document once control is back in the event
    // loop (so an override may go on using its members after the base call).
    virtual void OnCloseDocument();
    virtual void DeleteContents();

    // Asks to save unsaved changes: Yes saves, No goes on, Cancel refuses.
    // True when the document may close.
    virtual bool SaveModified();
    virtual bool DoFileSave();
    // Writes the document; false keeps it open and modified.
    virtual bool OnSaveDocument();
    // The question SaveModified asks.
    virtual QString SaveModifiedPrompt() const;

    // Whether the frame may close (the last frame of a document asks to save).
    virtual bool CanCloseFrame(ChildFrame* frame);

    bool IsClosing() const { return m_closing; }

private:
    friend class DocTemplate;
    DocTemplate* m_template = nullptr;
    QString m_title;
    bool m_modified = false;
    bool m_autoDelete = true;
    bool m_embedded = false;
    bool m_closing = false;
    std::vector<View*> m_views;
};

} // namespace vo::fw
