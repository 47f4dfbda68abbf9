/*
 * Keeps the owner's extent and reapplies it after every layout pass, in place of the range Qt
 * works out from the widths of the items.
 */
#include "app/list_box.h"

#include <QScrollBar>
#include <algorithm>

CListBox::CListBox(QWidget* parent) : QListWidget(parent) {
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void CListBox::SetHorizontalExtent(int pixels) {
    extent_ = pixels;
    updateGeometries();
}

void CListBox::updateGeometries() {
    QListWidget::updateGeometries();
    // The range is the extent less the viewport width, so 1600 − 400 gives 1200. An extent of 0
    // leaves Qt's own range.
    if (extent_ > 0) horizontalScrollBar()->setRange(0, std::max(0, extent_ - viewport()->width()));
}
