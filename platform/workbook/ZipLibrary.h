#pragma once
// libzip, loaded when a workbook is first read or written: the program starts
// without it (and without what it links, libcrypto among them). Internal to the
// workbook layer; the calls keep libzip's own names and types.
#include <zip.h>

namespace workbook {

#define RULENDO_ZIP_CALLS(X) \
    X(zip_open) X(zip_close) X(zip_discard) X(zip_get_num_entries) X(zip_stat_index) X(zip_stat_init) \
    X(zip_fopen_index) X(zip_fread) X(zip_fclose) X(zip_file_add) X(zip_source_function) X(zip_source_free) \
    X(zip_source_make_command_bitmap) X(zip_error_init) X(zip_error_init_with_code) X(zip_error_fini) \
    X(zip_error_set) X(zip_error_strerror) X(zip_error_to_data)

struct ZipCalls {
#define RULENDO_ZIP_MEMBER(name) decltype(&::name) name = nullptr;
    RULENDO_ZIP_CALLS(RULENDO_ZIP_MEMBER)
#undef RULENDO_ZIP_MEMBER
};

// The calls, the library loaded on the first; throws workbook::Error naming the
// library and the loader's reason when it cannot be loaded (then tried again
// on the next call).
const ZipCalls& zipCalls();

} // namespace workbook
