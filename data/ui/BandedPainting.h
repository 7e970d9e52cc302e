#pragma once
// Group box frames drawn in bands. Qt's raster engine splits a draw of 96
// spans or more (the style's frame picture stretched over 32 rows or more)
// into pieces for its global thread pool and waits for them: the pool's
// threads are started by the first such paint and woken at every one, which
// costs more than the drawing. BandedPaintStyle draws the frame exactly as
// the application's style does, clipped to bands short enough to be drawn at
// once; every other element goes to that style unchanged. (Scroll bars and
// progress bars drawn in strips come out in other colours: the style draws
// them another way under a clip.)
#include <QProxyStyle>

class QWidget;

namespace quadrillo {

class BandedPaintStyle : public QProxyStyle {
public:
    // Rows of a frame drawn at once (its stretched picture gives about three
    // spans a row).
    static constexpr int FrameRows = 31;

    BandedPaintStyle();
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
};

// The group boxes inside root (created by then) draw their frames in bands;
// one style shared by all for the whole run.
void useBandedPainting(QWidget *root);

} // namespace quadrillo
