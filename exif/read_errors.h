#pragma once
// The error lines a read leaves as the list's only line, with key 0.
inline constexpr char kCannotOpenError[] = "Error - Cannot open file";
inline constexpr char kNotJpegError[] = "Error - File is not a JPEG File";
inline constexpr char kNoExifError[] = "File does not contain Exif data";
inline constexpr char kTooLargeError[] = "Error - Size of Exif data too large to handle. Possibly corrupted file.";
inline constexpr char kCorruptedDataError[] = "Error reading Exif data from file - possibly corrupted data";
