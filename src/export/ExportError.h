// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <stdexcept>

/// @brief Why an interview export made no file. Its description is in the interface's
/// language and is shown as it stands.
class ExportError : public std::runtime_error
{
public:
    enum class Kind {
        /// A value in the interview has no form in the file (a number that is not finite).
        Encoding,
        /// The writer produced nothing: no empty file is written.
        EmptyDocument,
        /// The format cannot be produced by this build.
        FormatUnavailable,
        /// The interview is gone.
        InterviewMissing,
        /// The chosen place is not a file on this computer.
        NotALocalFile,
        /// The folder does not let us write.
        FolderNotWritable,
        /// The disk (or the user's quota on it) has no room for the file.
        DiskFull,
        /// Opening, writing or committing the file failed.
        WriteFailed,
        /// The document could not be drawn (the PDF report's own reason in the detail).
        RenderFailed,
    };

    /// @p detail: where the bad value sits, or the system's reason for a failed write.
    ExportError(Kind kind, const QString &detail = QString());

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] QString detail() const { return m_detail; }
    [[nodiscard]] QString errorDescription() const;

private:
    Kind m_kind;
    QString m_detail;
};
