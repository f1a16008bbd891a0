/*
 * Decodes a bitmap file into a QImage and paints it. LoadFile opens the file and hands it to Read,
 * which checks the headers before the decoder sees the data; Draw is Stretch at the picture's own
 * size.
 */
#include "ui/dibbitmap.h"

#include <QFile>
#include <QPainter>
#include <QtEndian>

namespace {

constexpr int kFileHeaderSize = 14;
constexpr int kInfoHeaderSize = 40;

} // namespace

void CDibBitmap::Stretch(QPainter& painter, int x, int y, int width, int height) const
{
    if (m_image.isNull())
        return;
    painter.drawImage(QRect(x, y, width, height), m_image);
}

void CDibBitmap::Draw(QPainter& painter, int x, int y) const
{
    Stretch(painter, x, y, Width(), Height());
}

int CDibBitmap::LoadFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return Read(file);
}

int CDibBitmap::Read(QIODevice& file)
{
    m_image = QImage();
    const QByteArray data = file.readAll();
    // Both headers, 54 bytes, must be there before fields are read at offsets 0 and 14.
    if (data.size() < kFileHeaderSize + kInfoHeaderSize)
        return 0;
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    // The letters "BM", read as a little-endian number, are 0x4D42.
    if (qFromLittleEndian<quint16>(bytes) != 0x4D42)
        return 0;
    // Older OS/2 headers and the later V4/V5 headers are not taken.
    if (qFromLittleEndian<quint32>(bytes + kFileHeaderSize) != kInfoHeaderSize)
        return 0;
    QImage image;
    if (!image.loadFromData(data, "BMP"))
        return 0;
    m_image = std::move(image);
    return 1;
}
