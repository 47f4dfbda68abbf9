#pragma once
// The file browser that hosts the program's child template: a folder field with an
// up-one-level button, a detailed list of folders and files, the file-name label and edit box,
// the file-type label and combo box, Open and Cancel. Every control carries its control id.
// It reports to its hooks when the selected file changes, when it enters a folder, and when
// a file is chosen (the hooks may refuse the choice).
#include <QDialog>
#include <QFileSystemModel>
#include <optional>
#include <vector>

#include "app/file_filters.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QTreeView;

class FileDialogHooks {
public:
    virtual ~FileDialogHooks() = default;
    // True refuses the file name: the browser stays open.
    virtual bool FileNameRefused() = 0;
    virtual void SelectionChanged() = 0;
    virtual void FolderChanged() = 0;
};

class ExplorerDialog : public QDialog {
    Q_OBJECT
public:
    ExplorerDialog(std::vector<FileFilter> filters, FileDialogHooks& hooks);

    // Makes `child` the dialog's child template, covering the client area, and puts the
    // browser's own controls where the child's control `areaId` lies (growing the child
    // when they need more room than that).
    void Host(QWidget* child, int areaId);
    void EnterFolder(const QString& folder);
    QString CurrentFolder() const { return folder_; }

    // The text of the file-name field, or nothing when it does not fit `maxChars`.
    std::optional<QString> Spec(int maxChars) const;
    // The full path of the file the field names, or nothing when it does not fit `maxChars`.
    std::optional<QString> FilePath(int maxChars) const;

    QTreeView* FolderView() const { return view_; }
    QFileSystemModel* FolderModel() { return &model_; }
    QComboBox* FileTypeCombo() const { return typeCombo_; }

signals:
    // The listing of `folder` has been read in full (the listing is made on a worker thread).
    void folderLoaded(const QString& folder);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateControls();
    void LayOutControls(const QRect& area);
    void ApplyFilter(int index);
    void Activate(const QModelIndex& index);
    void ChooseFileName();
    void CurrentChanged(const QModelIndex& current);
    void GoUp();

    std::vector<FileFilter> filters_;
    FileDialogHooks& hooks_;
    QFileSystemModel model_;
    QString folder_;
    QSize laidOutSize_;
    QSize lastSize_;
    QWidget* child_ = nullptr;
    QLabel* lookInLabel_ = nullptr;
    QLineEdit* lookIn_ = nullptr;
    QToolButton* up_ = nullptr;
    QTreeView* view_ = nullptr;
    QLabel* nameLabel_ = nullptr;
    QLineEdit* nameEdit_ = nullptr;
    QLabel* typeLabel_ = nullptr;
    QComboBox* typeCombo_ = nullptr;
    QPushButton* open_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
