#pragma once
// Everything the Exif reader offers, for callers that want the whole of it.
#include "exif/byte_order.h"
#include "exif/directory_walk.h"
#include "exif/exif_files.h"
#include "exif/field_types.h"
#include "exif/format_entry.h"
#include "exif/info_list.h"
#include "exif/insert_sorted.h"
#include "exif/read_errors.h"
#include "exif/section_base.h"
#include "exif/tag_catalogue.h"
#include "exif/value_interpreters.h"
