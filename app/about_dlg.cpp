#include "app/about_dlg.h"

#include "app/control_ids.h"
#include "app/dialog_template.h"

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    if (const DialogTemplate* about = FindDialogTemplate(kTemplateAbout)) {
        setWindowTitle(QString::fromUtf8(about->caption));
        // A modal frame: the box keeps the template's size.
        setFixedSize(BuildDialog(this, *about));
    }
}
