/*
 * A file browser dialog over a QFileSystemModel and a flat QTreeView that embeds a caller's widget
 * and places its own controls inside one area of it. The constructor creates the controls and
 * applies the first filter. Host then embeds the child, makes room, lays out and fixes the base
 * size, and EnterFolder sets the listed folder. List activation, selection changes and Open go
 * through Activate, CurrentChanged and ChooseFileName to the hooks. resizeEvent shifts the
 * anchored controls of both the child and the dialog.
 */
#include "app/explorer_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>
#include <algorithm>

#include "app/anchored_layout.h"
#include "app/control_ids.h"
#include "app/dialog_template.h"
#include "app/window_style.h"

namespace {

using namespace win;

// Room the browser's own controls want at least, in dialog units of the hosted template.
constexpr int kAreaWidthUnits = 280;
constexpr int kAreaHeightUnits = 164;
// The file-type row sits this far below the file-name row, which closes the area: a host
// that hides the name row moves the type row up into its place.
constexpr int kTypeRowDrop = 60;
constexpr int kMargin = 4;

constexpr Anchor kStay{};
constexpr Anchor kGrowAcross{Share::None, Share::None, Share::All, Share::None};
constexpr Anchor kKeepRight{Share::All, Share::None, Share::None, Share::None};
// The listing takes half the added height and each row below it moves down by the other half: 40
// more pixels make the list 20 taller and push the rows 20 down.
constexpr Anchor kListing{Share::None, Share::None, Share::All, Share::Half};
constexpr Anchor kRowLabel{Share::None, Share::Half, Share::None, Share::None};
constexpr Anchor kRowField{Share::None, Share::Half, Share::All, Share::None};
constexpr Anchor kRowButton{Share::All, Share::Half, Share::None, Share::None};

// Plain folder and file icons: asking the desktop for a file's icon can make it read the
// file's contents, and browsing must read nothing but the listing.
class PlainIconProvider : public QFileIconProvider {
public:
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override {
        return QFileIconProvider::icon(info.isDir() ? QFileIconProvider::Folder : QFileIconProvider::File);
    }
};

// One provider serves every dialog; a function static lives past any model that points to it.
PlainIconProvider& SharedIconProvider() {
    static PlainIconProvider provider;
    return provider;
}

template <typename Control>
Control* Tag(Control* control, int id, std::uint32_t style, Anchor anchor) {
    SetControlId(control, id);
    SetWindowStyle(control, style | WS_CHILD | WS_VISIBLE);
    SetAnchor(control, anchor);
    return control;
}

}  // namespace

ExplorerDialog::ExplorerDialog(std::vector<FileFilter> filters, FileDialogHooks& hooks)
    : filters_(std::move(filters)), hooks_(hooks) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setSizeGripEnabled(true);
    model_.setIconProvider(&SharedIconProvider());
    // AllDirs lists folders whatever the name filters say, so the file type narrows only files.
    model_.setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Drives);
    // Files that do not match are hidden rather than shown greyed.
    model_.setNameFilterDisables(false);
    model_.setReadOnly(true);
    connect(&model_, &QFileSystemModel::directoryLoaded, this, &ExplorerDialog::folderLoaded);
    CreateControls();
    // The combo's signal is connected only after its items are added, so the first filter is
    // applied here. With no filters, the index check leaves the listing unfiltered.
    ApplyFilter(0);
}

