// The browser as the user meets it: the real dialog on a folder of pictures made here,
// driven by mouse and keys.
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QtTest>
#include <functional>

#include "app/about_dlg.h"
#include "app/control_ids.h"
#include "app/dialog_template.h"
#include "app/list_box.h"
#include "app/prev_file_dlg.h"
#include "app/preview_app.h"
#include "app/window_style.h"
#include "app_fixtures.h"

using namespace appfixtures;

namespace {

// The info list's lines in order. Tests compare them whole to show that the list did not change.
QStringList Lines(const QListWidget* list) {
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    return lines;
}

bool AnyLineContains(const QStringList& lines, const QString& text) {
    return std::any_of(lines.begin(), lines.end(), [&](const QString& line) { return line.contains(text); });
}

// Runs `check` on the modal window that the next call opens, then closes it with Escape.
void OnNextModal(std::function<void(QWidget*)> check) {
    // A zero-delay timer fires once the event loop runs again, as the modal dialog's own loop
    // does. The check therefore sees the window after it has opened.
    QTimer::singleShot(0, [check] {
        QWidget* modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        check(modal);
        // Escape closes the modal window, so the click that opened it can return.
        QTest::keyClick(modal, Qt::Key_Escape);
    });
}

}  // namespace

class BrowserDialogTest : public QObject {
    Q_OBJECT

private:
    // The temporary folder is filled once in initTestCase and shared by every test.
    QTemporaryDir folder_;
    std::unique_ptr<CPrevFileDlg> dialog_;
    // This is the window dialog_->Create() returned. It is cleared whenever cleanup resets
    // dialog_.
    ExplorerDialog* browser_ = nullptr;

    QTreeView* View() const { return browser_->FolderView(); }
    // qobject_cast gives null if the control is of another type.
    CListBox* InfoList() const { return qobject_cast<CListBox*>(dialog_->GetDlgItem(kIdInfoList)); }
    QString SizeLabel() const { return qobject_cast<QLabel*>(dialog_->GetDlgItem(kIdSizeLabel))->text(); }
    QCheckBox* PreviewCheck() const { return qobject_cast<QCheckBox*>(dialog_->GetDlgItem(kIdPreviewCheck)); }
    QWidget* BrowserControl(int id) const { return FindControl(browser_, id); }

    // The row of `name` among the rows the list shows, or an invalid index.
    QModelIndex IndexOf(const QString& name) const {
        // Only the direct children of the view's root are searched, so a file inside a subfolder
        // is not found.
        QFileSystemModel* model = browser_->FolderModel();
        const QModelIndex root = View()->rootIndex();
        for (int row = 0; row < model->rowCount(root); ++row) {
            const QModelIndex index = model->index(row, 0, root);
            if (model->fileName(index) == name) return index;
        }
        return {};
    }
    QString CurrentName() const { return browser_->FolderModel()->fileName(View()->currentIndex()); }
    bool CurrentIsFolder() const { return browser_->FolderModel()->isDir(View()->currentIndex()); }

    // Clicks the file's row as a user would.
    void Click(const QString& name) {
        const QModelIndex index = IndexOf(name);
        QVERIFY2(index.isValid(), qPrintable(name + " is not listed"));
        View()->scrollTo(index);
        // scrollTo comes first so the row's rectangle lies inside the viewport; the click lands on
        // its centre.
        QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, View()->visualRect(index).center());
    }

    // Waits until `name` is listed; the listing is read on a worker thread, which reports
    // each folder it has read in full.
    void WaitListed(QSignalSpy& loaded, const QString& name) {
        // The name is rechecked after each folderLoaded signal. A wait that times out after 10
        // seconds ends the loop, and the QVERIFY then reports the missing name.
        while (!IndexOf(name).isValid() && loaded.wait(10000)) {
        }
        QVERIFY2(IndexOf(name).isValid(), qPrintable(name + " never came"));
    }

    void ChooseFilter(int index) {
        // The model's layoutChanged is taken as the sign that the new filter took effect. The spy
        // exists before the change, so the signal cannot be missed.
        QSignalSpy sorted(browser_->FolderModel(), &QAbstractItemModel::layoutChanged);
        browser_->FileTypeCombo()->setCurrentIndex(index);
        QVERIFY(sorted.wait(10000));
    }

