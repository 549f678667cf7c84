// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <libxml/HTMLparser.h>
#include <libxml/parserInternals.h>

/// libxml2's functions the HTML mail reader calls, each under its own name.
#define VELQ_LIBXML2_FUNCTIONS(X) \
    X(xmlInitParser) \
    X(htmlCreateMemoryParserCtxt) \
    X(htmlCtxtUseOptions) \
    X(xmlSwitchEncoding) \
    X(htmlParseDocument) \
    X(htmlFreeParserCtxt)

/// @brief libxml2, opened the first time an HTML mail body is read.
///
/// Linked into the program, it would cost every start its loading, for mail that most runs
/// never import.
namespace LibXml2 {

struct Functions
{
#define VELQ_LIBXML2_SLOT(name) decltype(&::name) name = nullptr;
    VELQ_LIBXML2_FUNCTIONS(VELQ_LIBXML2_SLOT)
#undef VELQ_LIBXML2_SLOT
};

/// Opens the library and readies its parser on the first call (from any thread, once per
/// process). @return an empty text once every function is there; else why not, the same
/// every call.
[[nodiscard]] QString load();

/// The functions; only after load() returned an empty text.
[[nodiscard]] const Functions &functions();

} // namespace LibXml2
