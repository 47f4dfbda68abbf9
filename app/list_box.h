#pragma once
// The information list: a plain list widget that, like a list box, scrolls horizontally over
// an extent set by its owner rather than over the width of its longest line.
#include <QListWidget>

class CListBox : public QListWidget {
    Q_OBJECT
public:
    explicit CListBox(QWidget* parent = nullptr);

    void SetHorizontalExtent(int pixels);
    int HorizontalExtent() const { return extent_; }

protected:
    void updateGeometries() override;

private:
    int extent_ = 0;
};
