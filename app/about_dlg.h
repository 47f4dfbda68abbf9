#pragma once
// The About box, made from template 132: texts only, no buttons; Escape or the caption's
// close button closes it.
#include <QDialog>

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);
    int DoModal() { return exec(); }
};
