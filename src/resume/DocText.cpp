// SPDX-License-Identifier: MIT
#include "resume/CVExtractionError.h"
#include "resume/ResumeReaders.h"
#include "Utilities/Localization.h"
#include "platform/core/TemporaryLeftovers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <csignal>

#include <sys/prctl.h>
#include <sys/resource.h>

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
    // Searches these three folders in order and gives an empty string when none holds the program,
    // which readDoc tests before doing anything else.
    return QStandardPaths::findExecutable(QStringLiteral("catdoc"), {QStringLiteral("/usr/bin"), QStringLiteral("/bin"),
                                                                     QStringLiteral("/usr/local/bin")});
}

CVExtractionError tookTooLong(std::chrono::milliseconds limit)
{
    // Milliseconds become seconds with up to three significant digits, so a limit of 2500 ms reads
    // as "2.5".
    return CVExtractionError::tooLarge(localizeText(QStringLiteral("converting the Word document takes longer than %1 seconds"),
                                                    QStringLiteral("преобразование документа Word занимает больше %1 с"))
                                           .arg(QString::number(static_cast<double>(limit.count()) / 1000.0, 'g', 3)));
}

CVExtractionError neededTooMuchMemory(const ResumeLimits &limits)
{
    return CVExtractionError::tooLarge(localizeText(QStringLiteral("converting the Word document needs more than %1 MB of memory"),
                                                    QStringLiteral("для преобразования документа Word нужно больше %1 МБ памяти"))
                                           .arg(limits.converterMemoryBytes / (1024 * 1024)));
}

} // namespace doctext

// A guess from the program's error output, used by both the DOC and the PDF reader to tell a
// refused allocation from other failures. The fragment "alloc" matches "malloc" as well as
// "bad_alloc".
bool saysOutOfMemory(const QByteArray &errors)
{
    const QByteArray lower = errors.toLower();
    return lower.contains("memory") || lower.contains("alloc") || lower.contains("failed to map");
}

// Must be called before the process starts: the environment, the input and the child modifier take
// effect at the start.
void boundProcess(QProcess &process, qint64 memoryBytes, std::chrono::milliseconds timeLimit)
{
    // Starts from an empty environment, so nothing set for this program reaches the child beyond
    // the three variables below.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("HOME"), QDir::tempPath());
    process.setProcessEnvironment(environment);
    // A child that reads its standard input meets the end of file at once instead of waiting.
    process.setStandardInputFile(QProcess::nullDevice());
    // Bounds the program keeps even should we be gone: its address space and processor
    // time, and it ends with the thread that started it.
    const rlim_t memory = static_cast<rlim_t>(memoryBytes);
    // Rounded up to whole seconds plus one, so that the caller's wall-clock limit normally ends
    // the program first: 2500 ms gives 3 + 1 = 4 seconds of processor time.
    const rlim_t seconds = static_cast<rlim_t>(std::chrono::ceil<std::chrono::seconds>(timeLimit).count() + 1);
    // Runs in the child between fork and exec, where only async-signal-safe calls are allowed;
    // both numbers are therefore worked out beforehand and captured by value. The limits stay in
    // force across exec.
    process.setChildProcessModifier([memory, seconds] {
        // Soft and hard limit are equal, so an unprivileged child cannot raise its own bound
        // again.
        const rlimit addressSpace{memory, memory};
        ::setrlimit(RLIMIT_AS, &addressSpace);
        const rlimit processorTime{seconds, seconds};
        ::setrlimit(RLIMIT_CPU, &processorTime);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    });
}

