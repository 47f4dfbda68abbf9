#pragma once
// The browser dialog of the program: the file browser extended by template 130 with the
// preview box, the size label, the Preview check box, the Help button and the information
// list. It never accepts a file; closing it ends the program.
#include <QFont>
#include <memory>

#include "app/file_dialog.h"
#include "app/preview_static.h"

class CPrevFileDlg : public CFileDialog {
    Q_OBJECT
public:
    CPrevFileDlg(bool openFileDialog, const char* defaultExtension, const char* fileName, std::uint32_t flags,
                 const char* filter, QWidget* parentWindow, const char* title);

    bool OnInitDialog() override;
    bool OnFileNameOK() override;
    void OnFileNameChange() override;
    void OnFolderChange() override;
    void OnPreviewClicked();
    void OnHelpClicked();
    void UpdateSizeLabel();

    bool PreviewOn() const { return previewOn_; }
    CPreviewStatic& PreviewControl() { return preview_; }
    const QFont* ListFont() const { return listFont_.get(); }

private:
    void ShowOrClear();
    void GiveListItsFont();

    bool previewOn_ = true;
    CPreviewStatic preview_;
    char fileName_[2500];
    std::unique_ptr<QFont> listFont_;
};

// Rearranges the browser's own controls under `browser` for a host that shows no name field:
// hides the name label, the name edit box and Cancel, keeps Open only when its style asks
// for it, and moves the file-type label and combo box up into the freed room.
void RearrangeBrowserControls(QWidget* browser);
