#pragma once

// A Windows bitmap file held in memory byte for byte as stored, turned into
// a pixmap for drawing. The main window's background picture is one.

#include <QByteArray>
#include <QPixmap>
#include <QString>

class QIODevice;

class CDib {
public:
    CDib() = default;
    virtual ~CDib() = default;
    CDib(const CDib&) = delete;
    CDib& operator=(const CDib&) = delete;

    // Loads a .bmp file; false (with the reason shown) when it cannot be opened or read.
    bool ReadFile(const QString& path);
    // Reads the whole device as the picture; false leaves the holder empty.
    bool Read(QIODevice& file);
    // Writes the file image unchanged.
    bool Write(QIODevice& file) const;

    // The picture for drawing and its width and height; a null pixmap and
    // 0 x 0 for an empty holder or a picture that cannot be decoded. A 1-bit
    // picture is drawn in black and white whatever its colour table says.
    QPixmap CreateDDB(QSize& size) const;

    bool IsEmpty() const { return m_image.isEmpty(); }
    quint32 GetSize() const { return static_cast<quint32>(m_image.size()); }
    int GetBitsPerPixel() const { return m_nBits; }
    const QByteArray& FileImage() const { return m_image; }

private:
    void Clear();

    QByteArray m_image;
    int m_nBits = 0;
};
