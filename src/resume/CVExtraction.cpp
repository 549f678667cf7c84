// SPDX-License-Identifier: MIT
#include "resume/CVExtraction.h"

#include "resume/CVExtractionError.h"
#include "resume/ResumeReaders.h"
#include "Utilities/CancelToken.h"
#include "Utilities/Localization.h"
#include "Utilities/Sleeper.h"

#include <QCoroFuture>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ResumeReaders {

namespace {

/// Raised by abandonReads(); a reading that began before the latest raise is no longer wanted.
std::atomic<quint64> g_abandoned{0};
/// Readings on threads of their own (extractTextInBackground) that have not ended yet.
std::atomic<int> g_running{0};

struct Reading
{
    bool active = false;
    QDeadlineTimer deadline;
    std::chrono::milliseconds limit{};
    quint64 generation = 0;
};
thread_local Reading t_reading;

CVExtractionError tookTooLong(std::chrono::milliseconds limit)
{
    return CVExtractionError::tooLarge(localizeText(QStringLiteral("reading it takes longer than %1 seconds"),
                                                    QStringLiteral("его чтение занимает больше %1 с"))
                                           .arg(QString::number(static_cast<double>(limit.count()) / 1000.0, 'g', 3)));
}

} // namespace

ReadingScope::ReadingScope(const ResumeLimits &limits, std::optional<quint64> asked)
{
    if (t_reading.active)
        return;
    m_outermost = true;
    t_reading = Reading{true, QDeadlineTimer(limits.timeLimit), limits.timeLimit, asked.value_or(g_abandoned.load())};
}

quint64 abandonCount()
{
    return g_abandoned.load();
}

ReadingScope::~ReadingScope()
{
    if (m_outermost)
        t_reading = Reading{};
}

void checkStillWanted()
{
    if (!t_reading.active)
        return;
    if (g_abandoned.load(std::memory_order_relaxed) != t_reading.generation)
        throw CVExtractionError::unreadable(
            localizeText(QStringLiteral("the reading was stopped"), QStringLiteral("чтение остановлено")));
    if (t_reading.deadline.hasExpired())
        throw tookTooLong(t_reading.limit);
}

std::chrono::milliseconds timeLeft(const ResumeLimits &limits)
{
    if (!t_reading.active)
        return limits.timeLimit;
    return std::chrono::milliseconds(std::max<qint64>(t_reading.deadline.remainingTime(), 0));
}

void throwTextTooLong(const ResumeLimits &limits)
{
    throw CVExtractionError::tooLarge(localizeText(QStringLiteral("its text is longer than %1 characters"),
                                                   QStringLiteral("его текст длиннее %1 символов"))
                                          .arg(limits.maxTextLength));
}

void checkTextLength(const QString &text, const ResumeLimits &limits)
{
    if (text.size() > limits.maxTextLength)
        throwTextTooLong(limits);
}

} // namespace ResumeReaders

