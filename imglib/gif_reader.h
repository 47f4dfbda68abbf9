#pragma once
// The state of one GIF read: the file, the global colour table, the transparency values of
// the latest graphic control extension, and the sub-block reading the LZW data relies on.
#include <cstdint>

#include "imglib/byte_reader.h"

// Planar colour table: every entry past the ones the file announces stays 0, so an index
// beyond the table in use (or any index when a frame has no table at all) shows black.
struct GifColorTable {
    std::uint8_t red[256] = {};
    std::uint8_t green[256] = {};
    std::uint8_t blue[256] = {};
};

struct GifReader {
    explicit GifReader(const char* path) : source(path) {}

    // Reads a count byte and that many bytes into `buffer` (which holds 255). Returns the
    // count, or 0 for the block terminator or a failed read. A failed count read leaves
    // zeroLength as it was.
    int ReadSubBlock(std::uint8_t* buffer);
    // Reads `count` (1..256) red, green, blue entries; false when the file is short.
    bool ReadColorTable(int count, GifColorTable& table);
    // Interprets or skips the extension whose label has just been read.
    void HandleExtension(std::uint8_t label);
    // Reads sub-blocks until the block terminator or the end of the file.
    void SkipSubBlocks();

    ByteReader source;
    bool hasGlobalTable = false;
    GifColorTable globalTable;
    bool transparent = false;           // from the latest graphic control extension
    std::uint8_t transparentIndex = 0;  // meaningful only while `transparent` is set
    bool zeroLength = false;            // the latest ReadSubBlock met the block terminator
    std::uint8_t block[256] = {};       // sub-blocks of extensions
};
