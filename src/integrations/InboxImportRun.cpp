// SPDX-License-Identifier: MIT
#include "integrations/InboxImportRun.h"

#include "ai/SmartInboxIngestion.h"
#include "integrations/InboxApplicantIndex.h"
#include "model/Candidate.h"
#include "model/JobPosting.h"
#include "model/ModelContext.h"
#include "Utilities/BackgroundWork.h"
#include "Utilities/Graphemes.h"
#include "Utilities/Localization.h"
#include "Utilities/Logging.h"

#include <QCoroFuture>

#include <functional>

QString InboxSyncRunResult::summary() const
{
    if (scannedCount == 0)
        return QStringLiteral("No recent messages found.");
    QStringList pieces{QStringLiteral("Scanned %1").arg(scannedCount), QStringLiteral("imported %1").arg(importedCount),
                       QStringLiteral("updated %1").arg(refreshedCount)};
    if (failedCount >= 1)
        pieces.append(QStringLiteral("failed %1").arg(failedCount));
    return pieces.join(QStringLiteral(" \u00B7 "));
}

namespace {

/// The most characters of a subject a failure line shows.
constexpr qsizetype kSubjectCharacters = 200;

/// A failure line: the message's subject ("(no subject)" when blank), ": ", then why.
QString failureLine(const QString &subjectLine, const QString &why)
{
    const QString subject = Graphemes::truncated(subjectLine.trimmed(), kSubjectCharacters, QString(QChar(0x2026)));
    return (subject.isEmpty() ? localizeText(QStringLiteral("(no subject)"), QStringLiteral("(без темы)")) : subject)
        + QStringLiteral(": ") + why;
}

QString roleDeleted()
{
    return localizeText(QStringLiteral("The role was deleted before the import."),
                        QStringLiteral("Роль удалили до импорта."));
}

} // namespace

namespace InboxImportRun {

QCoro::Task<InboxSyncRunResult> run(InboxMessageSource &source, int limit, std::optional<PersistentIdentifier> postingID,
                                    ModelContext &context, WorkspaceScope scope)
{
    InboxSyncRunResult result;
    result.provider = source.provider();
    try {
        co_await source.listRecentMessages(std::max(limit, 1));
    } catch (const InboxSyncError &e) {
        result.failedCount = 1;
        result.failures.append(e.errorDescription());
        co_return result;
    } catch (const std::exception &e) {
        result.failedCount = 1;
        result.failures.append(QString::fromUtf8(e.what()));
        co_return result;
    }

    // One message at a time, each fetched, read and imported before the next is asked for:
    // the run holds one message's text, whatever the mailbox holds.
    InboxApplicantIndex applicants(context);
    for (;;) {
        std::optional<InboxProviderMessage> message = co_await source.nextMessage();
        if (!message)
            break;
        ++result.scannedCount;
        const QString subject = message->subject;
        // The patterns read a long body on the thread pool, not on the main thread.
        std::function<InboxApplicationDraft()> read = [m = std::move(*message)] {
            return SmartInboxIngestion::parseApplicationEmail(m.fromHeader, m.subject, m.body);
        };
        message.reset();
        std::optional<InboxApplicationDraft> draft;
        try {
            QFuture<InboxApplicationDraft> reading = Background::run<InboxApplicationDraft>(std::move(read));
            draft = co_await reading;
        } catch (const SmartInboxIngestionError &e) {
            ++result.failedCount;
            result.failures.append(failureLine(subject, e.errorDescription()));
            continue;
        }

        // The role is found again after each wait: it may have been deleted meanwhile, and
        // then nothing is imported into it.
        JobPosting *posting = nullptr;
        if (postingID) {
            posting = static_cast<JobPosting *>(context.model(*postingID));
            if (!posting || !scope.contains(*posting)) {
                ++result.failedCount;
                result.failures.append(failureLine(subject, roleDeleted()));
                continue;
            }
        }
        try {
            const auto outcome = SmartInboxIngestion::importApplication(
                *draft, posting, context, scope,
                [&](const QString &email) { return applicants.find(email, posting, scope); });
            applicants.note(*outcome.candidate);
            if (outcome.kind == SmartInboxIngestion::ImportKind::Refreshed)
                ++result.refreshedCount;
            else
                ++result.importedCount;
        } catch (const SmartInboxIngestionError &e) {
            ++result.failedCount;
            result.failures.append(failureLine(subject, e.errorDescription()));
        }
    }
    qCInfo(lcApp).noquote() << "Inbox import:" << InboxProviders::rawValue(result.provider) << result.scannedCount
                            << "scanned," << result.importedCount << "imported," << result.refreshedCount << "updated,"
                            << result.failedCount << "failed";
    co_return result;
}

} // namespace InboxImportRun
