// SPDX-License-Identifier: MIT
#include "resume/CVExtractionError.h"
#include "resume/ResumeReaders.h"
#include "Utilities/Localization.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace ResumeReaders {

namespace doctext {

QString conversionFailed()
{
    return localizeText(QStringLiteral("the Word document could not be converted"),
                        QStringLiteral("не удалось преобразовать документ Word"));
}

/// The converter from the system's own folders only: a PATH set by whoever started us
/// cannot swap in another program.
QString converterProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("catdoc"), {QStringLiteral("/usr/bin"), QStringLiteral("/bin"),
                                                                     QStringLiteral("/usr/local/bin")});
}

} // namespace doctext

QString readDoc(const QByteArray &data, const ResumeLimits &limits)
{
    const QString program = doctext::converterProgram();
    if (program.isEmpty())
        throw CVExtractionError::unreadable(localizeText(QStringLiteral("reading DOC files needs the catdoc package"),
                                                         QStringLiteral("для чтения файлов DOC нужен пакет catdoc")));

    // The converter reads a private copy: exactly the bytes that were checked, under a name
    // of ours (an absolute path, so it can never be taken for an option).
    QTemporaryFile copy(QDir::tempPath() + QStringLiteral("/velq-resume-XXXXXX.doc"));
    if (!copy.open() || copy.write(data) != data.size() || !copy.flush())
        throw CVExtractionError::unreadable(doctext::conversionFailed());
    const QString copyPath = QFileInfo(copy.fileName()).absoluteFilePath();

    QProcess process;
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("HOME"), QDir::tempPath());
    process.setProcessEnvironment(environment);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // -d utf-8: the output encoding; -w: one line per paragraph, no wrapping.
    process.start(program, {QStringLiteral("-d"), QStringLiteral("utf-8"), QStringLiteral("-w"), copyPath});
    if (!process.waitForStarted(5000))
        throw CVExtractionError::unreadable(doctext::conversionFailed());

    const QDeadlineTimer deadline(limits.converterTimeLimit);
    QByteArray output;
    auto stop = [&process] {
        process.kill();
        process.waitForFinished(5000);
    };
    while (process.state() != QProcess::NotRunning) {
        if (deadline.hasExpired()) {
            stop();
            throw CVExtractionError::unreadable(localizeText(QStringLiteral("converting the Word document took too long"),
                                                             QStringLiteral("преобразование документа Word заняло слишком много времени")));
        }
        process.waitForReadyRead(static_cast<int>(std::min<qint64>(deadline.remainingTime(), 200)));
        output += process.readAllStandardOutput();
        if (output.size() > limits.maxConverterOutputBytes) {
            stop();
            throw CVExtractionError::tooLarge(localizeText(QStringLiteral("the Word document's text is over %1 MB"),
                                                           QStringLiteral("текст документа Word больше %1 МБ"))
                                                  .arg(limits.maxConverterOutputBytes / (1024 * 1024)));
        }
    }
    output += process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw CVExtractionError::unreadable(doctext::conversionFailed());
    if (output.size() > limits.maxConverterOutputBytes)
        throw CVExtractionError::tooLarge(localizeText(QStringLiteral("the Word document's text is over %1 MB"),
                                                       QStringLiteral("текст документа Word больше %1 МБ"))
                                              .arg(limits.maxConverterOutputBytes / (1024 * 1024)));
    QString text = QString::fromUtf8(output);
    checkTextLength(text, limits);
    return text;
}

} // namespace ResumeReaders
