// SPDX-License-Identifier: MIT
#include "resume/CVExtraction.h"

#include "resume/CVExtractionError.h"
#include "resume/ResumeReaders.h"
#include "Utilities/Localization.h"

#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>

namespace ResumeReaders {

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

bool isTextByte(unsigned char c)
{
    return c >= 0x20 || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

} // namespace

ResumeFormat detectFormat(const QByteArray &data)
{
    // Readers accept a PDF header anywhere in the first kilobyte.
    if (data.left(1024).contains("%PDF-"))
        return ResumeFormat::pdf;
    if (data.startsWith("PK\x03\x04"))
        return ResumeFormat::zipArchive;
    if (data.startsWith("{\\rtf"))
        return ResumeFormat::rtf;
    if (data.startsWith(QByteArrayView("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)))
        return ResumeFormat::doc;
    if (data.startsWith("\xFF\xFE") || data.startsWith("\xFE\xFF") || data.startsWith("\xEF\xBB\xBF"))
        return ResumeFormat::plainText;
    for (const char c : data) {
        if (!isTextByte(static_cast<unsigned char>(c)))
            return ResumeFormat::unknown;
    }
    return ResumeFormat::plainText;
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
    QFile file(path);
    if (QFileInfo(path).isDir() || !file.open(QIODevice::ReadOnly))
        throw CVExtractionError::unreadable(
            localizeText(QStringLiteral("the file cannot be opened"), QStringLiteral("файл не удаётся открыть")));
    // Read one byte past the limit: a file that grows while it is read is still caught.
    const QByteArray data = file.read(limits.maxFileBytes + 1);
    if (data.size() > limits.maxFileBytes)
        throw fileTooLarge(limits);
    if (file.error() != QFileDevice::NoError)
        throw CVExtractionError::unreadable(
            localizeText(QStringLiteral("the file cannot be read"), QStringLiteral("файл не удаётся прочитать")));
    return extractTextFromData(data, limits);
}

QCoro::Task<QString> extractTextInBackground(QString path, ResumeLimits limits)
{
    auto promise = std::make_shared<QPromise<QString>>();
    QFuture<QString> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, path, limits] {
        try {
            promise->addResult(extractText(path, limits));
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    QString text = co_await future;
    co_return text;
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
