#pragma once
// The entry point of the Exif reader and its two file readers.
#include <string>

#include "exif/info_list.h"

// Chooses the reader by the file name's ending, ignoring case: "jpg" or "jpeg" reads the Exif
// segment of a JPEG file, "tif" or "tiff" a TIFF file. Any other name returns false and lists
// nothing; the file's contents play no part in the choice.
bool ReadExifInfo(const std::string& path, InfoList& list);

// Each lists the directory chain and returns true, or leaves one error line with key 0 and
// returns false. Only the Exif segment of a JPEG file is read, never the rest of the file.
bool ReadExifFromJpeg(const std::string& path, InfoList& list);
bool ReadExifFromTiff(const std::string& path, InfoList& list);
