// Reading whole files: the choice of reader, the JPEG segment scan, the TIFF header, the
// directory chain with its headings, the walk's order, and data that lies, loops or nests.
#include "exif/exif_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "exif/list_lines.h"
#include "exif/read_errors.h"
#include "exif/section_base.h"
#include "exif/tiff_builder.h"
#include "support/scratch_file.h"

using namespace exiftest;

namespace {

// Tag numbers the tests build entries with. Each comes back under the name the reader lists for
// it; for example, kMake gives the "Make" line.
constexpr std::uint16_t kMake = 271;
constexpr std::uint16_t kModel = 272;
constexpr std::uint16_t kDateTime = 306;
// An entry with either of these two tags holds a directory offset. The reader walks that directory
// in the same listing and prints no line for the pointer entry itself.
constexpr std::uint16_t kExifPointer = 34665;
constexpr std::uint16_t kInteropPointer = 40965;
constexpr std::uint16_t kDateTimeOriginal = 36867;
constexpr std::uint16_t kXResolution = 282;

// Every heading starts with this prefix. Headings are compared as whole strings, so its spelling
// and its three leading blanks must match the reader's output exactly.
const std::string kCamera = "   Inbedded Camera Information<=>";
// In a JPEG, the first directory of the chain is headed as the main image, the second as the
// thumbnail, and any later one as unknown.
const std::string kMainHeading = kCamera + "Image File Directory(\"IFD\") for Main Image";
const std::string kThumbnailHeading = kCamera + "Image File Directory(\"IFD\") for Imbedded Thumbnail Image";
const std::string kUnknownHeading = kCamera + "Image File Directory(\"IFD\") for Unknown Image";
// TIFF headings are numbered from 1 by position in the chain, so TiffHeading(3) heads the third
// directory.
std::string TiffHeading(int n) { return kCamera + "Image File Directory(\"IFD\") for Image #" + std::to_string(n); }

// One read's outcome. lines[i] and keys[i] come from the same list entry, in list order.
struct Listing {
    bool result;
    std::vector<std::string> lines;
    std::vector<std::uint32_t> keys;
};

class ExifFiles : public testing::Test {
protected:
    // Writes the bytes to a scratch file with the given name and reads it into a fresh list, so no
    // read sees lines from an earlier one. The name's ending decides whether the JPEG or the TIFF
    // reader runs.
    Listing Read(const std::string& name, const Bytes& bytes) {
        VectorInfoList list;
        const bool result = ReadExifInfo(scratch_.Write(name, bytes).string(), list);
        return {result, Texts(list), Keys(list)};
    }
    Listing ReadTiff(const TiffBuilder& b) { return Read("t.tif", b.Build()); }
    // ReadTiff writes the builder's TIFF bytes as they are. ReadJpeg first wraps them in an Exif
    // segment of a JPEG.
    Listing ReadJpeg(const TiffBuilder& b) { return Read("j.jpg", JpegWithExif(b.Build())); }

    // A failed read returns false and leaves exactly one line, the error text, under key 0.
    static void ExpectError(const Listing& l, const char* error) {
        EXPECT_FALSE(l.result);
        EXPECT_EQ(l.lines, std::vector<std::string>{error});
        EXPECT_EQ(l.keys, std::vector<std::uint32_t>{0});
    }

