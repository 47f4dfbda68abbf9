#pragma once
// The information list as the Exif reader writes into it: the dialog's list widget, one item
// per line, with the line's sort key kept as the item's data.
#include "exif/info_list.h"

class QListWidget;

class ListBoxInfoList : public InfoList {
public:
    explicit ListBoxInfoList(QListWidget* list) : list_(list) {}

    std::size_t Count() const override;
    std::uint32_t KeyAt(std::size_t index) const override;
    void InsertAt(std::size_t index, const std::string& text, std::uint32_t key) override;
    // Deletes the first line and returns how many remain.
    std::size_t DeleteFirst();

private:
    QListWidget* list_;
};
