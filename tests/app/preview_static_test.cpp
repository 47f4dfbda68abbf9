// The preview control on its own: loading, the fallback picture, the centring of the picture
// in the box, and what a repaint shows.
#include <QTemporaryDir>
#include <QtTest>

#include "app/preview_static.h"
#include "app_fixtures.h"

using namespace appfixtures;

namespace {

constexpr int kFrame = 2;  // the control's client edge

// The control's picture as the screen shows it, cut to the box.
QImage BoxOnScreen(CPreviewStatic& preview) {
    const QImage whole = preview.grab().toImage();
    return whole.copy(preview.Box().translated(kFrame, kFrame));
}

bool IsWhite(const QImage& image, int x, int y) { return (image.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF; }

// Columns of the middle row that are not white: first and last, or -1.
QPair<int, int> PaintedColumns(const QImage& box) {
    int first = -1, last = -1;
    for (int x = 0; x < box.width(); ++x) {
        if (IsWhite(box, x, box.height() / 2)) continue;
        if (first < 0) first = x;
        last = x;
    }
    return {first, last};
}

bool AllWhite(const QImage& box) {
    for (int y = 0; y < box.height(); ++y)
        for (int x = 0; x < box.width(); ++x)
            if (!IsWhite(box, x, y)) return false;
    return true;
}

// A control whose box is `width` x `height`.
void SizeBox(CPreviewStatic& preview, int width, int height) {
    preview.resize(width + 2 + 2 * kFrame, height + 2 + 2 * kFrame);
    QCOMPARE(preview.Box().size(), QSize(width, height));
}

}  // namespace

class PreviewStaticTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder_;

private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        WriteFile(folder_.filePath("blue.png"), SolidPicture(40, 30, Qt::blue, "PNG"));
        WriteFile(folder_.filePath("line.png"), SolidPicture(1000, 1, Qt::blue, "PNG"));
        WriteFile(folder_.filePath("broken.jpg"), QByteArray("not a picture"));
    }

    // The fallback picture is 65 wide and never scaled: a box 2 wider leaves one white column
    // on each side; 3 wider leaves one on the left and two on the right.
    void fallbackCentredWithTruncation_data() {
        QTest::addColumn<int>("boxWidth");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::newRow("even difference") << 67 << 1 << 1;
        QTest::newRow("odd difference") << 68 << 1 << 2;
        QTest::newRow("wide box") << 165 << 50 << 50;
    }
    void fallbackCentredWithTruncation() {
        QFETCH(int, boxWidth);
        QFETCH(int, left);
        QFETCH(int, right);
        CPreviewStatic preview;
        SizeBox(preview, boxWidth, 80);
        QVERIFY(!preview.ShowFile(folder_.filePath("broken.jpg").toStdString()));
        QCOMPARE(preview.ShownPicture().Width(), 65);
        QCOMPARE(preview.ShownPicture().Height(), 72);
        QCOMPARE(preview.PictureWidth(), 0);
        QCOMPARE(preview.PictureHeight(), 0);
        const QPair<int, int> painted = PaintedColumns(BoxOnScreen(preview));
        QCOMPARE(painted.first, left);
        QCOMPARE(boxWidth - 1 - painted.second, right);
    }

    // 40 x 30 into 200 x 100: the height fills the box, the width becomes 40 / 0.3 = 133,
    // and the picture sits (200 - 133) / 2 = 33 columns from the box's left.
    void pictureScaledToFitAndCentred() {
        CPreviewStatic preview;
        SizeBox(preview, 200, 100);
        QVERIFY(preview.ShowFile(folder_.filePath("blue.png").toStdString()));
        QVERIFY(!QApplication::overrideCursor());  // the wait cursor is down again
        QCOMPARE(preview.PictureWidth(), 40);
        QCOMPARE(preview.PictureHeight(), 30);
        QCOMPARE(preview.ShownPicture().Width(), 133);
        QCOMPARE(preview.ShownPicture().Height(), 100);
        const QImage box = BoxOnScreen(preview);
        QCOMPARE(PaintedColumns(box), qMakePair(33, 33 + 132));
        QCOMPARE(QColor(box.pixel(100, 50)), QColor(Qt::blue));
    }

    void emptyPathShowsFallback() {
        CPreviewStatic preview;
        SizeBox(preview, 100, 100);
        QVERIFY(!preview.ShowFile(""));
        QCOMPARE(preview.ShownPicture().Width(), 65);
    }

    // Too thin to scale: the size is known, the box stays white.
    void thousandByOneLeavesBoxWhite() {
        CPreviewStatic preview;
        SizeBox(preview, 175, 150);
        QVERIFY(preview.ShowFile(folder_.filePath("line.png").toStdString()));
        QCOMPARE(preview.PictureWidth(), 1000);
        QCOMPARE(preview.PictureHeight(), 1);
        QVERIFY(!preview.ShownPicture().HasPicture());
        QVERIFY(AllWhite(BoxOnScreen(preview)));
    }

    void repaintAfterClearShowsWhiteGround() {
        CPreviewStatic preview;
        SizeBox(preview, 120, 90);
        QVERIFY(preview.ShowFile(folder_.filePath("blue.png").toStdString()));
        QVERIFY(!AllWhite(BoxOnScreen(preview)));
        // Repainting a shown picture paints the same picture again.
        QCOMPARE(QColor(BoxOnScreen(preview).pixel(60, 45)), QColor(Qt::blue));
        preview.Clear();
        QCOMPARE(preview.PictureWidth(), 0);
        QVERIFY(!preview.Paint());
        QVERIFY(AllWhite(BoxOnScreen(preview)));
    }
};

QTEST_MAIN(PreviewStaticTest)
#include "preview_static_test.moc"
