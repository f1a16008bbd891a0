/*
 * Loads bitmap files into a CDib and checks the picture, the reported size and the bytes kept. One
 * input is built by hand so that its header, colour table and pixel bits are known exactly;
 * another is written by Qt. Refused files are tested with a message box hook that records the text
 * and answers at once. Reading comes first in each case with a picture, since CreateDDB and Write
 * work on what was read.
 */
#include "testutil.h"
#include "ui/widgets/dib.h"
#include "ui/widgets/uienv.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QtEndian>

#include <cstring>

#include <gtest/gtest.h>

namespace {

// Replaces the message box hook for its own lifetime. The hook captures this, so the destructor
// must put the previous one back before the object is gone.
class Answers {
public:
    Answers()
    {
        m_previous = vo::ui::SetMessageBoxHook([this](const vo::ui::MsgRequest& r) {
            texts << r.text;
            return int(vo::ui::MB_RESULT_OK);
        });
    }
    ~Answers() { vo::ui::SetMessageBoxHook(m_previous); }
    QStringList texts;

private:
    vo::ui::MessageBoxHook m_previous;
};

// Writes in the file's little-endian order on any host. The caller must leave four bytes from at
// onwards, as nothing is checked here.
void Put32(QByteArray& b, int at, quint32 v)
{
    qToLittleEndian<quint32>(v, reinterpret_cast<uchar*>(b.data()) + at);
}
void Put16(QByteArray& b, int at, quint16 v)
{
    qToLittleEndian<quint16>(v, reinterpret_cast<uchar*>(b.data()) + at);
}

// A 2 x 1 picture of one bit per pixel: left pixel index 0, right index 1,
// with a colour table of red (0) and blue (1).
QByteArray OneBitPicture()
{
    // File header 14, info header 40, two colour entries of 4 bytes, and one pixel row: 66 bytes.
    // The row needs just 2 bits but is padded to a multiple of 4 bytes.
    QByteArray b(14 + 40 + 8 + 4, '\0');
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 2, static_cast<quint32>(b.size()));
    // Offset of the pixel data, 62, which is where the row is written below.
    Put32(b, 10, 14 + 40 + 8);
    Put32(b, 14, 40);
    Put32(b, 18, 2);
    Put32(b, 22, 1);
    Put16(b, 26, 1);
    Put16(b, 28, 1);
    // Colour table in blue, green, red, reserved order.
    const char table[8] = {0, 0, char(0xFF), 0, char(0xFF), 0, 0, 0};
    std::memcpy(b.data() + 54, table, 8);
    // The highest bit is the leftmost pixel: 0x40 is 01000000, so index 0 comes first and index 1
    // second.
    b[62] = char(0x40); // pixels 0 and 1
    return b;
}

TEST(FrameDib, EmptyPictureGivesNoBitmap)
{
    CDib dib;
    // A size other than zero shows that CreateDDB resets it.
    QSize size(5, 5);
    EXPECT_TRUE(dib.CreateDDB(size).isNull());
    EXPECT_EQ(size, QSize(0, 0));
    EXPECT_EQ(dib.GetBitsPerPixel(), 0);
}

TEST(FrameDib, RefusedFilesLeaveThePictureEmptyWithTheirMessage)
{
    vo::test::TempDir dir;
    const QString text = QString::fromStdString(dir.file("note.bmp"));
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("PK not a bitmap");
    f.close();
    Answers answers;
    CDib dib;
    EXPECT_FALSE(dib.ReadFile(text));
    EXPECT_FALSE(dib.ReadFile(QString::fromStdString(dir.file("missing.bmp"))));
    // The order follows the two calls: a file with the wrong content is told apart from one that
    // cannot be opened.
    EXPECT_EQ(answers.texts, (QStringList{"不是有效的位图文件！", "打开文档失败。"}));
    QSize size;
    EXPECT_TRUE(dib.CreateDDB(size).isNull());
    EXPECT_TRUE(dib.IsEmpty());
}

TEST(FrameDib, OneBitPictureIsDrawnBlackAndWhiteAndKeepsItsColourTable)
{
    const QByteArray bytes = OneBitPicture();
    QBuffer buffer;
    buffer.setData(bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    CDib dib;
    ASSERT_TRUE(dib.Read(buffer));
    EXPECT_EQ(dib.GetBitsPerPixel(), 1);
    QSize size;
    const QImage image = dib.CreateDDB(size).toImage();
    ASSERT_EQ(size, QSize(2, 1));
    // The table says red and blue, yet index 0 is drawn black and index 1 white. The table
    // survives only in the stored bytes, compared next.
    EXPECT_EQ(QColor(image.pixel(0, 0)), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(1, 0)), QColor(Qt::white));
    EXPECT_EQ(dib.FileImage(), bytes);

    // Written back byte for byte.
    QBuffer out;
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    ASSERT_TRUE(dib.Write(out));
    EXPECT_EQ(out.data(), bytes);
}

TEST(FrameDib, ColourPictureKeepsItsSizeAndColours)
{
    vo::test::TempDir dir;
    QImage source(5, 3, QImage::Format_RGB32);
    source.fill(QColor(10, 200, 30));
    const QString path = QString::fromStdString(dir.file("green.bmp"));
    ASSERT_TRUE(source.save(path, "BMP"));
    CDib dib;
    ASSERT_TRUE(dib.ReadFile(path));
    QSize size;
    const QImage image = dib.CreateDDB(size).toImage();
    EXPECT_EQ(size, QSize(5, 3));
    // The last pixel of the last row, which a wrong row length would miss.
    EXPECT_EQ(QColor(image.pixel(4, 2)), QColor(10, 200, 30));
}

} // namespace
