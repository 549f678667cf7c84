// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <zip.h>

/// The zip library's functions the office readers call, each under its own name.
#define VELQ_ZIP_FUNCTIONS(X) \
    X(zip_discard) \
    X(zip_error_fini) \
    X(zip_error_init) \
    X(zip_fclose) \
    X(zip_fopen_index) \
    X(zip_fread) \
    X(zip_get_num_entries) \
    X(zip_open_from_source) \
    X(zip_source_buffer_create) \
    X(zip_source_free) \
    X(zip_stat_index) \
    X(zip_stat_init)

namespace ResumeReaders {

/// @brief The zip library (libzip), opened the first time an office document is read.
///
/// Linked into the program, it and the compression and cryptography libraries it pulls in
/// would cost every start their loading, for a document that most runs never open.
namespace ZipLibrary {

struct Functions
{
#define VELQ_ZIP_SLOT(name) decltype(&::name) name = nullptr;
    VELQ_ZIP_FUNCTIONS(VELQ_ZIP_SLOT)
#undef VELQ_ZIP_SLOT
};

/// Opens the library on the first call (from any thread, once per process).
/// @return an empty text once every function is there; else why not, the same every call.
[[nodiscard]] QString load();

/// The functions; only after load() returned an empty text.
[[nodiscard]] const Functions &functions();

} // namespace ZipLibrary

} // namespace ResumeReaders
