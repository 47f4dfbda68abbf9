#pragma once
// The application object: runs the browser dialog and ends the program when it closes.
#include <QIcon>

class CPreviewApp {
public:
    CPreviewApp() = default;
    virtual ~CPreviewApp() = default;
    // Runs the browser modally; FALSE, so the program ends as soon as it returns.
    virtual bool InitInstance();
};

// The browser's file types: eight filters, the first selected at start.
extern const char kBrowserFilterText[];
constexpr const char* kBrowserTitle = "Brimsett";

// The program's icon (icon group 128), for every window of the program.
QIcon ProgramIcon();

// The framework's start: hands over to the application object and ends when its
// InitInstance returns FALSE. A QApplication must exist.
int RunApplication(CPreviewApp& app);
