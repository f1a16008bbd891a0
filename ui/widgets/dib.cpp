/*
 * Keeps a whole BMP file in memory as raw bytes, headers included, so that writing gives back
 * exactly what was read. Decoding happens only when a pixmap is asked for, and on a copy. Failures
 * in reading and writing are reported to the user in a message box as well as by the return value.
 */
#include "ui/widgets/dib.h"

#include "ui/widgets/uienv.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QtEndian>

#include <cstring>
#include <limits>

namespace {
constexpr int kFileHeaderSize = 14;

void Tell(const char* text)
{
    vo::ui::VoMessageBox(vo::ui::VoMainWindow(), QString::fromUtf8(text));
}

quint32 ReadU32(const QByteArray& bytes, int at)
{
    // A field beyond the end reads as 0, so a truncated file needs no separate length check by the
    // callers.
    if (at < 0 || at + 4 > bytes.size())
        return 0;
    return qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(bytes.constData()) + at);
}

quint16 ReadU16(const QByteArray& bytes, int at)
{
    if (at < 0 || at + 2 > bytes.size())
        return 0;
    return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(bytes.constData()) + at);
}
} // namespace

void CDib::Clear()
{
    m_image.clear();
    m_nBits = 0;
}

bool CDib::ReadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Tell("打开文档失败。");
        return false;
    }
    if (QGuiApplication::instance())
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = Read(file);
    if (QGuiApplication::instance())
        QGuiApplication::restoreOverrideCursor();
    return ok;
}

bool CDib::Read(QIODevice& file)
{
    // Cleared first, so a failed read leaves an empty image and not the previous one.
    Clear();
    const qint64 size = file.size() - file.pos();
    if (size < 0 || size > std::numeric_limits<int>::max() / 2) {
        Tell("不能给位图分配内存！");
        return false;
    }
    QByteArray bytes = file.read(size);
    if (bytes.size() < size) {
        Tell("读取位图文件时出现错误！");
        return false;
    }
    // The letters "BM" read as a little-endian number.
    if (ReadU16(bytes, 0) != 0x4D42) {
        Tell("不是有效的位图文件！");
        return false;
    }
    m_image = std::move(bytes);
    // Offset 28 of the file: the bit count in a 40-byte info header.
    m_nBits = ReadU16(m_image, kFileHeaderSize + 14);
    return true;
}

bool CDib::Write(QIODevice& file) const
{
    if (file.write(m_image) != m_image.size()) {
        Tell("写位图文件时出现错误！");
        return false;
    }
    return true;
}

QPixmap CDib::CreateDDB(QSize& size) const
{
    size = QSize(0, 0);
    if (m_image.isEmpty())
        return {};
    QByteArray bytes = m_image;
    if (m_nBits == 1) {
        // The colour table follows the info header; the held image keeps its own.
        const int table = kFileHeaderSize + static_cast<int>(ReadU32(bytes, kFileHeaderSize));
        // A 40-byte info header puts the table at 54 and its two four-byte entries at 54 to 61. An
        // unreadable header size gives 14 and is skipped.
        if (table > kFileHeaderSize && table + 8 <= bytes.size()) {
            const uchar black[4] = {0, 0, 0, 0};
            const uchar white[4] = {0xFF, 0xFF, 0xFF, 0};
            // Pixel value 0 is shown black and 1 white, whatever colours the file gives. Writing
            // through data() detaches the copy, so m_image stays as read.
            std::memcpy(bytes.data() + table, black, 4);
            std::memcpy(bytes.data() + table + 4, white, 4);
        }
    }
    QImage image = QImage::fromData(bytes, "BMP");
    if (image.isNull())
        return {};
    QPixmap pixmap = QPixmap::fromImage(image);
    size = pixmap.size();
    return pixmap;
}
