#pragma once
// Conversions of one libjpeg output row into a row of the RGB buffer, for the colour
// layouts that libjpeg does not deliver as red, green, blue.
#include <cstddef>
#include <cstdint>

// One gray sample per pixel, written three times.
void WidenGrayRow(const std::uint8_t* gray, std::uint8_t* rgb, std::size_t width);

// Four samples per pixel (CMYK, also what libjpeg makes of YCCK). Files with an Adobe
// marker store the inks inverted (0 = full ink), which is how Adobe programs write them.
void CmykRowToRgb(const std::uint8_t* cmyk, std::uint8_t* rgb, std::size_t width, bool inverted);
