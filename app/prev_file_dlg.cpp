/*
 * Builds the browser dialog on the framework's file dialog. The constructor points it at the
 * browser template and at its own name buffer. OnInitDialog swaps the preview placeholder for the
 * preview control, wires the check box and the Help button, rearranges the parent browser's
 * controls and sets the list font. After that, each change of selection and each Preview click go
 * through ShowOrClear to the preview control and then to UpdateSizeLabel, which reads the picture
 * size the preview left behind. previewOn_ is the state shared by the check box and the selection
 * handlers.
 */
#include "app/prev_file_dlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

#include "app/about_dlg.h"
#include "app/control_ids.h"
#include "app/dialog_template.h"
#include "app/list_box.h"
#include "app/window_style.h"

namespace {

constexpr int kControlsVisited = 14;
// These are pixels, applied straight to move().
constexpr int kTypeRowLift = 60;
constexpr int kListFontPoints = 8;

void Hide(QWidget* control) { SetWindowStyle(control, WindowStyle(control) & ~win::WS_VISIBLE); }
void Show(QWidget* control) { SetWindowStyle(control, WindowStyle(control) | win::WS_VISIBLE); }

void Rearrange(QWidget* control) {
    switch (ControlId(control)) {
    case kIdFileNameLabel:
    case kIdFileNameEdit:
    case kIdCancel: Hide(control); break;
    case kIdOpen:
        if (WindowStyle(control) & win::BS_LEFT) {
            Show(control);
        } else {
            Hide(control);
        }
        break;
    case kIdFileTypeLabel:
    case kIdFileTypeCombo: control->move(control->x(), control->y() - kTypeRowLift); break;
    default: break;
    }
}

}  // namespace

void RearrangeBrowserControls(QWidget* browser) {
    int visited = 0;
    for (QObject* child : browser->children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (!control || control->isWindow()) continue;
        // visited is tested before it counts up, so controls 0 to 13 are rearranged and the loop
        // ends on the fifteenth.
        if (visited++ == kControlsVisited) break;
        Rearrange(control);
    }
}

CPrevFileDlg::CPrevFileDlg(bool openFileDialog, const char* defaultExtension, const char* fileName,
                           std::uint32_t flags, const char* filter, QWidget* parentWindow, const char* title)
    : CFileDialog(openFileDialog, defaultExtension, fileName, flags, filter, parentWindow) {
    m_ofn.Flags |= OFN_ENABLESIZING | OFN_ENABLETEMPLATE;
    m_ofn.title = title;
    // The dialog starts with an empty name. maxFile is 2499, one less than the 2500-byte buffer,
    // which leaves room for the terminator.
    fileName_[0] = '\0';
    m_ofn.file = fileName_;
    m_ofn.maxFile = sizeof fileName_ - 1;
    m_ofn.templateName = kTemplateBrowser;
    previewOn_ = true;
}

bool CPrevFileDlg::OnInitDialog() {
    // The base dialog must run first, so the template's controls exist for GetDlgItem and
    // SubclassDlgItem.
    CFileDialog::OnInitDialog();
    preview_.SubclassDlgItem(kIdPreviewBox, this);
    // The message map: clicks of the check box and of the Help button.
    if (auto* check = qobject_cast<QCheckBox*>(GetDlgItem(kIdPreviewCheck))) {
        check->setChecked(previewOn_);
        connect(check, &QCheckBox::clicked, this, &CPrevFileDlg::OnPreviewClicked);
    }
    if (auto* help = qobject_cast<QPushButton*>(GetDlgItem(kIdHelpButton))) {
        connect(help, &QPushButton::clicked, this, &CPrevFileDlg::OnHelpClicked);
    }
    if (auto* label = qobject_cast<QLabel*>(GetDlgItem(kIdSizeLabel))) label->setText(QStringLiteral("No Image"));
    // The parent is the browser that hosts this child template; without a parent, nothing is
    // rearranged.
    if (QWidget* browser = parentWidget()) RearrangeBrowserControls(browser);
    GiveListItsFont();
    return true;
}

// An 8-point fixed-pitch face, sized for the list's own resolution.
void CPrevFileDlg::GiveListItsFont() {
    QWidget* list = GetDlgItem(kIdInfoList);
    if (!list) return;
    auto font = std::make_unique<QFont>(QStringLiteral("Courier New"));
    // Converts points to pixels at the list's resolution: at 96 dpi, 8 × 96 / 72 is about 10.7,
    // which MulDiv makes a whole number.
    font->setPixelSize(MulDiv(kListFontPoints, list->logicalDpiY(), 72));
    font->setWeight(QFont::Normal);
    font->setItalic(false);
    font->setUnderline(false);
    font->setStrikeOut(false);
    font->setFixedPitch(true);
    font->setStyleHint(QFont::TypeWriter, QFont::PreferQuality);
    // Kept in listFont_ so the font lives as long as the dialog and ListFont() can return it.
    listFont_ = std::move(font);
    list->setFont(*listFont_);
}

// The browser is for looking only: no file is ever accepted.
bool CPrevFileDlg::OnFileNameOK() { return true; }

void CPrevFileDlg::ShowOrClear() {
    if (previewOn_) {
        preview_.ShowFile(GetPathName());
    } else {
        preview_.Clear();
    }
    // The preview's size is 0 after a clear or a failed load, so the label then reads No Image.
    UpdateSizeLabel();
}

void CPrevFileDlg::OnFileNameChange() { ShowOrClear(); }

void CPrevFileDlg::OnFolderChange() {
    // A new folder drops the old picture whether or not Preview is on, and the label follows.
    preview_.Clear();
    UpdateSizeLabel();
}

void CPrevFileDlg::OnPreviewClicked() {
    // The check box's state is read back rather than toggled, so previewOn_ matches what the box
    // shows.
    if (auto* check = qobject_cast<QCheckBox*>(GetDlgItem(kIdPreviewCheck))) previewOn_ = check->isChecked();
    ShowOrClear();
}

void CPrevFileDlg::OnHelpClicked() {
    CAboutDlg about(nullptr);
    about.DoModal();
}

void CPrevFileDlg::UpdateSizeLabel() {
    auto* label = qobject_cast<QLabel*>(GetDlgItem(kIdSizeLabel));
    if (!label) return;
    const int width = preview_.PictureWidth(), height = preview_.PictureHeight();
    if (width > 0 && height > 0) {
        // For example, 640 by 480 becomes two lines: "640 x 480" over "Pixels".
        label->setText(QString::asprintf("%d x %d\nPixels", width, height));
    } else {
        label->setText(QStringLiteral("No Image"));
    }
}
