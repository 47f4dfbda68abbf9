/*
 * Builds the picture bytes that the browser tests write to disk, and finds the folders those tests
 * use. EncodePicture runs a QImage through QImageWriter into memory and aborts the run if encoding
 * fails. SolidPicture and CameraJpeg both draw an image and pass it to EncodePicture; CameraJpeg
 * then splices the hand-built segment from ExifSegment in right after the JPEG's first two bytes.
 * The folder helpers join build-time path macros with a suite or subfolder name.
 */
#include "app_fixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QPainter>
#include <QtEndian>
#include <QtTest>

namespace appfixtures {

namespace {

void Put16(QByteArray& out, quint16 value) {
    char bytes[2];
    // Little-endian, to match the "II" byte order the TIFF header declares.
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void Put32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// One 12-byte IFD entry: tag, field type, count, then the value itself, or an offset when the
// value is longer than four bytes.
void Entry(QByteArray& out, quint16 tag, quint16 type, quint32 count, quint32 value) {
    Put16(out, tag);
    Put16(out, type);
    Put32(out, count);
    Put32(out, value);
}

}  // namespace

QByteArray ExifSegment(int width, int height) {
    constexpr quint16 kAscii = 2, kShort = 3, kLong = 4;
    // Little-endian TIFF: header, IFD0 (4 entries) at 8, its strings at 62 and 71, Exif IFD at 76.
    QByteArray tiff("II\x2A\x00", 4);
    // IFD0 takes 8 + 2 + 4 × 12 + 4 bytes, so its data starts at 62. The 9-byte string fills 62 to
    // 71 and the 5-byte one ends at 76, where the Exif IFD begins.
    Put32(tiff, 8);
    Put16(tiff, 4);
    Entry(tiff, 0x010F, kAscii, 9, 62);
    Entry(tiff, 0x0110, kAscii, 5, 71);
    Entry(tiff, 0x0112, kShort, 1, 1);
    Entry(tiff, 0x8769, kLong, 1, 76);
    // A zero next-IFD offset ends the chain after IFD0, and again after the Exif IFD.
    Put32(tiff, 0);
    tiff.append("Tarnwick\0", 9);
    tiff.append("TW-1\0", 5);
    Put16(tiff, 2);
    Entry(tiff, 0xA002, kLong, 1, static_cast<quint32>(width));
    Entry(tiff, 0xA003, kLong, 1, static_cast<quint32>(height));
    Put32(tiff, 0);

    QByteArray segment("\xFF\xE1", 2);
    // The length counts its own two bytes, the 6-byte header and the TIFF data, but not the
    // marker. It is written high byte first.
    const int length = 2 + 6 + static_cast<int>(tiff.size());
    segment.append(static_cast<char>(length >> 8));
    segment.append(static_cast<char>(length & 0xFF));
    segment.append("Exif\0\0", 6);
    segment.append(tiff);
    return segment;
}

QByteArray EncodePicture(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (!writer.write(image)) qFatal("cannot encode a %s picture: %s", format, qPrintable(writer.errorString()));
    return bytes;
}

QByteArray CameraJpeg(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(40, 90, 200));
    sky.setColorAt(1, QColor(230, 200, 120));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(30, 120, 40));
    painter.drawEllipse(QPoint(width / 3, height), width / 2, height / 3);
    painter.end();
    QByteArray jpeg = EncodePicture(image, "JPEG");
    // left(2) keeps the start-of-image marker, so the segment comes right after it and ahead of
    // the encoder's own segments.
    return jpeg.left(2) + ExifSegment(width, height) + jpeg.mid(2);
}

QByteArray SolidPicture(int width, int height, QColor color, const char* format) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return EncodePicture(image, format);
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    // Parent folders are made first, so nested paths such as album/inner.bmp can be written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed open or a short write is fatal.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("cannot write %s", qPrintable(path));
}

QString CorpusDir(const QString& suite) {
    const QDir dir(QStringLiteral(BRIMSETT_CORPUS_DIR "/") + suite);
    // An empty string means the suite is absent, which REQUIRE_APP_CORPUS turns into a skip.
    return dir.exists() ? dir.absolutePath() : QString();
}

QString ScreenshotDir() {
    const QString dir = QStringLiteral(BRIMSETT_BUILD_DIR "/screenshots");
    QDir().mkpath(dir);
    return dir;
}

}  // namespace appfixtures
