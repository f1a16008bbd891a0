#pragma once

class QObject;

namespace vo::fw {

class ChildFrame;
class Document;
class View;
struct CreateContext;

// What documents and templates ask of the frames and views that show them.
// Frames and views are widgets and live in the widgets library, which puts
// its link in place as soon as it makes a frame or a view; until then the
// link in place does nothing, which is right for a document that has no
// window (a headless run, an engine test).
class WindowLink {
public:
    virtual ~WindowLink() = default;

    virtual Document* DocumentOf(const View* view);
    // Records the view's document (null when it lets go of it).
    virtual void SetDocumentOf(View* view, Document* document);
    virtual ChildFrame* FrameOf(const View* view);
    virtual void UpdateView(View* view, View* sender, long hint, QObject* hintObject);

    // Bars and view of a new frame; false when a step failed.
    virtual bool LoadFrame(ChildFrame* frame, int resourceId, const CreateContext& context);
    virtual void InitialUpdateFrame(ChildFrame* frame, Document* document, bool visible);
    virtual void UpdateFrameTitle(ChildFrame* frame);
    // Detaches the frame's views, hides it and deletes it later.
    virtual void DestroyFrame(ChildFrame* frame);
    // Deletes a frame that never joined the main window.
    virtual void DeleteFrame(ChildFrame* frame);

    static WindowLink& Instance();
    // The link stays in place for the rest of the run.
    static void Install(WindowLink* link);
};

} // namespace vo::fw