namespace CVExtraction {

namespace {

CVExtractionError fileTooLarge(const ResumeLimits &limits)
{
    return CVExtractionError::tooLarge(
        localizeText(QStringLiteral("the file is over %1 MB"), QStringLiteral("файл больше %1 МБ"))
            .arg(QString::number(static_cast<double>(limits.maxFileBytes) / (1024 * 1024), 'g', 3)));
}

CVExtractionError cannotOpen()
{
    return CVExtractionError::unreadable(
        localizeText(QStringLiteral("the file cannot be opened"), QStringLiteral("файл не удаётся открыть")));
}

/// The whole of a regular file, one byte past the size limit at most. Nothing else is
/// opened: a pipe, a device or a folder is refused before anything waits on it.
QByteArray readRegularFile(const QString &path, const ResumeLimits &limits)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw cannotOpen();
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info{};
    if (::fstat(fd, &info) != 0)
        throw cannotOpen();
    if (!S_ISREG(info.st_mode))
        throw CVExtractionError::unreadable(
            localizeText(QStringLiteral("it is not a regular file"), QStringLiteral("это не обычный файл")));
    // Read one byte past the limit: a file that grows while it is read is still caught.
    const qint64 wanted = limits.maxFileBytes + 1;
    QByteArray data;
    data.resize(std::min<qint64>(wanted, std::max<qint64>(info.st_size, 0) + 1));
    qint64 got = 0;
    while (got < wanted) {
        if (got == data.size())
            data.resize(std::min<qint64>(wanted, data.size() * 2));
        const ssize_t n = ::read(fd, data.data() + got, static_cast<size_t>(std::min<qint64>(data.size() - got, 1 << 20)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw CVExtractionError::unreadable(
                localizeText(QStringLiteral("the file cannot be read"), QStringLiteral("файл не удаётся прочитать")));
        if (n == 0)
            break;
        got += n;
        ResumeReaders::checkStillWanted();
    }
    data.truncate(got);
    return data;
}

} // namespace

ResumeFormat detectFormat(const QByteArray &data)
{
    if (data.startsWith("%PDF-"))
        return ResumeFormat::pdf;
    if (data.startsWith("PK\x03\x04"))
        return ResumeFormat::zipArchive;
    if (data.startsWith("{\\rtf"))
        return ResumeFormat::rtf;
    if (data.startsWith(QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
        return ResumeFormat::doc;
    const bool text = ResumeReaders::textEncodingOf(data).has_value();
    // Readers accept a PDF header anywhere in the first kilobyte. A text that only mentions
    // one is still a text: a real PDF, even with something in front, has its cross-reference
    // trailer or binary content.
    if (data.left(1024).contains("%PDF-") && (!text || data.contains("startxref")))
        return ResumeFormat::pdf;
    return text ? ResumeFormat::plainText : ResumeFormat::unknown;
}

QString cleanUp(QString text)
{
    text.replace(QChar(0x00A0), QLatin1Char(' '));
    text = text.trimmed();
    if (text.isEmpty())
        throw CVExtractionError::noText();
    return text;
}

QString extractTextFromData(const QByteArray &data, const ResumeLimits &limits)
{
    if (data.size() > limits.maxFileBytes)
        throw fileTooLarge(limits);
    const ResumeReaders::ReadingScope reading(limits);
    QString text;
    switch (detectFormat(data)) {
    case ResumeFormat::pdf: text = ResumeReaders::readPdf(data, limits); break;
    case ResumeFormat::zipArchive: text = ResumeReaders::readOfficeArchive(data, limits); break;
    case ResumeFormat::rtf: text = ResumeReaders::readRtf(data, limits); break;
    case ResumeFormat::doc: text = ResumeReaders::readDoc(data, limits); break;
    case ResumeFormat::plainText: text = ResumeReaders::readPlainText(data, limits); break;
    case ResumeFormat::unknown: throw CVExtractionError::unsupportedFormat();
    }
    ResumeReaders::checkTextLength(text, limits);
    return cleanUp(std::move(text));
}

QString extractText(const QString &path, const ResumeLimits &limits)
{
    const ResumeReaders::ReadingScope reading(limits);
    const QByteArray data = readRegularFile(path, limits);
    if (data.size() > limits.maxFileBytes)
        throw fileTooLarge(limits);
    try {
        return extractTextFromData(data, limits);
    } catch (const CVExtractionError &error) {
        // A file named as a résumé type whose content is none of them is damaged, not of a
        // type we do not take: telling the user to upload a PDF when they just did helps no one.
        if (error.kind() == CVExtractionError::Kind::unsupportedFormat
            && supportedFilePatterns().contains(QStringLiteral("*.") + QFileInfo(path).suffix().toLower()))
            throw CVExtractionError::noText();
        throw;
    }
}

namespace {

/// One background reading's result, set once: by the reading, or by the watch when the
/// reading is stuck where no check of its own can run (a file system that stopped answering).
/// Time the watch gives a reading beyond its own limit, to stop by its own checks.
constexpr std::chrono::milliseconds kWatchGrace{2000};

struct BackgroundReading
{
    QPromise<QString> promise;
    std::atomic_flag settled;

    template<typename Fill>
    void settle(Fill fill)
    {
        if (settled.test_and_set())
            return;
        fill();
        promise.finish();
    }
};

QCoro::Task<void> watchReading(std::shared_ptr<BackgroundReading> reading, Sleeper *sleeper,
                               std::chrono::milliseconds limit, CancelToken token)
{
    const std::chrono::milliseconds wait = limit + kWatchGrace;
    try {
        co_await sleeper->sleep(wait, token);
    } catch (const CancellationError &) {
        co_return;
    }
    reading->settle([&] { reading->promise.setException(std::make_exception_ptr(ResumeReaders::tookTooLong(limit))); });
}

} // namespace

QCoro::Task<QString> extractTextInBackground(QString path, ResumeLimits limits)
{
    auto reading = std::make_shared<BackgroundReading>();
    QFuture<QString> future = reading->promise.future();
    reading->promise.start();
    // A thread of its own, never joined: nothing waits for a reading, neither the caller
    // (the watch below) nor the application's exit (abandonReadsAtExit()).
    // Abandoning covers every reading asked for before, begun or not.
    const quint64 asked = ResumeReaders::abandonCount();
    ResumeReaders::g_running.fetch_add(1);
    std::thread([reading, path, limits, asked] {
        try {
            const ResumeReaders::ReadingScope scope(limits, asked);
            QString text = extractText(path, limits);
            reading->settle([&] { reading->promise.addResult(std::move(text)); });
        } catch (...) {
            const std::exception_ptr error = std::current_exception();
            reading->settle([&] { reading->promise.setException(error); });
        }
        ResumeReaders::g_running.fetch_sub(1);
    }).detach();
    CancelToken watchToken;
    // The reading's limit is real time, and so is the watch's.
    watchReading(reading, &Sleeper::system(), limits.timeLimit, watchToken);
    QString text;
    try {
        text = co_await future;
    } catch (...) {
        watchToken.cancel();
        throw;
    }
    watchToken.cancel();
    co_return text;
}

void abandonReads()
{
    ResumeReaders::g_abandoned.fetch_add(1);
}

int readsInProgress()
{
    return ResumeReaders::g_running.load();
}

namespace {

std::atomic<int> g_exitCode{0};

void leaveUnfinishedReads()
{
    // A reading still under way could meet the libraries it uses in the middle of their
    // teardown: end the process here, with what it has written flushed.
    if (ResumeReaders::g_running.load() > 0) {
        std::fflush(nullptr);
        ::_exit(g_exitCode.load());
    }
}

} // namespace

void abandonReadsAtExit(int exitCode)
{
    abandonReads();
    g_exitCode.store(exitCode);
    static const bool registered = std::atexit(leaveUnfinishedReads) == 0;
    Q_UNUSED(registered);
}

QStringList supportedFilePatterns()
{
    return {QStringLiteral("*.pdf"), QStringLiteral("*.docx"), QStringLiteral("*.doc"),  QStringLiteral("*.odt"),
            QStringLiteral("*.rtf"), QStringLiteral("*.txt"),  QStringLiteral("*.text"), QStringLiteral("*.md"),
            QStringLiteral("*.markdown")};
}

QString dropHint()
{
    return localizeText(QStringLiteral("PDF, DOCX, DOC, ODT, RTF, or text · or click to browse"),
                        QStringLiteral("PDF, DOCX, DOC, ODT, RTF или текст · или нажмите, чтобы выбрать файл"));
}

} // namespace CVExtraction
