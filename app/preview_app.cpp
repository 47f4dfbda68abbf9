/*
 * Starts the program. RunApplication sets the icon built from the resource group, then
 * InitInstance applies the Fusion style and runs the browser dialog modally. Because InitInstance
 * returns false, RunApplication returns 0 without entering the event loop.
 */
#include "app/preview_app.h"

#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QPixmap>
#include <QStyleFactory>

#include "app/control_ids.h"
#include "app/prev_file_dlg.h"
#include "platform/resources.h"

// Pairs of description and pattern, each separated by '|', with '||' ending the list.
const char kBrowserFilterText[] =
    "Image Files (jpg,bmp,gif,pcx,png,tiff)|*.BMP;*.JPG;*.PCX;*.PNG;*.TIF;*.GIF| JPG Files (*.JPG)|*.JPG| PNG Files "
    "(*.PNG)|*.PNG| TIFF Files (*.TIF)|*.TIF| BMP Files (*.BMP)|*.BMP| PCX Files (*.PCX)|*.PCX| GIF Files "
    "(*.GIF)|*.GIF| All files (*.*)|*.*||";

QIcon ProgramIcon() {
    QIcon icon;
    const std::span<const std::uint8_t> bytes =
        ResourceBytes(FindResource(nullptr, kIconProgram, ResourceType::GroupIcon));
    QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    QImageReader reader(&buffer, "ico");
    // Reads each image of the icon resource in turn, adding one pixmap per size, until a read
    // fails or there is no next image.
    for (QImage image = reader.read(); !image.isNull(); image = reader.read()) {
        icon.addPixmap(QPixmap::fromImage(image));
        if (!reader.jumpToNextImage()) break;
    }
    return icon;
}

bool CPreviewApp::InitInstance() {
    // The three-dimensional look for dialog controls, the same on every desktop.
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(style);
    CPrevFileDlg dialog(true, "", "", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kBrowserFilterText, nullptr,
                        kBrowserTitle);
    dialog.DoModal();
    // The dialog's result is ignored.
    return false;
}

int RunApplication(CPreviewApp& app) {
    QApplication::setWindowIcon(ProgramIcon());
    if (!app.InitInstance()) return 0;
    return QApplication::exec();
}
