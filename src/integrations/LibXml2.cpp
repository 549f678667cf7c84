// SPDX-License-Identifier: MIT
#include "integrations/LibXml2.h"

#include "platform/core/SharedLibrary.h"

#include <QLibrary>

namespace LibXml2 {

namespace Table {
using LibXml2::Functions;
VELQ_FUNCTION_TABLE(VELQ_LIBXML2_FUNCTIONS, "xml2", 2)
} // namespace Table

QString load()
{
    // The parser's global state is set up once, before any thread parses.
    static const QString error = [] {
        QString why = Table::load();
        if (why.isEmpty())
            Table::functions().xmlInitParser();
        return why;
    }();
    return error;
}

const Functions &functions()
{
    return Table::functions();
}

} // namespace LibXml2
