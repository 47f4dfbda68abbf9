#pragma once
// Pictures the browser tests make for themselves, and where the corpus and the build are.
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

namespace appfixtures {

// An Exif block (APP1 segment, marker included) as a camera writes it: IFD0 with Make
// "Tarnwick", Model "TW-1" and Orientation, and an Exif IFD giving the picture's size.
QByteArray ExifSegment(int width, int height);

// A JPEG of width x height, with the Exif block right after its start-of-image marker.
QByteArray CameraJpeg(int width, int height);

// A picture of one colour, encoded by Qt in `format` ("PNG", "BMP", "JPEG").
QByteArray SolidPicture(int width, int height, QColor color, const char* format);
QByteArray EncodePicture(const QImage& image, const char* format);

void WriteFile(const QString& path, const QByteArray& bytes);

// A corpus suite's folder, or empty when the corpus is absent.
QString CorpusDir(const QString& suite);

// The folder screenshots for people to look at go to, made on first use.
QString ScreenshotDir();

}  // namespace appfixtures

// Skips the current QTest function when the suite is absent, saying so.
#define REQUIRE_APP_CORPUS(var, suite)                                                        \
    const QString var = ::appfixtures::CorpusDir(suite);                                       \
    if (var.isEmpty()) QSKIP("picture corpus suite '" suite "' is absent; skipping the corpus test")
