#pragma once
// The framework's file dialog class: holds the browser's settings, runs the browser with the
// program's child template, and turns the browser's reports into the overridable handlers
// OnInitDialog, OnFileNameOK, OnFileNameChange and OnFolderChange. The object is the child
// dialog itself: the template's controls are its children, the browser is its parent.
#include <QWidget>
#include <cstdint>
#include <memory>
#include <string>

#include "app/explorer_dialog.h"

constexpr std::uint32_t OFN_HIDEREADONLY = 0x00000004;
constexpr std::uint32_t OFN_ENABLEHOOK = 0x00000020;
constexpr std::uint32_t OFN_ENABLETEMPLATE = 0x00000040;
constexpr std::uint32_t OFN_FILEMUSTEXIST = 0x00001000;
constexpr std::uint32_t OFN_EXPLORER = 0x00080000;
constexpr std::uint32_t OFN_ENABLESIZING = 0x00800000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
// The size of the buffers the path queries fill, terminating NUL included. Linux paths run
// to PATH_MAX, far past the classic 260, and a deep folder must still preview.
constexpr int kMaxPath = 4096;

struct OpenFileName {
    std::uint32_t Flags = 0;
    std::string filter;
    std::string defaultExtension;
    const char* title = nullptr;
    char* file = nullptr;   // receives the chosen path; never written here, as no file is accepted
    int maxFile = 0;
    int templateName = 0;   // the child template, with OFN_ENABLETEMPLATE
};

class CFileDialog : public QWidget, private FileDialogHooks {
    Q_OBJECT
public:
    CFileDialog(bool openFileDialog, const char* defaultExtension, const char* fileName, std::uint32_t flags,
                const char* filter, QWidget* parentWindow);
    ~CFileDialog() override;

    // Runs the browser until it is closed; IDOK or IDCANCEL.
    int DoModal();
    // Everything DoModal does before waiting: builds the browser with the child template,
    // initialises the dialog and enters the first folder. The browser is not yet shown.
    ExplorerDialog* Create();

    // The full path of the current file as the browser gives it, or the file buffer.
    std::string GetPathName() const;
    QWidget* GetDlgItem(int id) const;
    // The browser hosting this child dialog; null while it does not run.
    ExplorerDialog* SystemDialog() const { return system_.get(); }

    OpenFileName m_ofn;

protected:
    virtual bool OnInitDialog() { return true; }
    // True refuses the name and keeps the browser open.
    virtual bool OnFileNameOK() { return false; }
    virtual void OnFileNameChange() {}
    virtual void OnFolderChange() {}

private:
    bool FileNameRefused() override { return OnFileNameOK(); }
    void SelectionChanged() override { OnFileNameChange(); }
    void FolderChanged() override { OnFolderChange(); }
    void Detach();

    char defaultFile_[kMaxPath] = {};
    std::unique_ptr<ExplorerDialog> system_;
};
