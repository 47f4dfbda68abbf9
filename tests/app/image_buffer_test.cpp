// The image holder: reader choice by extension, codes, texts, scaled copies, drawing.
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <cstring>

#include "app/control_ids.h"
#include "app/image_buffer.h"
#include "app_fixtures.h"
#include "platform/raster.h"

using namespace appfixtures;

// Each private slot runs as one test; a slot named X_data supplies the rows that slot X fetches
// with QFETCH, and initTestCase runs once, before any test, to write the fixture files.
class ImageBufferTest : public QObject {
    Q_OBJECT

private:
    // Fixture files live here for the whole run; tests reach them by name through Path, which
    // hands CImageBuffer the std::string path it takes.
    QTemporaryDir folder_;
    std::string Path(const QString& name) const { return folder_.filePath(name).toStdString(); }

    // A holder with a width x height picture of one colour.
    static void Fill(CImageBuffer& holder, int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        // Pixels are three bytes per pixel in r, g, b order with no row padding, so the loop
        // writes width * height triples straight through; UnlockAll afterwards leaves the holder
        // unlocked for the test that follows.
        QCOMPARE(holder.Allocate(width, height), 0);
        std::uint8_t* pixels = holder.Lock();
        QVERIFY(pixels);
        for (int i = 0; i < width * height; ++i) {
            pixels[3 * i] = r;
            pixels[3 * i + 1] = g;
            pixels[3 * i + 2] = b;
        }
        holder.UnlockAll();
    }

private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        const QByteArray jpeg = CameraJpeg(64, 48);
        // The trailing blank and upper-case extension check that the reader is chosen after
        // trimming and without regard to case.
        WriteFile(folder_.filePath("photo.JPG "), jpeg);
        WriteFile(folder_.filePath("photo.jpeg"), jpeg);
        WriteFile(folder_.filePath("photo.jpe"), jpeg);
        WriteFile(folder_.filePath("roll.v2/photo"), jpeg);
        WriteFile(folder_.filePath("chart.Png"), SolidPicture(30, 20, Qt::red, "PNG"));
        WriteFile(folder_.filePath("chart.bmp"), SolidPicture(30, 20, Qt::red, "BMP"));
        // Ten bytes that the corrupt jpeg row and holdersLeaveNothingBehind rely on to make a JPEG
        // read fail.
        WriteFile(folder_.filePath("broken.jpg"), QByteArray("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10));
    }

    void extensionOfPath_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("extension");
        // PathExtension keeps everything from the last dot, drops trailing blanks and keeps the
        // case; it does not stop at a folder separator, so a dot in a folder name yields
        // ".v2/photo"; a path with no dot gives an empty extension.
        QTest::newRow("trailing blank") << "a/photo.JPG  " << ".JPG";
        QTest::newRow("four letters") << "a/photo.jpeg" << ".jpeg";
        QTest::newRow("dot in folder only") << "roll.v2/photo" << ".v2/photo";
        QTest::newRow("no dot") << "photo" << "";
    }
    void extensionOfPath() {
        QFETCH(QString, path);
        QFETCH(QString, extension);
        QCOMPARE(QString::fromStdString(PathExtension(path.toStdString())), extension);
    }

