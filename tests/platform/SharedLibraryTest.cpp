// SPDX-License-Identifier: MIT
#include "platform/core/SharedLibrary.h"
#include "resume/PdfTextModule.h"

#include <QFileInfo>
#include <QLibrary>

#include <gtest/gtest.h>

// A library opened on first use says which library or function is missing, and the
// program's own modules are found beside it (build/tests/… finds build/lib/velq).
TEST(SharedLibrary, OpensOnDemandAndNamesWhatIsMissing)
{
    const QString pdfModule = SharedLibrary::modulePath(QStringLiteral("pdf"));
    ASSERT_TRUE(QFileInfo::exists(pdfModule)) << pdfModule.toStdString();

    struct Case
    {
        QString file;
        const char *function;
        QString errorNames; ///< empty: every function is found
    };
    const Case cases[] = {
        {pdfModule, VELQ_PDF_READ_PAGES, {}},
        {pdfModule, "velq_no_such_function", QStringLiteral("velq_no_such_function")},
        {SharedLibrary::modulePath(QStringLiteral("no-such-module")), VELQ_PDF_READ_PAGES,
         QStringLiteral("libvelq-no-such-module.so")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString() + " " + c.function);
        QLibrary library(c.file);
        std::vector<QFunctionPointer> functions;
        const QString error = SharedLibrary::resolveAll(library, {c.function}, functions);
        if (c.errorNames.isEmpty()) {
            EXPECT_TRUE(error.isEmpty()) << error.toStdString();
            ASSERT_EQ(functions.size(), 1u);
            EXPECT_NE(functions.front(), nullptr);
        } else {
            EXPECT_TRUE(error.contains(c.errorNames)) << error.toStdString();
            EXPECT_TRUE(functions.empty());
        }
    }
}