// The controls are direct children, in the order a walk over the dialog's windows meets them.
void ExplorerDialog::CreateControls() {
    lookInLabel_ = Tag(new QLabel(tr("Look &in:"), this), kIdLookInLabel, SS_LEFT, kStay);
    lookIn_ = Tag(new QLineEdit(this), kIdLookInField, WS_TABSTOP | ES_AUTOHSCROLL, kGrowAcross);
    lookInLabel_->setBuddy(lookIn_);
    up_ = Tag(new QToolButton(this), kIdUpOneLevel, WS_TABSTOP, kKeepRight);
    up_->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    up_->setToolTip(tr("Up One Level"));
    view_ = Tag(new QTreeView(this), kIdFolderView, WS_TABSTOP | WS_BORDER, kListing);
    nameLabel_ = Tag(new QLabel(tr("File &name:"), this), kIdFileNameLabel, SS_LEFT, kRowLabel);
    nameEdit_ = Tag(new QLineEdit(this), kIdFileNameEdit, WS_TABSTOP | ES_AUTOHSCROLL, kRowField);
    nameLabel_->setBuddy(nameEdit_);
    typeLabel_ = Tag(new QLabel(tr("Files of &type:"), this), kIdFileTypeLabel, SS_LEFT, kRowLabel);
    typeCombo_ = Tag(new QComboBox(this), kIdFileTypeCombo, WS_TABSTOP | CBS_DROPDOWNLIST, kRowField);
    typeLabel_->setBuddy(typeCombo_);
    // The system's own Open button style: default push button, no BS_LEFT.
    open_ = Tag(new QPushButton(tr("&Open"), this), kIdOpen, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, kRowButton);
    cancel_ = Tag(new QPushButton(tr("Cancel"), this), kIdCancel, WS_TABSTOP, kRowButton);
    // Neither button takes Enter as an auto default: keyPressEvent decides what Enter does.
    open_->setAutoDefault(false);
    cancel_->setAutoDefault(false);

    for (const FileFilter& filter : filters_) typeCombo_->addItem(filter.description);

    view_->setModel(&model_);
    // A flat listing with no expanding into subfolders; entering a folder replaces the root
    // instead.
    view_->setRootIsDecorated(false);
    view_->setItemsExpandable(false);
    view_->setUniformRowHeights(true);
    view_->setAllColumnsShowFocus(true);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSortingEnabled(true);
    view_->sortByColumn(0, Qt::AscendingOrder);
    view_->header()->setStretchLastSection(false);
    view_->header()->setSectionResizeMode(0, QHeaderView::Stretch);

    connect(view_, &QTreeView::activated, this, &ExplorerDialog::Activate);
    // currentRowChanged also passes the previous index, but only the new one is used.
    connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { CurrentChanged(current); });
    connect(typeCombo_, &QComboBox::currentIndexChanged, this, &ExplorerDialog::ApplyFilter);
    connect(up_, &QToolButton::clicked, this, &ExplorerDialog::GoUp);
    connect(open_, &QPushButton::clicked, this, &ExplorerDialog::ChooseFileName);
    connect(cancel_, &QPushButton::clicked, this, &ExplorerDialog::reject);
    connect(lookIn_, &QLineEdit::returnPressed, this, [this] {
        // A text naming a folder is entered; anything else is replaced by the current folder
        // again.
        if (QFileInfo(lookIn_->text()).isDir()) {
            EnterFolder(lookIn_->text());
        } else {
            lookIn_->setText(QDir::toNativeSeparators(folder_));
        }
    });
}

void ExplorerDialog::Host(QWidget* child, int areaId) {
    child_ = child;
    // The child's font sets the dialog units, so the minimum area matches the child template's
    // scale.
    setFont(child->font());
    child->setParent(this);
    child->move(0, 0);
    // Lowered so the browser's own controls, created earlier, stay above the child that covers
    // them.
    child->lower();
    QWidget* area = FindControl(child, areaId);
    // Without the area control, the browser's controls go into a zero-height strip across the top
    // of the child, so the whole minimum height becomes the shortfall.
    QRect place = area ? area->geometry() : QRect(0, 0, child->width(), 0);

    // Controls of the child to the right of or below the area make room when the browser's
    // controls need more than the area offers.
    const DialogUnits units(font());
    // With a horizontal base of 7 the minimum is 490 pixels: an area 400 wide gives dx = 90, and
    // one 500 wide gives 0.
    const int dx = std::max(0, units.X(kAreaWidthUnits) - place.width());
    const int dy = std::max(0, units.Y(kAreaHeightUnits) - place.height());
    for (QObject* object : child->children()) {
        auto* control = qobject_cast<QWidget*>(object);
        if (!control || control == area) continue;
        const QPoint at = control->pos();
        // Only controls starting at or past the area's far edge move. right() + 1 is the first
        // pixel outside, and a control overlapping the area stays put.
        control->move(at.x() + (at.x() >= place.right() + 1 ? dx : 0), at.y() + (at.y() >= place.bottom() + 1 ? dy : 0));
    }
    place.setSize(place.size() + QSize(dx, dy));
    if (area) area->setGeometry(place);
    child->resize(child->size() + QSize(dx, dy));
    child->show();

    LayOutControls(place);
    // Both sizes start equal: anchors measure growth from laidOutSize_, and lastSize_ tracks the
    // size they were last shifted to.
    laidOutSize_ = lastSize_ = child->size();
    // The dialog never shrinks below the size the layout was made for.
    setMinimumSize(laidOutSize_);
    resize(laidOutSize_);
}