private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        // The folder covers what the tests need: two Exif JPEGs of different sizes, one with an
        // upper-case extension, a JPEG without Exif, a file holding only a JPEG start marker, a
        // 1000 x 1 PNG, non-pictures with and without an extension, and a subfolder.
        WriteFile(folder_.filePath("camera.jpg"), CameraJpeg(640, 480));
        WriteFile(folder_.filePath("second.JPG"), CameraJpeg(320, 240));
        WriteFile(folder_.filePath("photo.jpg"), SolidPicture(20, 20, Qt::red, "JPEG"));
        WriteFile(folder_.filePath("broken.jpg"), QByteArray("\xFF\xD8 this is no picture", 21));
        WriteFile(folder_.filePath("line.png"), SolidPicture(1000, 1, Qt::blue, "PNG"));
        WriteFile(folder_.filePath("notes.txt"), "not a picture");
        WriteFile(folder_.filePath("README"), "no dot at all");
        WriteFile(folder_.filePath("album/inner.bmp"), SolidPicture(10, 10, Qt::green, "BMP"));
    }

    // Every test starts from a fresh dialog in the shared folder, with camera.jpg already listed.
    void init() { OpenBrowserIn(folder_.path(), "camera.jpg"); }

    // Opens the browser in `path`, as the program does in its current folder.
    void OpenBrowserIn(const QString& path, const QString& expectedFile) {
        // The old dialog goes before the current folder changes and the new one is built.
        dialog_.reset();
        // The dialog opens in the process's current folder, so that folder is set first.
        QDir::setCurrent(path);
        dialog_ = std::make_unique<CPrevFileDlg>(true, "", "", OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                                                 kBrowserFilterText, nullptr, kBrowserTitle);
        browser_ = dialog_->Create();
        // The spy is made before show(), so a folderLoaded signal sent while showing is not
        // missed.
        QSignalSpy loaded(browser_, &ExplorerDialog::folderLoaded);
        browser_->show();
        QVERIFY(QTest::qWaitForWindowExposed(browser_));
        WaitListed(loaded, expectedFile);
    }

    void cleanup() {
        dialog_.reset();
        browser_ = nullptr;
    }

    void startsWithTitleFiltersAndNoImage() {
        QCOMPARE(browser_->windowTitle(), QString("Brimsett"));
        // The dialog adds four flags to the two it was given.
        QCOMPARE(dialog_->m_ofn.Flags, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST | OFN_ENABLEHOOK | OFN_ENABLETEMPLATE |
                                           OFN_EXPLORER | OFN_ENABLESIZING);
        // Position 0 is all images, 1 is JPG and 7 is all files; ChooseFilter relies on these
        // positions later.
        const QStringList expected{"Image Files (jpg,bmp,gif,pcx,png,tiff)", " JPG Files (*.JPG)", " PNG Files (*.PNG)",
                                   " TIFF Files (*.TIF)", " BMP Files (*.BMP)", " PCX Files (*.PCX)",
                                   " GIF Files (*.GIF)", " All files (*.*)"};
        QStringList shown;
        for (int i = 0; i < browser_->FileTypeCombo()->count(); ++i) shown << browser_->FileTypeCombo()->itemText(i);
        QCOMPARE(shown, expected);
        QCOMPARE(browser_->FileTypeCombo()->currentIndex(), 0);
        QCOMPARE(SizeLabel(), QString("No Image"));
        QVERIFY(PreviewCheck()->isChecked());
    }

    // Sizes come from the template in dialog units of its 8-point font; the browser's own
    // controls need more height than the template's area offers, so the controls below the
    // area move down together, and those right of it move right together.
    void templateControlsAtTheirPlaces() {
        const DialogUnits units(dialog_->font());
        QCOMPARE(dialog_->font().pointSize(), 8);
        QCOMPARE(dialog_->GetDlgItem(kIdPreviewBox)->size(), units.Rect(0, 0, 117, 101).size());
        QCOMPARE(dialog_->GetDlgItem(kIdInfoList)->size(), units.Rect(0, 0, 396, 99).size());
        QCOMPARE(dialog_->GetDlgItem(kIdHelpButton)->size(), units.Rect(0, 0, 30, 12).size());
        // shiftRight is how far the preview box moved from its template place. The checkbox and
        // help button must move by the same amount, and only sideways.
        const QPoint shiftRight = dialog_->GetDlgItem(kIdPreviewBox)->pos() - QPoint(units.X(280), units.Y(18));
        QCOMPARE(dialog_->GetDlgItem(kIdPreviewCheck)->pos(), QPoint(units.X(282), units.Y(2)) + shiftRight);
        QCOMPARE(dialog_->GetDlgItem(kIdHelpButton)->pos(), QPoint(units.X(371), units.Y(2)) + shiftRight);
        QCOMPARE(shiftRight.y(), 0);
        // shiftDown is how far the info list moved from its template place, and it must be
        // vertical only.
        const QPoint shiftDown = dialog_->GetDlgItem(kIdInfoList)->pos() - QPoint(units.X(2), units.Y(122));
        QCOMPARE(shiftDown.x(), 0);
        // The window is the template's 401 x 242 units grown by both shifts.
        QCOMPARE(browser_->size(), QSize(units.X(401), units.Y(242)) + QSize(shiftRight.x(), shiftDown.y()));

        CAboutDlg about;
        const DialogUnits aboutUnits(about.font());
        QCOMPARE(about.size(), QSize(aboutUnits.X(287), aboutUnits.Y(117)));
        const QList<QLabel*> texts = about.findChildren<QLabel*>();
        // The about box holds seven labels; the first and last have their placements checked.
        QCOMPARE(texts.size(), 7);
        QCOMPARE(texts[0]->geometry(), aboutUnits.Rect(5, 49, 274, 28));
        QCOMPARE(texts[6]->geometry(), aboutUnits.Rect(2, 103, 262, 10));
    }

    void nameRowCancelAndOpenHiddenTypeRowMovedUp() {
        for (int id : {kIdFileNameLabel, kIdFileNameEdit, kIdCancel, kIdOpen}) {
            QVERIFY2(BrowserControl(id)->isHidden(), qPrintable(QString::number(id)));
            // The WS_VISIBLE style bit must be cleared too, not just the widget hidden.
            QCOMPARE(WindowStyle(BrowserControl(id)) & win::WS_VISIBLE, 0u);
        }
        // The browser puts the type row 60 pixels below the name row; moved up, it takes the
        // name row's place.
        for (auto [moved, place] : {std::pair{kIdFileTypeLabel, kIdFileNameLabel}, {kIdFileTypeCombo, kIdFileNameEdit}}) {
            QCOMPARE(BrowserControl(moved)->pos(), BrowserControl(place)->pos());
            QVERIFY(BrowserControl(moved)->isVisible());
        }
    }

    void listFontIsEightPointFixedPitch() {
        const QFontInfo font(InfoList()->font());
        QVERIFY(font.fixedPitch());
        QCOMPARE(InfoList()->font().family(), QString("Courier New"));
        // This is 8 points at the widget's vertical dpi, so at 144 dpi the pixel size is 8 × 144 /
        // 72 = 16.
        QCOMPARE(InfoList()->font().pixelSize(), MulDiv(8, InfoList()->logicalDpiY(), 72));
        QVERIFY(dialog_->ListFont());
    }

    void selectingCameraJpegShowsItAndListsTags() {
        Click("camera.jpg");
        QCOMPARE(SizeLabel(), QString("640 x 480\nPixels"));
        CPreviewStatic& preview = dialog_->PreviewControl();
        const QRect box = preview.Box();
        const CImageBuffer& shown = preview.ShownPicture();
        // The picture is scaled to fit: one side fills the box and neither side exceeds it.
        QVERIFY(shown.Width() == box.width() || shown.Height() == box.height());
        QVERIFY(shown.Width() <= box.width() && shown.Height() <= box.height());
        // The aspect ratio holds within rounding. Dividing by 640, the shown height is within one
        // pixel of three quarters of the width.
        QVERIFY(qAbs(shown.Width() * 480 - shown.Height() * 640) <= 640);
        const QStringList lines = Lines(InfoList());
        QVERIFY2(AnyLineContains(lines, "for Main Image"), qPrintable(lines.join('\n')));
        QVERIFY(AnyLineContains(lines, "Tarnwick"));
        QVERIFY(AnyLineContains(lines, "TW-1"));
        // The horizontal extent is 1600 pixels, and the scroll bar's maximum is that less the
        // visible width.
        QCOMPARE(InfoList()->HorizontalExtent(), 1600);
        QCOMPARE(InfoList()->horizontalScrollBar()->maximum(), 1600 - InfoList()->viewport()->width());
        // Keys run in list order, as the reader sorts by them.
        for (int i = 1; i < InfoList()->count(); ++i)
            QVERIFY(InfoList()->item(i - 1)->data(Qt::UserRole).toUInt() <= InfoList()->item(i)->data(Qt::UserRole).toUInt());

        // Arrow keys select too; folders on the way change no file.
        for (int step = 0; step < 8 && (CurrentName() == "camera.jpg" || CurrentIsFolder()); ++step) {
            QTest::keyClick(View(), step < 4 ? Qt::Key_Down : Qt::Key_Up);
        }
        QVERIFY(CurrentName() != "camera.jpg" && !CurrentIsFolder());
        // The preview must hold the full path of whatever file the keys reached.
        QCOMPARE(dialog_->PreviewControl().Path(), QDir(folder_.path()).filePath(CurrentName()).toStdString());

        QFile screenshot(ScreenshotDir() + "/browser.png");
        Click("camera.jpg");
        // camera.jpg is selected again first, so the screenshot shows the Exif picture and its
        // tags.
        QVERIFY(browser_->grab().save(screenshot.fileName()));
    }

    void failedLoadShowsFallbackAndKeepsList() {
        Click("camera.jpg");
        const QStringList before = Lines(InfoList());
        QVERIFY(!before.isEmpty());
        Click("broken.jpg");
        QCOMPARE(SizeLabel(), QString("No Image"));
        // 65 x 72 is the size of the fallback picture.
        QCOMPARE(dialog_->PreviewControl().ShownPicture().Width(), 65);
        QCOMPARE(dialog_->PreviewControl().ShownPicture().Height(), 72);
        // After the failed load, the info list still holds the previous picture's lines.
        QCOMPARE(Lines(InfoList()), before);
    }

    void pathLongerThanClassicLimitStillPreviews() {
        QTemporaryDir other;
        // The three folder names alone are 280 characters, so the file's full path is longer than
        // 260, as the check below confirms.
        const QString deep = other.filePath(QString(120, 'd') + "/" + QString(120, 'e') + "/" + QString(40, 'f'));
        QVERIFY(QDir().mkpath(deep));
        WriteFile(deep + "/deep.jpg", CameraJpeg(64, 48));
        QVERIFY((deep + "/deep.jpg").size() > 260);
        OpenBrowserIn(deep, "deep.jpg");
        Click("deep.jpg");
        QCOMPARE(SizeLabel(), QString("64 x 48\nPixels"));
        QVERIFY(AnyLineContains(Lines(InfoList()), "for Main Image"));
        cleanup();  // close the browser before its folder goes away
    }

    void thousandByOnePicture() {
        Click("line.png");
        QCOMPARE(SizeLabel(), QString("1000 x 1\nPixels"));
        QVERIFY(!dialog_->PreviewControl().ShownPicture().HasPicture());
    }

    void folderChangeClearsSizeKeepsList() {
        Click("camera.jpg");
        const QStringList before = Lines(InfoList());
        // A double click on a folder enters it.
        const QModelIndex album = IndexOf("album");
        QSignalSpy loaded(browser_, &ExplorerDialog::folderLoaded);
        // The single click before the double click selects the row, as a real mouse does.
        QTest::mouseClick(View()->viewport(), Qt::LeftButton, {}, View()->visualRect(album).center());
        QTest::mouseDClick(View()->viewport(), Qt::LeftButton, {}, View()->visualRect(album).center());
        // The folder changes at once, before its listing arrives; WaitListed waits for that
        // further down.
        QCOMPARE(browser_->CurrentFolder(), QDir(folder_.path()).filePath("album"));
        QCOMPARE(SizeLabel(), QString("No Image"));
        // Entering a folder leaves the previous picture's lines in the info list.
        QCOMPARE(Lines(InfoList()), before);
        QVERIFY(!dialog_->PreviewControl().ShownPicture().HasPicture());
        WaitListed(loaded, "inner.bmp");
        Click("inner.bmp");
        QCOMPARE(SizeLabel(), QString("10 x 10\nPixels"));
        // Up one level, back where we were.
        QTest::mouseClick(qobject_cast<QAbstractButton*>(BrowserControl(kIdUpOneLevel)), Qt::LeftButton);
        QCOMPARE(browser_->CurrentFolder(), folder_.path());
    }

    void previewOffThenOn() {
        Click("camera.jpg");
        const QStringList listed = Lines(InfoList());
        // Unchecking turns the preview off, and the size label returns to No Image at once.
        QTest::mouseClick(PreviewCheck(), Qt::LeftButton);
        QVERIFY(!dialog_->PreviewOn());
        QCOMPARE(SizeLabel(), QString("No Image"));
        Click("second.JPG");
        // While the preview is off, selecting another file loads nothing and leaves the list as it
        // was.
        QCOMPARE(SizeLabel(), QString("No Image"));
        QVERIFY(!dialog_->PreviewControl().ShownPicture().HasPicture());
        QCOMPARE(Lines(InfoList()), listed);
        QTest::mouseClick(PreviewCheck(), Qt::LeftButton);
        QVERIFY(dialog_->PreviewOn());
        // Checking the box again loads the file selected while it was off, second.JPG at 320 x
        // 240.
        QCOMPARE(SizeLabel(), QString("320 x 240\nPixels"));
        QVERIFY(dialog_->PreviewControl().ShownPicture().HasPicture());
    }

    void enterAndDoubleClickOnFileKeepDialogOpen() {
        QSignalSpy finished(browser_, &QDialog::finished);
        QSignalSpy activated(View(), &QAbstractItemView::activated);
        Click("camera.jpg");
        QTest::keyClick(View(), Qt::Key_Return);
        QTest::mouseDClick(View()->viewport(), Qt::LeftButton, {}, View()->visualRect(IndexOf("camera.jpg")).center());
        // Enter is sent to the window this time, not the list, and must not accept the dialog
        // either.
        QTest::keyClick(browser_, Qt::Key_Enter);
        QCOMPARE(activated.count(), 2);  // the file was chosen twice, and refused
        QVERIFY(browser_->isVisible());
        // No finished signal means the dialog stayed open through all three attempts.
        QCOMPARE(finished.count(), 0);
        QCOMPARE(SizeLabel(), QString("640 x 480\nPixels"));
        // Enter on a folder enters it.
        View()->setCurrentIndex(IndexOf("album"));
        QTest::keyClick(View(), Qt::Key_Return);
        QCOMPARE(browser_->CurrentFolder(), QDir(folder_.path()).filePath("album"));
    }

    void escapeEndsTheDialog() {
        QSignalSpy finished(browser_, &QDialog::finished);
        // Escape from the list rejects the dialog and hides the window.
        QTest::keyClick(View(), Qt::Key_Escape);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Rejected));
        QVERIFY(!browser_->isVisible());
    }

    void helpOpensAboutBox() {
        QString title;
        QStringList texts;
        // The check is queued before the click, so it runs inside the about box's modal loop.
        OnNextModal([&](QWidget* about) {
            title = about->windowTitle();
            for (QLabel* label : about->findChildren<QLabel*>()) texts << label->text();
            QVERIFY(about->findChildren<QPushButton*>().isEmpty());
            QVERIFY(about->grab().save(ScreenshotDir() + "/about.png"));
        });
        // The click returns only after Escape has closed the about box.
        QTest::mouseClick(qobject_cast<QPushButton*>(dialog_->GetDlgItem(kIdHelpButton)), Qt::LeftButton);
        QCOMPARE(title, QString("Help About Brimsett"));
        QCOMPARE(texts.size(), 7);
        QVERIFY(texts[0].startsWith("Digital Cameras that support TIFF-EP ISO 12234-2 Specification provide detail "
                                    "information about the photo that was taken.   This information"));
        QVERIFY(texts[1].startsWith("Tarnwick Software Inc. cannot answer questions about the camera information "
                                    "displayed.   If you have questions"));
        QVERIFY(texts.contains("https://www.iso.org"));
        QVERIFY(browser_->isVisible());  // back to the browser, unchanged
        QCOMPARE(SizeLabel(), QString("No Image"));
    }

    void filtersMatchWithoutRegardToCase() {
        QVERIFY(IndexOf("photo.jpg").isValid());
        QVERIFY(IndexOf("second.JPG").isValid());
        QVERIFY(!IndexOf("notes.txt").isValid());
        // Position 1 holds the JPG filter, and it matches photo.jpg's lower-case extension.
        ChooseFilter(1);  // *.JPG
        QVERIFY(IndexOf("photo.jpg").isValid());
        QVERIFY(!IndexOf("line.png").isValid());
        QVERIFY(IndexOf("album").isValid());  // folders are always listed
        // Position 7 lists every file, including one with no extension.
        ChooseFilter(7);  // *.*
        QVERIFY(IndexOf("notes.txt").isValid());
        QVERIFY(IndexOf("README").isValid());
        // A file of another kind shows the fallback picture.
        Click("notes.txt");
        // 65 is the width of the fallback picture.
        QCOMPARE(dialog_->PreviewControl().ShownPicture().Width(), 65);
        QCOMPARE(SizeLabel(), QString("No Image"));
    }

    void windowGrowsListsNotPreview() {
        QWidget* preview = dialog_->GetDlgItem(kIdPreviewBox);
        const QSize previewSize = preview->size();
        const QRect listing = View()->geometry();
        const QRect info = InfoList()->geometry();
        // Grows the window by 100 x 80. Both lists take the full 100 of extra width and share the
        // 80 of extra height, 40 each, while the preview keeps its size.
        browser_->resize(browser_->size() + QSize(100, 80));
        QCOMPARE(preview->size(), previewSize);
        QCOMPARE(View()->width(), listing.width() + 100);
        QCOMPARE(View()->height(), listing.height() + 40);
        QCOMPARE(InfoList()->width(), info.width() + 100);
        QCOMPARE(InfoList()->height(), info.height() + 40);
        // The preview must stay inside the wider window.
        QCOMPARE(preview->x() + preview->width() <= browser_->width(), true);
    }

    // Entering a folder of 5,000 pictures returns at once; the listing arrives from the worker
    // thread in full, and nothing is selected or loaded on the way.
    void largeFolderIsListedWithoutBlocking() {
        QTemporaryDir large;
        for (int i = 0; i < 5000; ++i) {
            // The files are empty and named with four zero-padded digits, from picture0000.jpg to
            // picture4999.jpg.
            QFile file(large.filePath(QString("picture%1.jpg").arg(i, 4, 10, QChar('0'))));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QSignalSpy loaded(browser_, &ExplorerDialog::folderLoaded);
        browser_->EnterFolder(large.path());
        // Right after EnterFolder, the last file is not yet listed, which shows the call returned
        // before the listing was complete.
        QVERIFY(!IndexOf("picture4999.jpg").isValid());
        WaitListed(loaded, "picture4999.jpg");
        // Exactly 5000 rows are listed, one for each file.
        QCOMPARE(browser_->FolderModel()->rowCount(View()->rootIndex()), 5000);
        QCOMPARE(SizeLabel(), QString("No Image"));
        // An empty preview path shows that no file was loaded while the listing arrived.
        QVERIFY(dialog_->PreviewControl().Path().empty());
    }

    // Real camera files, where the corpus is present.
    void cameraFilesFromCorpus() {
        // Skips the test when the corpus suite is absent.
        REQUIRE_APP_CORPUS(samples, "exif-samples");
        QSignalSpy loaded(browser_, &ExplorerDialog::folderLoaded);
        browser_->EnterFolder(samples + "/jpg");
        WaitListed(loaded, "Canon_40D.jpg");
        Click("Canon_40D.jpg");
        QVERIFY(SizeLabel().endsWith("\nPixels"));
        QVERIFY(AnyLineContains(Lines(InfoList()), "Canon"));
    }
};

