/*
 * Stores each control's anchor as an integer widget property and later reads it back to move and
 * grow the parent's anchored children when the parent is resized. SetAnchor must run on a control
 * before ShiftAnchored can see it; children without the property stay where they are.
 */
#include "app/anchored_layout.h"

#include <QRect>
#include <QVariant>
#include <QWidget>

namespace {

constexpr const char* kAnchorProperty = "anchor";

// Two bits per share, with Share values None 0, Half 1 and All 2: {All, None, Half, None} packs to
// 2 | 1 << 4 = 18.
int Pack(Anchor a) {
    return static_cast<int>(a.moveX) | static_cast<int>(a.moveY) << 2 | static_cast<int>(a.growWidth) << 4 |
           static_cast<int>(a.growHeight) << 6;
}

Anchor Unpack(int bits) {
    auto share = [bits](int shift) { return static_cast<Share>((bits >> shift) & 3); };
    return Anchor{share(0), share(2), share(4), share(6)};
}

// How far a control goes when the growth from the base changes from `from` to `to`.
int Step(Share share, int from, int to) {
    switch (share) {
    case Share::None: return 0;
    // Halving each growth separately keeps the sum exact: growing 0 to 3 and then to 5 moves 1 and
    // then 1, the same as 5 / 2.
    case Share::Half: return to / 2 - from / 2;
    case Share::All: return to - from;
    }
    return 0;
}

}  // namespace

void SetAnchor(QWidget* control, Anchor anchor) { control->setProperty(kAnchorProperty, Pack(anchor)); }

void ShiftAnchored(QWidget* parent, QSize base, QSize from, QSize to) {
    const int fromW = from.width() - base.width(), toW = to.width() - base.width();
    const int fromH = from.height() - base.height(), toH = to.height() - base.height();
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || !widget->property(kAnchorProperty).isValid()) continue;
        const Anchor a = Unpack(widget->property(kAnchorProperty).toInt());
        QRect r = widget->geometry();
        r.translate(Step(a.moveX, fromW, toW), Step(a.moveY, fromH, toH));
        r.setWidth(r.width() + Step(a.growWidth, fromW, toW));
        r.setHeight(r.height() + Step(a.growHeight, fromH, toH));
        widget->setGeometry(r);
    }
}
