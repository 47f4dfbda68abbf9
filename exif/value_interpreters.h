#pragma once
// Interpreters that turn codes and ratios into words or decimal numbers (see
// value_interpreter.h for the common form).
#include "exif/value_interpreter.h"

#define BRIMSETT_VALUE_INTERPRETER(name)                                                       \
    void name(bool littleEndian, ExifBytes data, std::uint16_t tag, std::uint16_t type,        \
              std::uint32_t count, std::uint64_t valuePos, InfoList& list, std::string& line)

// Code interpreters: the first component's code, a 2-byte number whatever the declared type
// (the security classification: one byte), in words; a code outside the table as a number.
BRIMSETT_VALUE_INTERPRETER(DescribeCompression);
BRIMSETT_VALUE_INTERPRETER(DescribePhotometric);
BRIMSETT_VALUE_INTERPRETER(DescribeOrientation);
BRIMSETT_VALUE_INTERPRETER(DescribeResolutionUnit);
BRIMSETT_VALUE_INTERPRETER(DescribeYCbCrPositioning);
BRIMSETT_VALUE_INTERPRETER(DescribeExposureProgram);
BRIMSETT_VALUE_INTERPRETER(DescribeMeteringMode);
BRIMSETT_VALUE_INTERPRETER(DescribeLightSource);
BRIMSETT_VALUE_INTERPRETER(DescribeFlash);
BRIMSETT_VALUE_INTERPRETER(DescribeSecurityClass);
BRIMSETT_VALUE_INTERPRETER(DescribeFocalPlaneUnit);
BRIMSETT_VALUE_INTERPRETER(DescribeSensingMethod);

// Ratio interpreters: every component as two signed 4-byte numbers, whatever the declared type.
// A zero denominator (for the exposure time, a zero numerator) is written "undefined".
// A list too long for the line buffer is cut after the last component that fits, and "..."
// marks the cut.
BRIMSETT_VALUE_INTERPRETER(DescribeRatioDecimal);
BRIMSETT_VALUE_INTERPRETER(DescribeExposureTime);

// Drops the line: the directory pointers are followed by the walk, not listed.
BRIMSETT_VALUE_INTERPRETER(SuppressLine);

#undef BRIMSETT_VALUE_INTERPRETER
