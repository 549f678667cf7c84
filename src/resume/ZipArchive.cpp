// SPDX-License-Identifier: MIT
#include "resume/ZipArchive.h"

#include "resume/CVExtractionError.h"
#include "resume/ResumeReaders.h"
#include "resume/ZipLibrary.h"
#include "Utilities/Localization.h"

namespace ResumeReaders {

namespace ziparchive {

QString damaged()
{
    return localizeText(QStringLiteral("the document archive is damaged"), QStringLiteral("архив документа повреждён"));
}

// Returns the error instead of throwing it, so that read() can close the entry first.
CVExtractionError packedTooTightly(const ResumeLimits &limits)
{
    return CVExtractionError::tooLarge(
        localizeText(QStringLiteral("a part of the document unpacks to more than %1 times its packed size"),
                     QStringLiteral("часть документа распаковывается в объём, больший упакованного более чем в %1 раз"))
            .arg(limits.maxCompressionRatio));
}

CVExtractionError inflatesTooMuch(const ResumeLimits &limits)
{
    // Whole megabytes, rounded down: 67108864 bytes are shown as 64.
    return CVExtractionError::tooLarge(
        localizeText(QStringLiteral("the document unpacks to more than %1 MB"),
                     QStringLiteral("документ распаковывается более чем в %1 МБ"))
            .arg(limits.maxUncompressedBytes / (1024 * 1024)));
}

} // namespace ziparchive

// The archive reads straight from m_data, whose ownership stays here (the 0 passed with the
// buffer), so m_data must stay unchanged as long as m_zip is open.
ZipArchive::ZipArchive(QByteArray data, const ResumeLimits &limits)
    : m_data(std::move(data))
    , m_limits(limits)
{
    // Must come first: the calls below go through the functions this loads.
    if (const QString missing = ZipLibrary::load(); !missing.isEmpty())
        throw CVExtractionError::unreadable(
            localizeText(QStringLiteral("office documents cannot be read here: %1"),
                         QStringLiteral("офисные документы здесь прочитать нельзя: %1"))
                .arg(missing));
    zip_error_t error;
    ZipLibrary::functions().zip_error_init(&error);
    zip_source_t *source = ZipLibrary::functions().zip_source_buffer_create(m_data.constData(), static_cast<zip_uint64_t>(m_data.size()), 0, &error);
    if (source)
        m_zip = ZipLibrary::functions().zip_open_from_source(source, ZIP_RDONLY, &error);
    ZipLibrary::functions().zip_error_fini(&error);
    if (!m_zip) {
        // An opened archive owns its source; after a failed open it is still ours to free.
        if (source)
            ZipLibrary::functions().zip_source_free(source);
        throw CVExtractionError::unreadable(ziparchive::damaged());
    }

    // The destructor does not run for a constructor that throws, so the archive has to be released
    // here.
    try {
        indexEntries();
    } catch (...) {
        ZipLibrary::functions().zip_discard(m_zip);
        throw;
    }
}

// Maps entry names to positions for read() and refuses an archive by its declared sizes before
// anything is unpacked.
void ZipArchive::indexEntries()
{
    const zip_int64_t entries = ZipLibrary::functions().zip_get_num_entries(m_zip, 0);
    if (entries < 0)
        throw CVExtractionError::unreadable(ziparchive::damaged());
    if (entries > m_limits.maxArchiveEntries)
        throw CVExtractionError::tooLarge(localizeText(QStringLiteral("the document archive has more than %1 parts"),
                                                       QStringLiteral("в архиве документа больше %1 частей"))
                                              .arg(m_limits.maxArchiveEntries));
    quint64 declared = 0;
    for (zip_int64_t i = 0; i < entries; ++i) {
        zip_stat_t stat;
        ZipLibrary::functions().zip_stat_init(&stat);
        // An entry without a readable record or name is left out; read() then reports it as
        // absent.
        if (ZipLibrary::functions().zip_stat_index(m_zip, static_cast<zip_uint64_t>(i), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME))
            continue;
        if (stat.valid & ZIP_STAT_SIZE) {
            // Each size is tested alone as well as in the sum, because the sum can wrap: 10 plus a
            // declared 2^64 - 5 gives 5, yet that size alone is past the limit.
            declared += stat.size;
            if (stat.size > static_cast<quint64>(m_limits.maxUncompressedBytes)
                || declared > static_cast<quint64>(m_limits.maxUncompressedBytes))
                throw ziparchive::inflatesTooMuch(m_limits);
        }
        const QString name = QString::fromUtf8(stat.name);
        // Of entries with the same name, the first one counts.
        if (!m_index.contains(name))
            m_index.insert(name, static_cast<quint64>(i));
    }
}

ZipArchive::~ZipArchive()
{
    // Discarding closes the archive without writing; m_data is still alive while this body runs.
    if (m_zip)
        ZipLibrary::functions().zip_discard(m_zip);
}

// An absent name gives nullopt, while an entry that is there but cannot be read throws. The name
// must match exactly, in the form resolve() returns.
std::optional<QByteArray> ZipArchive::read(const QString &name)
{
    const auto found = m_index.constFind(name);
    if (found == m_index.constEnd())
        return std::nullopt;
    zip_stat_t stat;
    ZipLibrary::functions().zip_stat_init(&stat);
    if (ZipLibrary::functions().zip_stat_index(m_zip, *found, 0, &stat) != 0)
        throw CVExtractionError::unreadable(ziparchive::damaged());
    // Checked before opening, so that the user reads about encryption and not about damage.
    if ((stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE)
        throw CVExtractionError::unreadable(
            localizeText(QStringLiteral("the document is encrypted"), QStringLiteral("документ зашифрован")));
    // An unknown packed size becomes 0, which the ratio below treats as 1 byte to avoid dividing
    // by zero.
    const qint64 compressed = (stat.valid & ZIP_STAT_COMP_SIZE) ? static_cast<qint64>(stat.comp_size) : 0;

    zip_file_t *file = ZipLibrary::functions().zip_fopen_index(m_zip, *found, 0);
    if (!file)
        throw CVExtractionError::unreadable(ziparchive::damaged());
    QByteArray bytes;
    char buffer[64 * 1024];
    for (;;) {
        const zip_int64_t n = ZipLibrary::functions().zip_fread(file, buffer, sizeof buffer);
        if (n < 0) {
            ZipLibrary::functions().zip_fclose(file);
            throw CVExtractionError::unreadable(ziparchive::damaged());
        }
        if (n == 0)
            break;
        bytes.append(buffer, static_cast<qsizetype>(n));
        // Counts the bytes really unpacked, over all calls on this archive, so reading an entry
        // twice counts twice.
        m_bytesRead += n;
        // Small entries may pack very tightly, so the ratio matters only past 1 MB. With a limit
        // of 200, 10000 packed bytes may grow to 2000000; at 2010000 the quotient is 201 and the
        // entry is refused.
        const bool pastRatio = bytes.size() > 1024 * 1024 && bytes.size() / std::max<qint64>(compressed, 1) > m_limits.maxCompressionRatio;
        // Tested after each block, so at most one buffer of 64 KB is held beyond a bound.
        if (m_bytesRead > m_limits.maxUncompressedBytes || pastRatio) {
            ZipLibrary::functions().zip_fclose(file);
            throw m_bytesRead > m_limits.maxUncompressedBytes ? ziparchive::inflatesTooMuch(m_limits)
                                                              : ziparchive::packedTooTightly(m_limits);
        }
        // The check may throw, and the open entry would then leak without this catch.
        try {
            checkStillWanted();
        } catch (...) {
            ZipLibrary::functions().zip_fclose(file);
            throw;
        }
    }
    ZipLibrary::functions().zip_fclose(file);
    return bytes;
}

// Turns a reference found inside the document into an entry name without a leading slash: from
// folder "word", "../media/a.png" gives "media/a.png".
std::optional<QString> ZipArchive::resolve(const QString &baseFolder, const QString &target)
{
    // A colon marks a URL or a drive letter, neither of which names an entry.
    if (target.isEmpty() || target.contains(QLatin1Char(':')) || target.contains(QLatin1Char('\\')))
        return std::nullopt;
    QStringList parts;
    // A leading slash counts from the archive's root, so the base folder is left out.
    if (!target.startsWith(QLatin1Char('/')))
        parts = baseFolder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : target.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            // A step above the root is refused, not ignored, so the result cannot point outside
            // the archive.
            if (parts.isEmpty())
                return std::nullopt;
            parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    // Targets such as "/" or "word/.." from the root leave no name at all.
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QLatin1Char('/'));
}

} // namespace ResumeReaders
