#pragma once

#include "platform/fw/windowlink.h"

namespace vo::fw {

// The window link of the widgets: documents and templates reach the real
// frames and views through it. Every frame and view puts it in place when
// it is made.
class WidgetWindowLink : public WindowLink {
public:
    static void Install();

    Document* DocumentOf(const View* view) override;
    void SetDocumentOf(View* view, Document* document) override;
    ChildFrame* FrameOf(const View* view) override;
    void UpdateView(View* view, View* sender, long hint, QObject* hintObject) override;
    bool LoadFrame(ChildFrame* frame, int resourceId, const CreateContext& context) override;
    void InitialUpdateFrame(ChildFrame* frame, Document* document, bool visible) override;
    void UpdateFrameTitle(ChildFrame* frame) override;
    void DestroyFrame(ChildFrame* frame) override;
    void DeleteFrame(ChildFrame* frame) override;
};

} // namespace vo::fw
