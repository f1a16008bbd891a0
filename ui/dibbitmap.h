#pragma once

// A background picture read from a Windows bitmap file. Only files with the
// 40-byte info header are taken; anything else leaves the holder empty.

#include <QImage>
#include <QString>

class QIODevice;
class QPainter;

class CDibBitmap {
public:
    CDibBitmap() = default;
    virtual ~CDibBitmap() = default;

    // Draws the whole picture into the rectangle (x, y, width, height).
    virtual void Stretch(QPainter& painter, int x, int y, int width, int height) const;
    // Draws the picture at its natural size.
    virtual void Draw(QPainter& painter, int x, int y) const;
    // Nonzero when the file could be opened and held a bitmap.
    virtual int LoadFile(const QString& fileName);
    // Reads a bitmap from the device's current position; 0 leaves the holder empty.
    virtual int Read(QIODevice& file);

    bool IsPresent() const { return !m_image.isNull(); }
    int Width() const { return m_image.width(); }
    int Height() const { return m_image.height(); }
    const QImage& Image() const { return m_image; }

private:
    QImage m_image;
};
