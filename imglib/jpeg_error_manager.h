#pragma once
// libjpeg's standard error manager with a recovery point: a fatal error jumps back to the
// reader instead of ending the process, and warnings go to the diagnostic sink.
#include <csetjmp>
#include <cstdio>  // jpeglib.h needs FILE declared first

#include <jpeglib.h>

struct JpegErrorManager {
    jpeg_error_mgr standard;  // first member: libjpeg's pointer to it reaches the whole record
    std::jmp_buf recovery;    // where error_exit jumps (value 1)
};

// Fills in the standard routines, replaces error_exit and output_message, and returns the
// pointer that belongs in the decompressor's `err` field.
jpeg_error_mgr* SetUpJpegErrors(JpegErrorManager& manager);
