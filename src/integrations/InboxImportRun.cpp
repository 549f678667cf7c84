// SPDX-License-Identifier: MIT
#include "integrations/InboxImportRun.h"

#include "ai/SmartInboxIngestion.h"
#include "model/JobPosting.h"
#include "model/ModelContext.h"
#include "Utilities/Logging.h"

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

/// A failure line: the message's subject ("(no subject)" when blank), ": ", then why.
QString failureLine(const InboxProviderMessage &message, const QString &why)
{
    const QString subject = message.subject.trimmed();
    return (subject.isEmpty() ? QStringLiteral("(no subject)") : subject) + QStringLiteral(": ") + why;
}

} // namespace

namespace InboxImportRun {

QCoro::Task<InboxSyncRunResult> run(InboxMessageSource &source, int limit, std::optional<PersistentIdentifier> postingID,
                                    ModelContext &context, WorkspaceScope scope)
{
    InboxSyncRunResult result;
    result.provider = source.provider();
    QList<InboxProviderMessage> messages;
    try {
        messages = co_await source.fetchRecentMessages(std::max(limit, 1));
    } catch (const InboxSyncError &e) {
        result.failedCount = 1;
        result.failures.append(e.errorDescription());
        co_return result;
    } catch (const std::exception &e) {
        result.failedCount = 1;
        result.failures.append(QString::fromUtf8(e.what()));
        co_return result;
    }

    // The role is found again after the wait: it may have been deleted meanwhile, and then
    // nothing is imported into it.
    JobPosting *posting = nullptr;
    if (postingID) {
        posting = static_cast<JobPosting *>(context.model(*postingID));
        if (!posting || !scope.contains(*posting)) {
            result.scannedCount = static_cast<int>(messages.size());
            result.failedCount = result.scannedCount;
            for (const InboxProviderMessage &m : std::as_const(messages))
                result.failures.append(failureLine(m, QStringLiteral("The role was deleted before the import.")));
            co_return result;
        }
    }

    result.scannedCount = static_cast<int>(messages.size());
    for (const InboxProviderMessage &m : std::as_const(messages)) {
        try {
            const InboxApplicationDraft draft = SmartInboxIngestion::parseApplicationEmail(m.fromHeader, m.subject, m.body);
            const auto outcome = SmartInboxIngestion::importApplication(draft, posting, context, scope);
            if (outcome.kind == SmartInboxIngestion::ImportKind::Refreshed)
                ++result.refreshedCount;
            else
                ++result.importedCount;
        } catch (const SmartInboxIngestionError &e) {
            ++result.failedCount;
            result.failures.append(failureLine(m, e.errorDescription()));
        }
    }
    qCInfo(lcApp).noquote() << "Inbox import:" << InboxProviders::rawValue(result.provider) << result.scannedCount
                            << "scanned," << result.importedCount << "imported," << result.refreshedCount << "updated,"
                            << result.failedCount << "failed";
    co_return result;
}

} // namespace InboxImportRun
