// Brimsett: a browser for looking inside pictures from digital cameras.
#include <QApplication>

#include "app/preview_app.h"

CPreviewApp theApp;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    return RunApplication(theApp);
}
