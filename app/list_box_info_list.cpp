/*
 * Maps InfoList's index-and-key calls onto rows of the QListWidget. Each key is stored under
 * Qt::UserRole, so KeyAt reads back what InsertAt stored.
 */
#include "app/list_box_info_list.h"

#include <QListWidget>

std::size_t ListBoxInfoList::Count() const { return static_cast<std::size_t>(list_->count()); }

std::uint32_t ListBoxInfoList::KeyAt(std::size_t index) const {
    return list_->item(static_cast<int>(index))->data(Qt::UserRole).toUInt();
}

void ListBoxInfoList::InsertAt(std::size_t index, const std::string& text, std::uint32_t key) {
    auto* item = new QListWidgetItem(QString::fromStdString(text));
    item->setData(Qt::UserRole, key);
    list_->insertItem(static_cast<int>(index), item);
}

std::size_t ListBoxInfoList::DeleteFirst() {
    // takeItem gives up ownership of the row, so the item is deleted here.
    delete list_->takeItem(0);
    return Count();
}
