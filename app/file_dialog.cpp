/*
 * Runs an ExplorerDialog with this widget as its hosted child and its hooks, building the child
 * template into the widget when the flags ask for it. Create makes a fresh browser, hosts the
 * widget, calls OnInitDialog and enters the working folder. DoModal adds exec and then Detach,
 * which takes the widget back before the browser is destroyed.
 */
#include "app/file_dialog.h"

#include <QDir>
#include <QFile>
#include <cstring>

#include "app/control_ids.h"
#include "app/dialog_template.h"
#include "app/window_style.h"

CFileDialog::CFileDialog(bool openFileDialog, const char* defaultExtension, const char* fileName,
                         std::uint32_t flags, const char* filter, QWidget* parentWindow)
    : QWidget(nullptr) {
    (void)openFileDialog;  // the browser only ever opens
    (void)parentWindow;    // the browser is a window of its own
    // The hook, sizing and explorer flags are added to whatever the caller passes.
    m_ofn.Flags = flags | OFN_ENABLEHOOK | OFN_ENABLESIZING | OFN_EXPLORER;
    m_ofn.defaultExtension = defaultExtension ? defaultExtension : "";
    m_ofn.filter = filter ? filter : "";
    // At most kMaxPath - 1 bytes are copied and the last byte is never written, so the zero-filled
    // buffer stays terminated.
    if (fileName) std::strncpy(defaultFile_, fileName, kMaxPath - 1);
    m_ofn.file = defaultFile_;
    m_ofn.maxFile = kMaxPath;
}

CFileDialog::~CFileDialog() { Detach(); }

// The dialog object outlives the browser's window: take this child back before it goes.
void CFileDialog::Detach() {
    if (!system_) return;
    hide();
    // Reparented first, because deleting the browser would otherwise delete this widget as its
    // child.
    setParent(nullptr);
    system_.reset();
}

ExplorerDialog* CFileDialog::Create() {
    Detach();
    system_ = std::make_unique<ExplorerDialog>(ParseFilterText(m_ofn.filter), static_cast<FileDialogHooks&>(*this));
    system_->setWindowTitle(QString::fromUtf8(m_ofn.title ? m_ofn.title : "Open"));
    if (m_ofn.Flags & OFN_ENABLETEMPLATE) {
        if (const DialogTemplate* childTemplate = FindDialogTemplate(m_ofn.templateName)) {
            BuildDialog(this, *childTemplate);
        }
    }
    system_->Host(this, kIdBrowserArea);
    OnInitDialog();
    system_->EnterFolder(QDir::currentPath());
    return system_.get();
}

int CFileDialog::DoModal() {
    ExplorerDialog* browser = Create();
    const int result = browser->exec() == QDialog::Accepted ? IDOK : IDCANCEL;
    Detach();
    return result;
}

std::string CFileDialog::GetPathName() const {
    // An empty or too-long name, or a too-long path, falls back to the file buffer.
    if ((m_ofn.Flags & OFN_EXPLORER) && system_) {
        const std::optional<QString> spec = system_->Spec(kMaxPath);
        if (spec && !spec->isEmpty()) {
            if (const std::optional<QString> path = system_->FilePath(kMaxPath)) {
                return QFile::encodeName(*path).toStdString();
            }
        }
    }
    return m_ofn.file ? std::string(m_ofn.file) : std::string();
}

QWidget* CFileDialog::GetDlgItem(int id) const { return FindControl(this, id); }