QString readDoc(const QByteArray &data, const ResumeLimits &limits)
{
    const QString program = doctext::converterProgram();
    if (program.isEmpty())
        throw CVExtractionError::unreadable(localizeText(QStringLiteral("reading DOC files needs the catdoc package"),
                                                         QStringLiteral("для чтения файлов DOC нужен пакет catdoc")));

    // The converter reads a private copy: exactly the bytes that were checked, under a name
    // of ours (an absolute path, so it can never be taken for an option).
    // Named as ours, so that a copy a crash leaves is removed at the next start.
    QTemporaryFile copy(TemporaryLeftovers::nameTemplate(QStringLiteral("resume"), {}, QStringLiteral(".doc")));
    // A short write counts as a failure. The flush matters because the converter opens the file by
    // name and would miss bytes still in this object's buffer.
    if (!copy.open() || copy.write(data) != data.size() || !copy.flush())
        throw CVExtractionError::unreadable(doctext::conversionFailed());
    const QString copyPath = QFileInfo(copy.fileName()).absoluteFilePath();

    // Declared after the copy and so destroyed before it: the file outlives the process object on
    // every way out, exceptions included.
    QProcess process;
    boundProcess(process, limits.converterMemoryBytes, limits.converterTimeLimit);
    // -d utf-8: the output encoding; -w: one line per paragraph, no wrapping.
    process.start(program, {QStringLiteral("-d"), QStringLiteral("utf-8"), QStringLiteral("-w"), copyPath});
    // The program was found above, so a failed start is put down to the address-space limit, which
    // is already in force when the child calls exec.
    if (!process.waitForStarted(5000))
        throw process.error() == QProcess::FailedToStart ? doctext::neededTooMuchMemory(limits)
                                                        : CVExtractionError::unreadable(doctext::conversionFailed());

    // The converter's own limit, or what is left of the reading's, whichever ends first.
    const std::chrono::milliseconds left = timeLeft(limits);
    // Remembers which limit is the shorter, to report the right one later. With 20 s for the
    // converter and 8 s left for the reading, this is false and the deadline is 8 s.
    const bool ownLimit = limits.converterTimeLimit <= left;
    const QDeadlineTimer deadline(ownLimit ? limits.converterTimeLimit : left);
    QByteArray output;
    QByteArray errors;
    // Kills, then waits for the end so that the child is reaped; the wait is bounded so that it
    // cannot hang the reading.
    auto stop = [&process] {
        process.kill();
        process.waitForFinished(5000);
    };
    while (process.state() != QProcess::NotRunning) {
        if (deadline.hasExpired()) {
            stop();
            // When the reading's time was the shorter, checkStillWanted comes first and may throw
            // its own error; the converter's message follows only if it returns.
            if (!ownLimit)
                checkStillWanted();
            throw doctext::tookTooLong(limits.converterTimeLimit);
        }
        try {
            checkStillWanted();
        } catch (...) {
            // The child is ended before the exception leaves, and the bare throw passes it on
            // unchanged.
            stop();
            throw;
        }
        // Waits 200 ms at most, so that an abandoned reading is noticed soon even while the
        // converter is silent.
        process.waitForReadyRead(static_cast<int>(std::min<qint64>(deadline.remainingTime(), 200)));
        output += process.readAllStandardOutput();
        // Keeps just the last 4096 bytes, enough for saysOutOfMemory, however much the converter
        // complains.
        errors = QByteArray(errors + process.readAllStandardError()).right(4096);
        // Checked while the converter runs, so endless output is cut off early rather than
        // gathered until the deadline.
        if (output.size() > limits.maxConverterOutputBytes) {
            stop();
            throw CVExtractionError::tooLarge(localizeText(QStringLiteral("the Word document's text is over %1 MB"),
                                                           QStringLiteral("текст документа Word больше %1 МБ"))
                                                  .arg(limits.maxConverterOutputBytes / (1024 * 1024)));
        }
    }
    // Output may still arrive between the last read in the loop and the exit, so both channels are
    // drained once more and the size is checked again below.
    output += process.readAllStandardOutput();
    errors = QByteArray(errors + process.readAllStandardError()).right(4096);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw saysOutOfMemory(errors) ? doctext::neededTooMuchMemory(limits)
                                               : CVExtractionError::unreadable(doctext::conversionFailed());
    if (output.size() > limits.maxConverterOutputBytes)
        throw CVExtractionError::tooLarge(localizeText(QStringLiteral("the Word document's text is over %1 MB"),
                                                       QStringLiteral("текст документа Word больше %1 МБ"))
                                              .arg(limits.maxConverterOutputBytes / (1024 * 1024)));
    QString text = QString::fromUtf8(output);
    // A separate limit from the one on bytes: Cyrillic text takes two bytes a letter in UTF-8, so
    // its length is about half its output size.
    checkTextLength(text, limits);
    return text;
}

} // namespace ResumeReaders