    void readerChosenByExtension_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("width");
        // Widths come from the fixtures: 64 for CameraJpeg(64, 48), 30 for the PNG and BMP charts;
        // an unrecognised extension such as .jpe returns kHolderNoPicture with kind none and width
        // 0, even though the bytes are a valid JPEG.
        QTest::newRow("upper case and trailing blank") << "photo.JPG " << 0 << int(kKindJpeg) << 64;
        QTest::newRow(".jpeg") << "photo.jpeg" << 0 << int(kKindJpeg) << 64;
        QTest::newRow("mixed case .Png") << "chart.Png" << 0 << int(kKindPng) << 30;
        QTest::newRow(".bmp") << "chart.bmp" << 0 << int(kKindBmp) << 30;
        QTest::newRow(".jpe is no picture") << "photo.jpe" << int(kHolderNoPicture) << int(kKindNone) << 0;
        QTest::newRow("dot in folder only") << "roll.v2/photo" << int(kHolderNoPicture) << int(kKindNone) << 0;
    }
    void readerChosenByExtension() {
        QFETCH(QString, name);
        QFETCH(int, code);
        QFETCH(int, kind);
        QFETCH(int, width);
        CImageBuffer holder;
        QCOMPARE(holder.LoadFile(Path(name)), code);
        QCOMPARE(holder.Kind(), kind);
        QCOMPARE(holder.Width(), width);
        QCOMPARE(holder.HasPicture(), code == 0);
        // A file name is recorded only when the read succeeds; after a failure it is empty.
        QCOMPARE(holder.FileName(), code == 0 ? Path(name) : std::string());
    }

    // The comment calls after a JPEG read succeed on their own; the read's failure must still
    // come back, so the caller shows the fallback picture.
    void failedReadsAreReportedAsFailures_data() {
        QTest::addColumn<QString>("name");
        // The rows cover a corrupt file and missing files of three kinds, including .tif, which no
        // reader row above loads.
        QTest::newRow("corrupt jpeg") << "broken.jpg";
        QTest::newRow("missing jpeg") << "absent.jpg";
        QTest::newRow("missing png") << "absent.png";
        QTest::newRow("missing tiff") << "absent.tif";
    }
    void failedReadsAreReportedAsFailures() {
        QFETCH(QString, name);
        CImageBuffer holder;
        // The 4 x 4 picture loaded first shows that a failed read also drops the picture held
        // before, so width returns to 0 and kind to none.
        Fill(holder, 4, 4, 1, 2, 3);
        QVERIFY(holder.LoadFile(Path(name)) != 0);
        QVERIFY(!holder.HasPicture());
        QCOMPARE(holder.Width(), 0);
        QCOMPARE(holder.Kind(), int(kKindNone));
    }

    void emptyPathLeavesHolderAsItWas() {
        CImageBuffer holder;
        Fill(holder, 5, 6, 1, 2, 3);
        // An empty path is refused with kHolderEmptyPath before anything is touched, unlike a
        // failed read, so the earlier 5 x 6 picture survives.
        QCOMPARE(holder.LoadFile(""), int(kHolderEmptyPath));
        QVERIFY(holder.HasPicture());
        QCOMPARE(holder.Width(), 5);
        QCOMPARE(holder.Height(), 6);
    }

    void pngTextsStayAlignedAndOutliveJpegLoads() {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::blue);
        image.setText("Author", "Tarnwick");
        image.setText("Comment", "three chunks");
        image.setText("Title", "Chart");
        WriteFile(folder_.filePath("texts.png"), EncodePicture(image, "PNG"));
        QImage commented(8, 8, QImage::Format_RGB32);
        commented.fill(Qt::green);
        commented.setText("Comment", "hello camera");
        WriteFile(folder_.filePath("commented.jpg"), EncodePicture(commented, "JPEG"));

        CImageBuffer holder;
        QCOMPARE(holder.LoadFile(Path("texts.png")), 0);
        const std::vector<std::string> keywords{"Author", "Comment", "Title"};
        const std::vector<std::string> texts{"Tarnwick", "three chunks", "Chart"};
        // Keywords and texts are two parallel vectors kept in the order the PNG wrote them, so
        // index i of one matches index i of the other.
        QCOMPARE(holder.PngKeywords(), keywords);
        QCOMPARE(holder.PngTexts(), texts);

        QCOMPARE(holder.LoadFile(Path("commented.jpg")), 0);
        QCOMPARE(holder.JpegComments().size(), std::size_t{1});
        // Only containment is checked with find, so the stored comment may hold more than the
        // written text.
        QVERIFY(holder.JpegComments()[0].find("hello camera") != std::string::npos);
        // A later JPEG load replaces the comments but leaves the PNG keywords and texts in place,
        // and Reset clears the comments while still keeping the keywords.
        QCOMPARE(holder.PngKeywords(), keywords);
        QCOMPARE(holder.PngTexts(), texts);
        holder.Reset();
        QVERIFY(holder.JpegComments().empty());
        QCOMPARE(holder.PngKeywords(), keywords);
    }

    void scaledCopyFitsTheBox_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("boxWidth");
        QTest::addColumn<int>("boxHeight");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("scaledWidth");
        QTest::addColumn<int>("scaledHeight");
        // The picture keeps its aspect ratio and fills the box on its limiting side: 400 x 300
        // into 200 x 200 uses factor 0.5 and gives 200 x 150; 50 x 25 is enlarged by 4 to 200 x
        // 100.
        QTest::newRow("wide, reduced") << 400 << 300 << 200 << 200 << 0 << 200 << 150;
        QTest::newRow("tall, reduced") << 300 << 400 << 200 << 200 << 0 << 150 << 200;
        QTest::newRow("small, enlarged") << 50 << 25 << 200 << 200 << 0 << 200 << 100;
        QTest::newRow("square") << 100 << 100 << 200 << 200 << 0 << 200 << 200;
        // 1000 x 1 into 200 x 150 uses factor 0.2, which leaves less than one row of height, so no
        // copy is made and ScaleFrom returns kHolderNoMemory; a zero-width box returns
        // kHolderNoPicture instead.
        QTest::newRow("1000 x 1 has no height") << 1000 << 1 << 200 << 150 << int(kHolderNoMemory) << 0 << 0;
        QTest::newRow("empty box") << 100 << 100 << 0 << 150 << int(kHolderNoPicture) << 0 << 0;
    }
    void scaledCopyFitsTheBox() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, boxWidth);
        QFETCH(int, boxHeight);
        QFETCH(int, code);
        QFETCH(int, scaledWidth);
        QFETCH(int, scaledHeight);
        CImageBuffer source, copy;
        Fill(source, width, height, 10, 200, 30);
        QCOMPARE(copy.ScaleFrom(source, boxWidth, boxHeight), code);
        QCOMPARE(copy.Width(), scaledWidth);
        QCOMPARE(copy.Height(), scaledHeight);
        QCOMPARE(copy.HasPicture(), code == 0);
        if (code != 0) return;
        // The copy holds the picture, not just zeros; both holders end unlocked.
        const std::uint8_t* pixels = copy.Lock();
        // The byte offset of the centre pixel is row scaledHeight / 2 times the width plus the
        // middle column, times three bytes; for 200 x 150 that is 3 * (75 * 200 + 100) = 45300.
        const std::size_t middle = 3 * (static_cast<std::size_t>(scaledHeight / 2) * scaledWidth + scaledWidth / 2);
        QCOMPARE(int(pixels[middle]), 10);
        QCOMPARE(int(pixels[middle + 1]), 200);
        QCOMPARE(int(pixels[middle + 2]), 30);
        copy.UnlockAll();
        // Both counts must be zero, so ScaleFrom has to unlock the source it read, and UnlockAll
        // on the copy undoes the Lock above.
        QCOMPARE(MemLockCount(copy.Buffer()), 0u);
        QCOMPARE(MemLockCount(source.Buffer()), 0u);
    }

    void scaleFromEmptyHolderEmptiesThisOne() {
        CImageBuffer empty, copy;
        Fill(copy, 3, 3, 0, 0, 0);
        // Scaling from an empty holder fails and also empties the target, so the 3 x 3 picture
        // written before is gone.
        QCOMPARE(copy.ScaleFrom(empty, 100, 100), int(kHolderNoPicture));
        QVERIFY(!copy.HasPicture());
    }

    void allocateArguments_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("code");
        // Two non-positive sizes count as no picture, while a single zero side is reported as
        // kHolderNoMemory, so the rows tell the two codes apart.
        QTest::newRow("both zero") << 0 << 0 << int(kHolderNoPicture);
        QTest::newRow("both negative") << -2 << -3 << int(kHolderNoPicture);
        QTest::newRow("width only") << 5 << 0 << int(kHolderNoMemory);
        QTest::newRow("height only") << 0 << 5 << int(kHolderNoMemory);
        QTest::newRow("usable") << 2 << 3 << 0;
    }
    void allocateArguments() {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(int, code);
        CImageBuffer holder;
        QCOMPARE(holder.Allocate(width, height), code);
        QCOMPARE(holder.HasPicture(), code == 0);
        if (code == 0) {
            // 2 x 3 pixels at three bytes each is exactly 18 bytes, with no padding, and a fresh
            // allocation reads as all zeros.
            QCOMPARE(MemSize(holder.Buffer()), std::size_t(2 * 3 * 3));
            const std::uint8_t* pixels = holder.Lock();
            QVERIFY(std::all_of(pixels, pixels + 18, [](std::uint8_t byte) { return byte == 0; }));
        }
    }

    void fallbackPictureFromResource() {
        CImageBuffer holder;
        // The fallback resource is 65 x 72; a picture loaded from a resource has kind none and no
        // file name, and an unknown id such as 999 fails and leaves the holder empty.
        QCOMPARE(holder.LoadFromResource(kBitmapInvalidImage), 0);
        QCOMPARE(holder.Width(), 65);
        QCOMPARE(holder.Height(), 72);
        QCOMPARE(holder.Kind(), int(kKindNone));
        QVERIFY(holder.FileName().empty());
        QVERIFY(holder.LoadFromResource(999) != 0);
        QVERIFY(!holder.HasPicture());
    }

    void drawsUnscaledAtItsPlace() {
        CImageBuffer holder;
        // With no picture, Draw returns kHolderNoPicture before using the null device context.
        QCOMPARE(holder.Draw(nullptr, 0, 0, 1, 1, nullptr), int(kHolderNoPicture));
        Fill(holder, 2, 2, 255, 0, 0);
        DeviceContext* dc = CreateSurfaceDC(4, 4);
        QVERIFY(dc);
        FillRect(dc, 0, 0, 4, 4, 0xFFFFFF);
        // The 2 x 2 picture is drawn unscaled at (1, 1), so only pixels (1, 1) and (2, 2) turn red
        // while (0, 0) and (3, 3) stay white, even though the rectangle reaches (3, 3); surface
        // pixels are indexed y * 4 + x and masked to their low 24 bits.
        QCOMPARE(holder.DrawInRect(dc, 1, 1, 3, 3, nullptr), 0);
        const std::uint32_t* pixels = SurfacePixels(dc);
        QCOMPARE(pixels[0] & 0xFFFFFF, 0xFFFFFFu);
        QCOMPARE(pixels[1 * 4 + 1] & 0xFFFFFF, 0xFF0000u);
        QCOMPARE(pixels[2 * 4 + 2] & 0xFFFFFF, 0xFF0000u);
        QCOMPARE(pixels[3 * 4 + 3] & 0xFFFFFF, 0xFFFFFFu);
        QCOMPARE(MemLockCount(holder.Buffer()), 0u);
        DeleteDC(dc);
    }

    void holdersLeaveNothingBehind() {
        // The live block count must come back to its starting value after the scope ends, even
        // with two unmatched Lock calls on a, a resource load over b's scaled copy, and a failing
        // read into a.
        const std::size_t before = MemLiveBlocks();
        {
            CImageBuffer a, b;
            QCOMPARE(a.LoadFile(Path("photo.jpeg")), 0);
            QCOMPARE(b.ScaleFrom(a, 50, 50), 0);
            a.Lock();
            a.Lock();
            QCOMPARE(b.LoadFromResource(kBitmapInvalidImage), 0);
            QVERIFY(a.LoadFile(Path("broken.jpg")) != 0);
        }
        QCOMPARE(MemLiveBlocks(), before);
    }
};

// QTEST_MAIN supplies main, which runs every slot of ImageBufferTest in order.
QTEST_MAIN(ImageBufferTest)
#include "image_buffer_test.moc"
