#pragma once
// One scanline of PCX data: its run-length packets, and its planes merged into pixels.
#include <cstddef>
#include <cstdint>
#include "imglib/byte_reader.h"
#include "imglib/pcx_header.h"

// The pixel data in blocks taken from the file. Decoding keeps its position in locals
// rather than in the shared reader, which every byte stored into a line would force it to
// reload from memory.
struct PcxPacketSource {
    explicit PcxPacketSource(ByteReader& reader) : file(reader) {}
    ByteReader& file;
    std::size_t position = 0;  // next byte of `block`, 0..end
    std::size_t end = 0;       // bytes of `block` that hold data
    std::uint8_t block[16 * 1024];
};

// Reads packets until `length` bytes of `line` are filled. A run that reaches past the end
// is cut there: its rest is dropped, not carried into the next scanline. False when the
// file ends inside a packet.
bool DecodePcxLine(PcxPacketSource& source, std::uint8_t* line, std::size_t length);

// Merges the planes of one decoded scanline. With several 8-bit planes each pixel gets one
// byte from every plane, in plane order, so three planes give red, green, blue; with any
// other layout each pixel becomes one palette index byte. Returns how many pixels, from the
// left, the scanline holds data for (a bytes-per-line too small for the width gives fewer
// than `width`); the bytes of the others are left as they were.
std::uint32_t CombinePcxPlanes(const std::uint8_t* line, const PcxHeader& header, std::uint32_t width,
                               std::uint8_t* out);