// The rearrangement by ids on a stand-in browser: which controls go, which stay, which move.
class RearrangeTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a control id, style bits to add, the expected visibility and the expected
    // vertical move.
    void handlesControlsById_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<uint>("style");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<int>("dy");
        QTest::newRow("name label") << kIdFileNameLabel << 0u << false << 0;
        QTest::newRow("name edit") << kIdFileNameEdit << 0u << false << 0;
        QTest::newRow("cancel") << kIdCancel << 0u << false << 0;
        // The open button's result depends on its style bits alone: the row with BS_DEFPUSHBUTTON
        // expects it hidden, and the row with BS_LEFT expects it shown.
        QTest::newRow("open without bit") << kIdOpen << uint(win::BS_DEFPUSHBUTTON) << false << 0;
        QTest::newRow("open with bit") << kIdOpen << uint(win::BS_LEFT) << true << 0;
        // The type label and combo move up by 60, as they do in the real browser.
        QTest::newRow("type label") << kIdFileTypeLabel << 0u << true << -60;
        QTest::newRow("type combo") << kIdFileTypeCombo << 0u << true << -60;
        // A control with any other id stays where it was.
        QTest::newRow("other") << kIdLookInField << 0u << true << 0;
    }
    void handlesControlsById() {
        QFETCH(int, id);
        QFETCH(uint, style);
        QFETCH(bool, visible);
        QFETCH(int, dy);
        QWidget browser;
        auto* control = new QWidget(&browser);
        SetControlId(control, id);
        // Only the open button starts without WS_VISIBLE. Starting every control at y 100 makes
        // any vertical move show up as dy.
        SetWindowStyle(control, style | win::WS_CHILD | (id == kIdOpen ? 0 : win::WS_VISIBLE));
        control->setGeometry(10, 100, 50, 20);
        RearrangeBrowserControls(&browser);
        // isHidden is checked rather than isVisible, because the parent widget is never shown.
        QCOMPARE(!control->isHidden(), visible);
        QCOMPARE(control->pos(), QPoint(10, 100 + dy));
    }

    void visitsFourteenControlsAtMost() {
        QWidget browser;
        // Fourteen controls without ids come first, so the fifteenth, a cancel button that would
        // otherwise be hidden, is past the limit and must stay shown.
        for (int i = 0; i < 14; ++i) new QWidget(&browser);
        auto* late = new QWidget(&browser);
        SetControlId(late, kIdCancel);
        RearrangeBrowserControls(&browser);
        QVERIFY(!late->isHidden());
    }
};

int main(int argc, char** argv) {
    // Widgets need a QApplication before either suite runs.
    QApplication application(argc, argv);
    BrowserDialogTest browser;
    RearrangeTest rearrange;
    // Both suites always run, and OR-ing their failure counts makes the exit code nonzero if
    // either one failed.
    return QTest::qExec(&browser, argc, argv) | QTest::qExec(&rearrange, argc, argv);
}

#include "browser_dialog_test.moc"
