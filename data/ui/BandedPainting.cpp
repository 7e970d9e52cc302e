#include "data/ui/BandedPainting.h"

#include <QApplication>
#include <QGroupBox>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleOption>

#include <functional>

namespace quadrillo {

namespace {

// The part of rect that the paint under way can change: the painter's clip
// and the region being repainted (a hovered button repaints a few rows of its
// group box's frame).
QRect paintedPart(QPainter *painter, const QRect &rect)
{
    QRect part = rect;
    if (painter->hasClipping())
        part &= painter->clipBoundingRect().toAlignedRect();
    const QPaintEngine *engine = painter->paintEngine();
    const QRegion repainted = engine ? engine->systemClip() : QRegion();
    bool invertible = false;
    const QTransform toLogical = painter->deviceTransform().inverted(&invertible);
    if (!repainted.isEmpty() && invertible)
        part &= toLogical.mapRect(repainted.boundingRect()).adjusted(-1, -1, 1, 1);
    return part;
}

// Draws once per band of the given rows (logical, fewer on a scaled screen)
// that the paint under way can change.
void inBands(QPainter *painter, const QRect &rect, int rows, const std::function<void()> &draw)
{
    const QPaintDevice *device = painter->device();
    const int step = std::max(1, int(rows / (device ? device->devicePixelRatioF() : 1.0)));
    const QRect part = paintedPart(painter, rect);
    for (int top = rect.top() + std::max(0, part.top() - rect.top()) / step * step; top <= part.bottom(); top += step) {
        painter->save();
        painter->setClipRect(QRect(rect.left(), top, rect.width(), step), Qt::IntersectClip);
        draw();
        painter->restore();
    }
}

} // namespace

// The same style as the application's, made anew by its name so that its own
// calls for the parts of a control (a group box's frame) come back here.
BandedPaintStyle::BandedPaintStyle() : QProxyStyle(QApplication::style()->name())
{
}

void BandedPaintStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                                     const QWidget *widget) const
{
    if (element != PE_FrameGroupBox || !option || !painter || option->rect.height() <= FrameRows) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    inBands(painter, option->rect, FrameRows, [&] { QProxyStyle::drawPrimitive(element, option, painter, widget); });
}

void useBandedPainting(QWidget *root)
{
    static BandedPaintStyle *const style = [] {
        auto *made = new BandedPaintStyle;
        made->setParent(qApp);   // ends with the application
        return made;
    }();
    for (QGroupBox *box : root->findChildren<QGroupBox *>())
        box->setStyle(style);
}

} // namespace quadrillo
