#pragma once
// Resizing by anchors: when a dialog grows, each control moves or grows by none, half or all
// of the growth in each direction. Moves are applied as differences from the control's current
// place, so a control that code has moved (the browser's rearranged controls) keeps its offset.
#include <QSize>
#include <cstdint>

class QWidget;

enum class Share : std::uint8_t { None, Half, All };

struct Anchor {
    Share moveX = Share::None;
    Share moveY = Share::None;
    Share growWidth = Share::None;
    Share growHeight = Share::None;
};

void SetAnchor(QWidget* control, Anchor anchor);

// Shifts every direct child of `parent` that has an anchor, for a dialog whose size went from
// `from` to `to`; `base` is the size the controls were laid out for (halves are taken of the
// growth from `base`, so rounding never drifts).
void ShiftAnchored(QWidget* parent, QSize base, QSize from, QSize to);
