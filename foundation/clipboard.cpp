/*
 * Puts one text on the Qt clipboard and fetches it back, either as ordinary text or as raw UTF-8
 * bytes under a private MIME type. Both directions build that type with ClipboardMimeType, so a
 * text stored under a number is found again under the same number.
 */
#include "foundation/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

// Qt's clipboard needs a GUI application object. The cast yields null for a console application or
// none at all, and both callers then return false.
QClipboard* Clipboard()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard()
                                                                        : nullptr;
}

} // namespace

std::string ClipboardMimeType(int format)
{
    return format == kClipboardText ? "text/plain" : "application/x-vorn-clip-" + std::to_string(format);
}

bool SetClipboardText(std::string_view text, int format)
{
    QClipboard* clipboard = Clipboard();
    if (!clipboard)
        return false;
    auto data = std::make_unique<QMimeData>();
    const QByteArray utf8(text.data(), static_cast<qsizetype>(text.size()));
    if (format == kClipboardText)
        data->setText(QString::fromUtf8(utf8));
    else
        data->setData(QString::fromStdString(ClipboardMimeType(format)), utf8);
    clipboard->setMimeData(data.release()); // the clipboard takes ownership
    return true;
}

bool GetClipboardText(std::string& text, int format)
{
    text.clear();
    QClipboard* clipboard = Clipboard();
    if (!clipboard)
        return false;
    const QMimeData* data = clipboard->mimeData();
    if (!data)
        return false;
    if (format == kClipboardText) {
        if (!data->hasText())
            return false;
        text = data->text().toStdString();
        return true;
    }
    const QString mime = QString::fromStdString(ClipboardMimeType(format));
    // Asked first because data() returns an empty array for an absent format, which would look
    // like a stored empty text.
    if (!data->hasFormat(mime))
        return false;
    const QByteArray bytes = data->data(mime);
    text.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}
