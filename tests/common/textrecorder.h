#pragma once

// A paint device that keeps the texts painted on it rather than their
// pixels: each text with the box its advance takes in the font it was
// painted in and the clip it was painted under, both in device pixels. What
// a painter was asked to draw shows whether a text was cut, which pixels and
// PDF text extraction do not tell apart.

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QTextItem>

#include <memory>
#include <vector>

namespace vo::test {

class TextRecorder : public QPaintDevice {
public:
    struct Drawn {
        QString text;
        QRectF box;
        // The clip's bounding box; empty without a clip.
        QRectF clip;
        qreal pixelSize = 0;

        // Whole: its box lies inside the clip (a pixel of rounding allowed).
        bool Whole() const
        {
            return clip.isEmpty() || (box.left() >= clip.left() - 0.5 && box.right() <= clip.right() + 0.5);
        }
    };

    explicit TextRecorder(QSize size, int dpi = 96) : m_size(size), m_dpi(dpi), m_engine(new Engine(*this)) {}

    QPaintEngine* paintEngine() const override { return m_engine.get(); }

    std::vector<Drawn> drawn;

    // The texts drawn whose box overlaps `area`.
    std::vector<Drawn> In(const QRectF& area) const
    {
        std::vector<Drawn> found;
        for (const Drawn& d : drawn)
            if (d.box.intersects(area))
                found.push_back(d);
        return found;
    }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmWidthMM:
            return static_cast<int>(m_size.width() * 25.4 / m_dpi);
        case PdmHeightMM:
            return static_cast<int>(m_size.height() * 25.4 / m_dpi);
        case PdmNumColors:
            return 0x7fffffff;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return m_dpi;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        explicit Engine(TextRecorder& device) : QPaintEngine(AllFeatures), m_device(device) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
        void drawRects(const QRectF*, int) override {}
        void drawRects(const QRect*, int) override {}
        void drawLines(const QLineF*, int) override {}
        void drawLines(const QLine*, int) override {}
        void drawEllipse(const QRectF&) override {}
        void drawPoints(const QPointF*, int) override {}
        void drawTextItem(const QPointF& at, const QTextItem& item) override
        {
            const QFontMetricsF fm(item.font());
            const QTransform toDevice = painter()->combinedTransform();
            Drawn d;
            d.text = item.text();
            d.box = toDevice.mapRect(QRectF(at.x(), at.y() - fm.ascent(), item.width(), fm.height()));
            if (painter()->hasClipping())
                d.clip = toDevice.mapRect(painter()->clipBoundingRect());
            d.pixelSize = item.font().pixelSize() > 0 ? item.font().pixelSize() : item.font().pointSizeF();
            m_device.drawn.push_back(d);
        }
        Type type() const override { return User; }

    private:
        TextRecorder& m_device;
    };

    QSize m_size;
    int m_dpi;
    std::unique_ptr<Engine> m_engine;
};

} // namespace vo::test