void ExplorerDialog::LayOutControls(const QRect& area) {
    // One row height fits the tallest of field, combo and button.
    const int rowHeight = std::max({lookIn_->sizeHint().height(), typeCombo_->sizeHint().height(),
                                    open_->sizeHint().height()});
    const int labelWidth = std::max({lookInLabel_->sizeHint().width(), nameLabel_->sizeHint().width(),
                                     typeLabel_->sizeHint().width()}) + kMargin;
    const int buttonWidth = std::max({open_->sizeHint().width(), cancel_->sizeHint().width(), 4 * rowHeight});
    const int left = area.left() + kMargin;
    const int right = area.right() + 1 - kMargin;
    const int fieldLeft = left + labelWidth;

    const int top = area.top() + kMargin;
    lookInLabel_->setGeometry(left, top, labelWidth, rowHeight);
    lookIn_->setGeometry(fieldLeft, top, right - rowHeight - kMargin - fieldLeft, rowHeight);
    up_->setGeometry(right - rowHeight, top, rowHeight, rowHeight);

    // With the area's bottom at 300 and a row height of 22, the name row starts at 301 - 4 - 22 =
    // 275 and the type row at 335.
    const int nameRow = area.bottom() + 1 - kMargin - rowHeight;
    const int typeRow = nameRow + kTypeRowDrop;
    const int listTop = top + rowHeight + kMargin;
    // The list fills the space between the top row and the name row, a margin from each.
    view_->setGeometry(left, listTop, right - left, nameRow - kMargin - listTop);

    const int fieldWidth = right - buttonWidth - kMargin - fieldLeft;
    nameLabel_->setGeometry(left, nameRow, labelWidth, rowHeight);
    nameEdit_->setGeometry(fieldLeft, nameRow, fieldWidth, rowHeight);
    open_->setGeometry(right - buttonWidth, nameRow, buttonWidth, rowHeight);
    typeLabel_->setGeometry(left, typeRow, labelWidth, rowHeight);
    typeCombo_->setGeometry(fieldLeft, typeRow, fieldWidth, rowHeight);
    cancel_->setGeometry(right - buttonWidth, typeRow, buttonWidth, rowHeight);
}

void ExplorerDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    const QSize to = size();
    // Nothing is shifted before Host has laid out the controls, nor when the size is unchanged.
    if (!child_ || !lastSize_.isValid() || to == lastSize_) return;
    // The child keeps covering the dialog; its anchored controls and the browser's are shifted
    // from the same base and the same old size.
    child_->resize(to);
    ShiftAnchored(child_, laidOutSize_, lastSize_, to);
    ShiftAnchored(this, laidOutSize_, lastSize_, to);
    lastSize_ = to;
}

void ExplorerDialog::ApplyFilter(int index) {
    // An index out of range, such as -1 from an emptied combo, changes nothing.
    if (index < 0 || static_cast<std::size_t>(index) >= filters_.size()) return;
    model_.setNameFilters(ListingPatterns(filters_[static_cast<std::size_t>(index)]));
}

void ExplorerDialog::EnterFolder(const QString& folder) {
    const QString path = QDir(folder).absolutePath();
    // Cleared before the root changes; a current-row report this causes carries an invalid index,
    // which CurrentChanged ignores.
    view_->selectionModel()->clear();
    folder_ = path;
    lookIn_->setText(QDir::toNativeSeparators(path));
    nameEdit_->clear();
    model_.setRootPath(path);
    view_->setRootIndex(model_.index(path));
    // The hooks hear of the new folder only after the field, name box and listing root are
    // updated.
    hooks_.FolderChanged();
}

void ExplorerDialog::GoUp() {
    QDir dir(folder_);
    // cdUp fails at the root, and the folder then stays.
    if (dir.cdUp()) EnterFolder(dir.absolutePath());
}

// Selecting a folder changes no file: only a file's selection is reported.
void ExplorerDialog::CurrentChanged(const QModelIndex& current) {
    if (!current.isValid() || model_.isDir(current)) return;
    nameEdit_->setText(model_.fileName(current));
    hooks_.SelectionChanged();
}

void ExplorerDialog::Activate(const QModelIndex& index) {
    if (!index.isValid()) return;
    if (model_.isDir(index)) {
        EnterFolder(model_.filePath(index));
        return;
    }
    // A file activated in the list becomes the file name and is chosen as Open would choose it.
    nameEdit_->setText(model_.fileName(index));
    ChooseFileName();
}

// What Open does with the name in the file-name field: a folder is entered, a file is offered
// to the hooks, which may refuse it.
void ExplorerDialog::ChooseFileName() {
    const QString name = nameEdit_->text();
    // Open with an empty field does nothing, not even ask the hooks.
    if (name.isEmpty()) return;
    // A relative name is joined to the current folder; an absolute one is taken as it is.
    const QString path = QDir(folder_).filePath(name);
    if (QFileInfo(path).isDir()) {
        EnterFolder(path);
        return;
    }
    if (!hooks_.FileNameRefused()) accept();
}

std::optional<QString> ExplorerDialog::Spec(int maxChars) const {
    const QString text = nameEdit_->text();
    // Room is left for a terminating NUL: with 4096, the text may have at most 4095 characters.
    if (text.size() >= maxChars) return std::nullopt;
    return text;
}

std::optional<QString> ExplorerDialog::FilePath(int maxChars) const {
    const QString path = QDir(folder_).filePath(nameEdit_->text());
    if (path.size() >= maxChars) return std::nullopt;
    return path;
}

// Enter acts on the folder list's current item (the list reports it as activated) or on the
// folder field; it never reaches a default button of the hosted template. Escape cancels.
void ExplorerDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter outside the name field is swallowed here, so QDialog's default-button handling
        // never sees it.
        if (focusWidget() == nameEdit_) ChooseFileName();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