    // The directory the test files go into. The missing-file test builds paths inside it without
    // writing them.
    testsupport::ScratchDir scratch_;
};

std::string MakeLine(const std::string& make) { return NamePart("Make") + make; }
// Uncatalogued tags show as six blanks, "0X", four upper-case hex digits and " = ", 15 characters
// in all; 0x9999 gives "      0X9999 = ". The 16-byte buffer holds those 15 characters and the
// terminating zero.
std::string UnknownAscii(std::uint16_t tag, const std::string& text) {
    char name[16];
    std::snprintf(name, sizeof name, "      0X%04X = ", tag);
    return name + text;
}

// A big-endian and a little-endian file with the same one directory: Make "Canon".
TiffBuilder OneMake(bool littleEndian) {
    TiffBuilder b(littleEndian);
    // AddDirectory returns the new directory's index, and Add puts the entry into the directory
    // with that index.
    b.Add(b.AddDirectory(), b.Ascii(kMake, "Canon"));
    return b;
}

// The scan steps over APP0, an APP1 whose payload is XMP rather than Exif, and a comment segment,
// then reads the Exif APP1. Keys {0, 10} are the heading at section base 0 and Make's catalogue
// key 10.
TEST_F(ExifFiles, JpegSkipsApp0AndXmpSegmentsBeforeTheExifSegment) {
    for (bool littleEndian : {true, false}) {
        const std::string xmp = "http://ns.adobe.com/xap/1.0/";
        const Bytes file = JpegFile({JpegSegment(0xE0, Bytes{'J', 'F', 'I', 'F', 0, 1, 2, 0, 0, 1, 0, 1, 0, 0}),
                                     JpegSegment(0xE1, Bytes(xmp.begin(), xmp.end())),
                                     JpegSegment(0xFE, Bytes{'h', 'i'}),
                                     JpegSegment(0xE1, ExifPayload(OneMake(littleEndian).Build()))});
        const Listing l = Read("a.jpg", file);
        EXPECT_TRUE(l.result);
        EXPECT_EQ(l.lines, (std::vector<std::string>{kMainHeading, MakeLine("Canon")}));
        EXPECT_EQ(l.keys, (std::vector<std::uint32_t>{0, 10}));
    }
}

// Only the first Exif APP1 is read: the Model "Other" in the second one never appears.
TEST_F(ExifFiles, OnlyTheFirstExifSegmentIsRead) {
    TiffBuilder other(true);
    other.Add(other.AddDirectory(), other.Ascii(kModel, "Other"));
    const Bytes file = JpegFile({JpegSegment(0xE1, ExifPayload(OneMake(true).Build())),
                                 JpegSegment(0xE1, ExifPayload(other.Build()))});
    EXPECT_EQ(Read("a.jpg", file).lines, (std::vector<std::string>{kMainHeading, MakeLine("Canon")}));
}

TEST_F(ExifFiles, StartOfImageIsFoundPairByPair) {
    Bytes file = JpegWithExif(OneMake(true).Build());
    // Two bytes in front keep FF D8 at an even offset, where the pair-by-pair search still finds
    // it.
    file.insert(file.begin(), {'a', 'b'});
    EXPECT_TRUE(Read("a.jpg", file).result);
    file.insert(file.begin(), 'c');  // now FF D8 straddles two pairs
    ExpectError(Read("a.jpg", file), kNotJpegError);
}

TEST_F(ExifFiles, SegmentsAndDataAnywhereInTheFileAreFound) {
    // The reader fetches the file in 4 KB blocks: the Exif segment may start past the first,
    // straddle two, or be larger than one; the start of image may lie blocks into the file.
    TiffBuilder big(false);
    const int main = big.AddDirectory();
    big.Add(main, big.Ascii(kMake, "Canon"));
    // The 20000-byte value makes the Exif segment larger than one 4 KB block. Its printable bytes
    // come back as 250 text pieces of 80.
    big.Add(main, big.Undefined(37500, Bytes(20000, 'n')));
    const Bytes exif = JpegSegment(0xE1, ExifPayload(big.Build()));
    // A 10000-byte APP2 pushes the Exif segment past the first block.
    const Bytes padding = JpegSegment(0xE2, Bytes(10000, 7));
    const Bytes straddling = JpegSegment(0xE2, Bytes(4086, 7));  // the Exif head crosses 4096
    // 5000 junk bytes, an even count, put FF D8 on a pair boundary but in the second block.
    Bytes lateStart(5000, 'x');
    const Bytes whole = JpegFile({exif});
    lateStart.insert(lateStart.end(), whole.begin(), whole.end());
    for (const Bytes& file : {JpegFile({padding, exif}), JpegFile({straddling, exif}), lateStart}) {
        const Listing l = Read("a.jpg", file);
        EXPECT_TRUE(l.result);
        ASSERT_EQ(l.lines.size(), 2u + 250);  // heading, make, 20000 bytes in 80-character pieces
        EXPECT_EQ(l.lines[1], MakeLine("Canon"));
        // Every piece after the first is a continuation line: 33 blanks where the name part stood,
        // then 80 characters.
        EXPECT_EQ(l.lines.back(), std::string(33, ' ') + std::string(80, 'n'));
    }
}

// Each file below ends the segment scan before any Exif APP1 is met, so each gives the no-Exif
// error line.
TEST_F(ExifFiles, JpegSegmentScanEndsWithoutExif) {
    const Bytes app0 = JpegSegment(0xE0, Bytes{'J', 'F', 'I', 'F', 0, 1, 2, 0, 0, 1, 0, 1, 0, 0});
    const Bytes quantisationAfterApp0 = JpegFile({app0});
    // The file ends right after APP0, where the scan expects another marker.
    Bytes endsInApp0{0xFF, 0xD8};
    endsInApp0.insert(endsInApp0.end(), app0.begin(), app0.end());
    // A 00 byte stands where the scan needs FF, so the Exif-like bytes after it are not taken as a
    // segment.
    Bytes notAMarker = endsInApp0;
    notAMarker.insert(notAMarker.end(), {0x00, 0xE1, 0x00, 0x10, 'E', 'x', 'i', 'f', 0, 0, 0, 0});
    const Bytes lengthPastTheEnd = JpegFile({JpegSegment(0xE2, Bytes{1, 2})});
    Bytes shortLength = quantisationAfterApp0;
    shortLength[5] = 1;  // APP0 length 1: the next "segment" starts inside this one
    // The bare start-of-image marker, with nothing after it, is also a file without Exif.
    for (const Bytes& file : {quantisationAfterApp0, endsInApp0, notAMarker, shortLength, Bytes{0xFF, 0xD8}}) {
        ExpectError(Read("a.jpg", file), kNoExifError);
    }
    // Offsets 4 and 5 are APP0's length bytes, just after FF D8 FF E0.
    Bytes huge = endsInApp0;
    huge[4] = 0xFF;  // APP0 claims 65535 bytes, far past the end
    huge[5] = 0xFF;
    ExpectError(Read("a.jpg", huge), kNoExifError);
}

// Only the last characters of the name count, case ignored: jpg or jpeg selects JPEG, tif or tiff
// selects TIFF. Any other ending gives false and an empty list, not even an error line. So "a.jpe"
// and "a.tiff.bak" fail even though their bytes are a valid JPEG.
TEST_F(ExifFiles, ReaderIsChosenByTheNameIgnoringCase) {
    const Bytes jpeg = JpegWithExif(OneMake(true).Build());
    const Bytes tiff = OneMake(false).Build();
    EXPECT_TRUE(Read("A.JPG", jpeg).result);
    EXPECT_TRUE(Read("a.Jpeg", jpeg).result);
    EXPECT_TRUE(Read("a.Tiff", tiff).result);
    EXPECT_TRUE(Read("a.TIF", tiff).result);
    EXPECT_TRUE(Read("nodotjpg", jpeg).result);  // only the last characters count
    for (const char* name : {"a.jpe", "a.png", "jpg.txt", "pg", "a.tiff.bak"}) {
        const Listing l = Read(name, jpeg);
        EXPECT_FALSE(l.result) << name;
        EXPECT_TRUE(l.lines.empty()) << name;
    }
}

TEST_F(ExifFiles, TextFilesAndMissingFilesGiveTheirErrorLines) {
    const std::string text = "just some text, not a picture\n";
    const Bytes bytes(text.begin(), text.end());
    // Text read as JPEG lacks the start of image. Read as TIFF, its header fails, which gives a
    // different error line.
    ExpectError(Read("a.jpg", bytes), kNotJpegError);
    ExpectError(Read("a.tif", bytes), kCorruptedDataError);
    for (const char* name : {"missing.jpg", "missing.tif"}) {
        VectorInfoList list;
        EXPECT_FALSE(ReadExifInfo((scratch_.path() / name).string(), list));
        // The list is packed into a Listing by hand so ExpectError can check it.
        ExpectError({false, Texts(list), Keys(list)}, kCannotOpenError);
    }
}

TEST_F(ExifFiles, MagicIsCheckedInTiffFilesOnly) {
    // Build is given a header with 43 where the magic number goes.
    const Bytes data = OneMake(false).Build(Bytes{'M', 'M', 0, 43});
    // The JPEG reader does not check the magic number, so the same data lists normally inside an
    // Exif segment.
    const Listing jpeg = Read("a.jpg", JpegWithExif(data));
    EXPECT_TRUE(jpeg.result);
    EXPECT_EQ(jpeg.lines, (std::vector<std::string>{kMainHeading, MakeLine("Canon")}));
    ExpectError(Read("a.tif", data), kCorruptedDataError);
    // The TIFF reader also rejects "IM", which names neither byte order.
    ExpectError(Read("b.tif", OneMake(true).Build(Bytes{'I', 'M', 42, 0})), kCorruptedDataError);
}

TEST_F(ExifFiles, JpegHeadingsNameMainThumbnailAndLaterDirectories) {
    TiffBuilder b(true);
    for (int i = 0; i < 4; ++i) {
        const int d = b.AddDirectory();
        b.Add(d, b.Rational(kXResolution, 72 + static_cast<std::uint32_t>(i), 1));
        // Linking the previous directory to this one builds the chain 0→1→2→3.
        if (i > 0) b.Directory(i - 1).next = d;
    }
    const Listing l = ReadJpeg(b);
    EXPECT_TRUE(l.result);
    const std::string x = NamePart("X Resolution");
    EXPECT_EQ(l.lines, (std::vector<std::string>{kMainHeading, x + "72/1", " ", kThumbnailHeading, x + "73/1", " ",
                                                 kUnknownHeading, x + "74/1", " ", kUnknownHeading, x + "75/1"}));
    EXPECT_EQ(l.keys, (std::vector<std::uint32_t>{0, 410, 999, 1000, 1410, 1999, 2000, 2410, 2999, 3000, 3410}));
}

TEST_F(ExifFiles, TiffHeadingsAreNumberedAndTheListingEndsWithABlankLine) {
    TiffBuilder b(false);
    for (int i = 0; i < 3; ++i) {
        const int d = b.AddDirectory();
        b.Add(d, b.Short(256, {static_cast<std::uint32_t>(100 + i)}));
        if (i > 0) b.Directory(i - 1).next = d;
    }
    const Listing l = ReadTiff(b);
    EXPECT_TRUE(l.result);
    const std::string w = NamePart("Image Width");
    EXPECT_EQ(l.lines, (std::vector<std::string>{TiffHeading(1), w + "100 ", " ", TiffHeading(2), w + "101 ", " ",
                                                 TiffHeading(3), w + "102 ", " "}));
    // A TIFF listing ends with a blank line under key 0xFFFFFFFF, so it sorts after every
    // directory's lines.
    EXPECT_EQ(l.keys, (std::vector<std::uint32_t>{0, 250, 999, 1000, 1250, 1999, 2000, 2250, 0xFFFFFFFFu}));
    EXPECT_EQ(sectionBase, 2000u);  // keeps its last value until the next read starts
    // The next read starts its base at 0 again: Make keeps key 10, not 2010.
    EXPECT_EQ(ReadJpeg(OneMake(true)).keys, (std::vector<std::uint32_t>{0, 10}));
}

// The Exif and interoperability directories take the main directory's section base. Their lines
// therefore sort among main's by catalogue key rather than following the pointer's position. Model
// is added after DateTime, yet lists before it. Pointer entries themselves give no line.
TEST_F(ExifFiles, TagsOfTheExifDirectoryMixWithTheMainDirectoryBySortKey) {
    for (bool littleEndian : {true, false}) {
        TiffBuilder b(littleEndian);
        const int main = b.AddDirectory();
        const int exif = b.AddDirectory();
        const int interop = b.AddDirectory();
        b.Add(main, b.Ascii(kDateTime, "2008:07:31 10:38:11"));
        b.Add(main, b.Pointer(kExifPointer, exif));
        b.Add(main, b.Ascii(kModel, "Canon EOS 40D"));
        b.Add(main, b.Ascii(kMake, "Canon"));
        b.Add(exif, b.Rational(33434, 1, 160));
        b.Add(exif, b.Ascii(kDateTimeOriginal, "2008:05:30 15:56:01"));
        b.Add(exif, b.Pointer(kInteropPointer, interop));
        b.Add(interop, b.Ascii(1, "R98"));
        const Listing l = ReadJpeg(b);
        EXPECT_TRUE(l.result);
        EXPECT_EQ(l.lines, (std::vector<std::string>{kMainHeading, MakeLine("Canon"), NamePart("Model") + "Canon EOS 40D",
                                                     NamePart("Date/Time") + "2008:07:31 10:38:11",
                                                     NamePart("Date Time Original") + "2008:05:30 15:56:01",
                                                     NamePart("Exposure Time") + "1/160 of a second",
                                                     NamePart("Interoperability Index") + "R98"}));
    }
}

// Main points to Exif A, then interop D, then Exif B, and A points to interop C. The list reads
// main, A, C, B, D. Each directory's own entries come first, then its Exif directories in entry
// order, each walked fully with its own sub-directories, then its interoperability directories.
TEST_F(ExifFiles, SubDirectoriesAreWalkedDepthFirstExifBeforeInteroperability) {
    // Uncatalogued tags share one key, so the list shows the order the walk met them in.
    TiffBuilder b(true);
    const int main = b.AddDirectory();
    const int a = b.AddDirectory();
    const int bDir = b.AddDirectory();
    const int c = b.AddDirectory();
    const int d = b.AddDirectory();
    b.Add(main, b.Ascii(0x9999, "main"));
    b.Add(main, b.Pointer(kExifPointer, a));
    b.Add(main, b.Pointer(kInteropPointer, d));
    b.Add(main, b.Pointer(kExifPointer, bDir));
    b.Add(a, b.Pointer(kInteropPointer, c));
    b.Add(a, b.Ascii(0x9999, "A"));
    b.Add(bDir, b.Ascii(0x9999, "B"));
    b.Add(c, b.Ascii(0x9999, "C"));
    b.Add(d, b.Ascii(0x9999, "D"));
    const Listing l = ReadTiff(b);
    EXPECT_EQ(l.lines, (std::vector<std::string>{TiffHeading(1), UnknownAscii(0x9999, "main"), UnknownAscii(0x9999, "A"),
                                                 UnknownAscii(0x9999, "C"), UnknownAscii(0x9999, "B"),
                                                 UnknownAscii(0x9999, "D"), " "}));
}

// A type of 0 or 13 ends its directory at that entry. Model after it is lost, and the Exif
// directory pointed to earlier in that directory is not walked either. The chain still goes on to
// the thumbnail directory.
TEST_F(ExifFiles, EntryTypeOutside1To12EndsItsDirectoryOnly) {
    for (std::uint16_t badType : {0, 13}) {
        TiffBuilder b(false);
        const int main = b.AddDirectory();
        const int exif = b.AddDirectory();
        const int thumb = b.AddDirectory();
        b.Directory(main).next = thumb;
        b.Add(main, b.Pointer(kExifPointer, exif));
        b.Add(main, b.Ascii(kMake, "Canon"));
        // Entry builds a raw entry from tag, type, count and value bytes, so a type the builder
        // has no helper for can be given.
        b.Add(main, b.Entry(0x9999, badType, 1, {}));
        b.Add(main, b.Ascii(kModel, "Hidden"));
        b.Add(exif, b.Ascii(kDateTimeOriginal, "hidden too"));
        b.Add(thumb, b.Rational(kXResolution, 72, 1));
        const Listing l = ReadJpeg(b);
        EXPECT_TRUE(l.result);
        EXPECT_EQ(l.lines, (std::vector<std::string>{kMainHeading, MakeLine("Canon"), " ", kThumbnailHeading,
                                                     NamePart("X Resolution") + "72/1"}))
            << badType;
    }
}

TEST_F(ExifFiles, TiffWhoseLastBytesHoldItsDirectoryIsReadWhole) {
    TiffBuilder b(true);
    b.Add(b.AddDirectory(), b.Short(256, {640}));
    const Bytes data = b.Build();
    // 26 bytes: an 8-byte header, a 2-byte entry count, one 12-byte entry and the 4-byte next
    // offset. The directory ends on the file's last byte, and the reader still lists it.
    ASSERT_EQ(data.size(), 8u + 2 + 12 + 4);
    EXPECT_EQ(ReadTiff(b).lines, (std::vector<std::string>{TiffHeading(1), NamePart("Image Width") + "640 ", " "}));
}

// Data that lies about its sizes and offsets: the reader lists what lies inside the buffer.

TEST_F(ExifFiles, DirectoryRunningPastTheEndIsListedToItsLastWholeEntry) {
    TiffBuilder b(true);
    const int main = b.AddDirectory();
    b.Add(main, b.Ascii(kMake, "Can"));
    b.Add(main, b.Ascii(kModel, "EOS"));
    b.Add(main, b.Short(256, {640}));
    // The count claims 60000 entries. The reader lists whole 12-byte entries until the buffer ends
    // and still succeeds.
    b.Directory(main).rawCount = 60000;
    Bytes data = b.Build();
    data.resize(data.size() - 4 - 6);  // the third entry and the next offset are cut off
    const Listing l = Read("a.tif", data);
    EXPECT_TRUE(l.result);
    EXPECT_EQ(l.lines, (std::vector<std::string>{TiffHeading(1), MakeLine("Can"), NamePart("Model") + "EOS", " "}));
}

// Each entry whose value would lie outside the buffer is skipped on its own, and the entries
// around it are still listed, so only Make remains.
TEST_F(ExifFiles, EntriesWhoseValueLiesOutsideAreSkipped) {
    TiffBuilder b(false);
    const int main = b.AddDirectory();
    TiffEntry outside = b.Ascii(270, "a description that is long");
    outside.raw = 0xFFFFFFF0;
    TiffEntry wraps32 = b.Entry(0x9998, 4, 0x40000001, {});  // 4 x count wraps to 4 in 32 bits
    wraps32.raw = 0x08;
    // DOUBLE with count 0xFFFFFFFF: its size in bytes is far beyond any buffer.
    TiffEntry huge = b.Entry(0x9997, 12, 0xFFFFFFFF, {});
    huge.raw = 0x08;
    TiffEntry pastEnd = b.Entry(0x9996, 3, 8, {});
    b.Add(main, outside);
    b.Add(main, wraps32);
    b.Add(main, huge);
    b.Add(main, b.Ascii(kMake, "Canon"));
    // The real offset is set below, once the directory is complete, because it depends on the
    // built size.
    pastEnd.raw = 0;
    b.Add(main, pastEnd);
    // 16 bytes from 15 before the end of the buffer (the data and the segment's 8 zero bytes)
    // run one byte past it.
    b.Directory(main).entries.back().raw = static_cast<std::uint32_t>(b.Build().size() + 8 - 15);
    const Listing l = ReadJpeg(b);
    EXPECT_TRUE(l.result);
    EXPECT_EQ(l.lines, (std::vector<std::string>{kMainHeading, MakeLine("Canon")}));
}

// An Exif pointer and a next offset outside the data are dropped. The main directory still lists,
// and the read succeeds.
TEST_F(ExifFiles, OffsetsOutsideTheDataEndTheChainOrAreIgnored) {
    TiffBuilder b(true);
    const int main = b.AddDirectory();
    b.Add(main, b.Ascii(kMake, "Canon"));
    TiffEntry exifOutside = b.Entry(kExifPointer, 4, 1, {});
    exifOutside.raw = 0x7FFFFFFF;
    b.Add(main, exifOutside);
    b.Directory(main).rawNext = 0xFFFFFFFE;
    const Listing l = ReadTiff(b);
    EXPECT_TRUE(l.result);
    EXPECT_EQ(l.lines, (std::vector<std::string>{TiffHeading(1), MakeLine("Canon"), " "}));

    Bytes firstOutside = OneMake(true).Build();
    firstOutside[4] = 0xF0;  // the first directory's offset: 0x000000F0 is past the end
    // A first directory outside the data is not an error: the read returns true with no lines, not
    // even a heading.
    const Listing none = Read("b.tif", firstOutside);
    EXPECT_TRUE(none.result);
    EXPECT_TRUE(none.lines.empty());
}

TEST_F(ExifFiles, HeaderOutsideTheDataIsAnError) {
    // A TIFF header needs 8 bytes, so 4 bytes or 7 bytes give the corrupted-data error.
    ExpectError(Read("a.tif", Bytes{'I', 'I', 42, 0}), kCorruptedDataError);
    ExpectError(Read("b.tif", Bytes{'M', 'M', 0, 42, 0, 0, 0}), kCorruptedDataError);
    // An Exif segment whose length does not even cover its identifier holds no header.
    const Bytes shortSegment{0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x06, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42, 0, 8, 0, 0, 0};
    ExpectError(Read("c.jpg", shortSegment), kCorruptedDataError);
}

TEST_F(ExifFiles, ExifSegmentWithNoTiffDataListsOnlyTheMainHeading) {
    // Length 8: the buffer is the 8 trailing zero bytes, read as a little-endian header whose
    // first directory, at offset 0, is empty.
    const Listing l = Read("a.jpg", JpegFile({JpegSegment(0xE1, Bytes{'E', 'x', 'i', 'f', 0, 0})}));
    EXPECT_TRUE(l.result);
    EXPECT_EQ(l.lines, std::vector<std::string>{kMainHeading});
}

TEST_F(ExifFiles, FileEndingInsideTheExifSegmentReadsAsZeros) {
    const Bytes tiff = OneMake(false).Build();
    // The file is built by hand so that the Exif segment is the last thing in it.
    Bytes file{0xFF, 0xD8};
    const Bytes segment = JpegSegment(0xE1, ExifPayload(tiff));
    file.insert(file.end(), segment.begin(), segment.end());
    // 0x40 as the high length byte makes the length at least 0x4000. The bytes past the file's end
    // read as zeros, and the TIFF data before them lists normally.
    file[4] = 0x40;  // the segment claims 16 KB more than the file holds
    const Listing l = Read("a.jpg", file);
    EXPECT_TRUE(l.result);
    EXPECT_EQ(l.lines, (std::vector<std::string>{kMainHeading, MakeLine("Canon")}));
}

// Loops: a directory offset is walked once per read.

TEST_F(ExifFiles, DirectoryPointingAtItselfIsListedOnce) {
    // The Exif pointer, the interop pointer and the next offset all lead back to main. Main is
    // listed once, with no thumbnail heading, because its offset was already walked.
    TiffBuilder b(true);
    const int main = b.AddDirectory();
    b.Add(main, b.Ascii(kMake, "Canon"));
    b.Add(main, b.Pointer(kExifPointer, main));
    b.Add(main, b.Pointer(kInteropPointer, main));
    b.Directory(main).next = main;
    const Listing l = ReadJpeg(b);
    EXPECT_TRUE(l.result);
    EXPECT_EQ(l.lines, (std::vector<std::string>{kMainHeading, MakeLine("Canon")}));
}

// The chain 0→1→2→0 lists three directories and stops before revisiting directory 0. The TIFF's
// closing blank line still follows.
TEST_F(ExifFiles, ChainCyclingBackToTheFirstDirectoryEnds) {
    TiffBuilder b(false);
    for (int i = 0; i < 3; ++i) b.Add(b.AddDirectory(), b.Short(256, {static_cast<std::uint32_t>(i)}));
    b.Directory(0).next = 1;
    b.Directory(1).next = 2;
    b.Directory(2).next = 0;
    const Listing l = ReadTiff(b);
    EXPECT_TRUE(l.result);
    const std::string w = NamePart("Image Width");
    EXPECT_EQ(l.lines, (std::vector<std::string>{TiffHeading(1), w + "0 ", " ", TiffHeading(2), w + "1 ", " ",
                                                 TiffHeading(3), w + "2 ", " "}));
}

TEST_F(ExifFiles, ExifPointerBackAtItsParentEnds) {
    TiffBuilder b(true);
    const int main = b.AddDirectory();
    const int exif = b.AddDirectory();
    b.Add(main, b.Ascii(kMake, "Canon"));
    b.Add(main, b.Pointer(kExifPointer, exif));
    b.Add(exif, b.Ascii(kDateTimeOriginal, "2008"));
    b.Add(exif, b.Pointer(kExifPointer, main));
    // The next directory is already walked, so no thumbnail heading appears, and nothing is listed
    // twice.
    b.Directory(main).next = exif;  // the thumbnail "directory" is the Exif one, already walked
    const Listing l = ReadJpeg(b);
    EXPECT_TRUE(l.result);
    EXPECT_EQ(l.lines, (std::vector<std::string>{kMainHeading, MakeLine("Canon"), NamePart("Date Time Original") + "2008"}));
}

TEST_F(ExifFiles, NestingAsDeepAsTheFileAllowsDoesNotExhaustTheStack) {
    // Each directory's only entry points to the next one; the deepest holds the one visible
    // line. A recursive walk would need hundreds of thousands of frames.
    constexpr int kDepth = 200000;
    TiffBuilder b(true);
    // 200000 directories, each pointing only to the next. All take the first directory's section
    // base, so the listing is heading 1, the deepest Make, and the closing blank line.
    for (int i = 0; i < kDepth; ++i) b.AddDirectory();
    for (int i = 0; i + 1 < kDepth; ++i) b.Add(i, b.Pointer(kExifPointer, i + 1));
    b.Add(kDepth - 1, b.Ascii(kMake, "Deep"));
    const Listing l = ReadTiff(b);
    EXPECT_TRUE(l.result);
    EXPECT_EQ(l.lines, (std::vector<std::string>{TiffHeading(1), MakeLine("Deep"), " "}));
}

}  // namespace
