// SPDX-License-Identifier: MIT
#include "InboxImportViewModel.h"

#include "integrations/InboxService.h"
#include "model/JobPosting.h"
#include "model/ModelContext.h"
#include "Utilities/Localization.h"

namespace {

// A connected provider gets the same line whichever it is; the provider's own description shows
// only while it is not connected. The text therefore depends on connection state, which is why
// refresh() lists SubtitleRole among the changed roles.
QString subtitle(InboxProvider provider, bool connected)
{
    if (connected)
        return QStringLiteral("Import and search candidate emails");
    switch (provider) {
    case InboxProvider::gmail: return QStringLiteral("Google Workspace & personal Gmail");
    case InboxProvider::outlook: return QStringLiteral("Microsoft 365 & Outlook.com mail");
    case InboxProvider::yahoo: return QStringLiteral("Yahoo Mail accounts");
    case InboxProvider::icloud: return QStringLiteral("Apple iCloud email");
    case InboxProvider::imap: return QStringLiteral("Any IMAP-compatible mail server");
    }
    // The switch has no default label, so compilers that check enum switches can point out a
    // provider without a case. This return only serves a value outside the listed ones.
    return {};
}

double brandHue(InboxProvider provider)
{
    switch (provider) {
    case InboxProvider::gmail: return 0.0;
    case InboxProvider::outlook: return 0.58;
    case InboxProvider::yahoo: return 0.78;
    case InboxProvider::icloud: return 0.55;
    case InboxProvider::imap: return 0.45;
    }
    return 0.0;
}

/// Our own neutral glyph for each provider's tile: no maker's artwork.
QString symbol(InboxProvider provider)
{
    switch (provider) {
    case InboxProvider::gmail: return QStringLiteral("envelope.fill");
    case InboxProvider::outlook: return QStringLiteral("tray.full.fill");
    case InboxProvider::yahoo: return QStringLiteral("envelope");
    case InboxProvider::icloud: return QStringLiteral("cloud");
    case InboxProvider::imap: return QStringLiteral("globe");
    }
    return {};
}

} // namespace

InboxProviderRows::InboxProviderRows(QObject *parent)
    : QAbstractListModel(parent)
{
    // These two rows stay at positions 0 and 1 for the model's whole life; setShowMore() adds and
    // removes only what follows them.
    m_rows = {Row{InboxProvider::gmail}, Row{InboxProvider::outlook}};
}

int InboxProviderRows::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is a row, and rows have no children, so the answer there is 0.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant InboxProviderRows::data(const QModelIndex &index, int role) const
{
    // Turns away an invalid index, one from another model, one past the last row and one with a
    // parent, so the at() below stays within m_rows.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case ProviderRole: return InboxProviders::rawValue(row.provider);
    case NameRole:
    case Qt::DisplayRole: return InboxProviders::displayName(row.provider);
    case SubtitleRole: return subtitle(row.provider, row.connected);
    case HueRole: return brandHue(row.provider);
    case SymbolRole: return symbol(row.provider);
    case AvailableRole: return InboxProviders::canConnect(row.provider);
    case ConnectedRole: return row.connected;
    case ConnectingRole: return row.connecting;
    default: return {};
    }
}

QHash<int, QByteArray> InboxProviderRows::roleNames() const
{
    // This replaces the base class's role names instead of extending them, so delegates reach the
    // name as "name"; Qt::DisplayRole is answered in data() but has no entry here.
    return {{ProviderRole, "provider"},   {NameRole, "name"},           {SubtitleRole, "subtitle"},
            {HueRole, "hue"},             {AvailableRole, "available"}, {ConnectedRole, "connected"},
            {ConnectingRole, "connecting"}, {SymbolRole, "symbol"}};
}

// Adds or removes the three extra providers as one block. The unchanged check matters: a second
// append for the same value would duplicate the rows and break the fixed range 2 to 4. New rows
// hold no state read from the service, so the caller follows up with refresh().
void InboxProviderRows::setShowMore(bool on)
{
    if (on == m_showMore)
        return;
    m_showMore = on;
    if (on) {
        // The range is inclusive and must match the change exactly: two rows exist, three are
        // appended, so the new ones are 2, 3 and 4. Views rely on the begin call coming before
        // m_rows changes and the end call after it.
        beginInsertRows({}, 2, 4);
        m_rows.append({Row{InboxProvider::yahoo}, Row{InboxProvider::icloud}, Row{InboxProvider::imap}});
        endInsertRows();
    } else {
        beginRemoveRows({}, 2, 4);
        m_rows.resize(2);
        endRemoveRows();
    }
}

// Copies the connection state from the service into the rows and announces only rows that differ,
// so a service signal that changes nothing here causes no delegate updates. With a null service
// each row reads as neither connected nor connecting.
void InboxProviderRows::refresh(const InboxService *service)
{
    for (int i = 0; i < m_rows.size(); ++i) {
        Row &row = m_rows[i];
        const bool connected = service && service->isConnected(row.provider);
        const bool connecting = service && service->connectingProvider() == row.provider;
        if (connected == row.connected && connecting == row.connecting)
            continue;
        row.connected = connected;
        row.connecting = connecting;
        const QModelIndex at = index(i);
        Q_EMIT dataChanged(at, at, {SubtitleRole, ConnectedRole, ConnectingRole});
    }
}

// Takes the role list once: m_postings and m_postingIDs are filled side by side and not changed
// afterwards in this file, so the same position means the same role in both. From then on the
// service drives the sheet through three signals: state changes update the provider rows, while
// finished sign-ins and imports deliver their errors and results. The context is kept by reference
// and must outlive this object.
InboxImportViewModel::InboxImportViewModel(InboxService &service, ModelContext &context,
                                           const QList<JobPosting *> &postings, WorkspaceScope scope, QObject *parent)
    : QObject(parent)
    , m_service(&service)
    , m_context(context)
    , m_scope(std::move(scope))
{
    for (JobPosting *p : postings) {
        m_postings.append(p);
        m_postingIDs.append(p->persistentModelID());
    }
    connect(&service, &InboxService::stateChanged, this, &InboxImportViewModel::onServiceChanged);
    // An empty error means the sign-in succeeded, and it leaves the banner as it is;
    // connectProvider() has cleared it beforehand.
    connect(&service, &InboxService::connectFinished, this, [this](InboxProvider, const QString &error) {
        if (!error.isEmpty())
            setError(error);
    });
    connect(&service, &InboxService::importFinished, this, [this](const InboxSyncRunResult &result) {
        m_result = result;
        Q_EMIT resultChanged();
        // The banner has room for one message, so only the first failure goes there; the whole
        // result stays in m_result.
        if (!result.failures.isEmpty())
            setError(result.failures.constFirst());
    });
    m_providers.refresh(&service);
}

void InboxImportViewModel::onServiceChanged()
{
    m_providers.refresh(m_service);
    Q_EMIT connectionsChanged();
    Q_EMIT busyChanged();
}

void InboxImportViewModel::setMode(int mode)
{
    // Any value other than Paste falls back to Connect, so m_mode holds no unknown mode.
    mode = mode == Paste ? Paste : Connect;
    if (mode == m_mode)
        return;
    m_mode = mode;
    Q_EMIT modeChanged();
}

void InboxImportViewModel::setShowMoreProviders(bool on)
{
    if (on == m_showMore)
        return;
    m_showMore = on;
    m_providers.setShowMore(on);
    // The rows just added have not been compared with the service yet. Without this an already
    // connected provider would appear unconnected until the next state change.
    m_providers.refresh(m_service);
    Q_EMIT showMoreProvidersChanged();
}

// Entry 0 is "All roles" and the role at position i of m_postings is entry i + 1. A role whose
// object is gone keeps a blank entry, because dropping it would shift every later entry away from
// its identifier in m_postingIDs.
QStringList InboxImportViewModel::roleOptions() const
{
    QStringList options{localizeText(QStringLiteral("All roles"), QStringLiteral("Все роли"))};
    for (const QPointer<JobPosting> &p : m_postings)
        options.append(p ? p->title() : QString());
    return options;
}

// The choice is stored as an identifier and turned into a list index here. With three roles, the
// second one gives position 1 and so index 2; no choice, or an identifier not in the list, gives
// 0.
int InboxImportViewModel::selectedRoleIndex() const
{
    if (!m_selected)
        return 0;
    const qsizetype at = m_postingIDs.indexOf(*m_selected);
    return at < 0 ? 0 : static_cast<int>(at) + 1;
}

void InboxImportViewModel::setSelectedRoleIndex(int index)
{
    std::optional<PersistentIdentifier> chosen;
    // Valid role indexes run from 1 to the number of roles. With three roles, 3 picks the last
    // one, while 0, -1 and 4 all clear the choice.
    if (index >= 1 && index <= m_postingIDs.size())
        chosen = m_postingIDs.at(index - 1);
    if (chosen == m_selected)
        return;
    m_selected = chosen;
    Q_EMIT selectedRoleIndexChanged();
}

JobPosting *InboxImportViewModel::selectedPosting() const
{
    const int index = selectedRoleIndex();
    if (index == 0)
        return nullptr;
    // Found again in the store: a role deleted while the sheet is open takes nothing.
    return static_cast<JobPosting *>(m_context.model(m_postingIDs.at(index - 1)));
}

void InboxImportViewModel::setFromHeader(const QString &text)
{
    if (text == m_from)
        return;
    m_from = text;
    pastedEdited();
}

void InboxImportViewModel::setSubject(const QString &text)
{
    if (text == m_subject)
        return;
    m_subject = text;
    pastedEdited();
}

void InboxImportViewModel::setBodyText(const QString &text)
{
    if (text == m_body)
        return;
    m_body = text;
    pastedEdited();
}

// Shared by the three field setters, which call it only after a real change. The draft is kept but
// marked stale, so importPasted() parses the fields again. previewChanged goes out on the first
// edit after Analyze and not on each further keystroke.
void InboxImportViewModel::pastedEdited()
{
    Q_EMIT pastedChanged();
    if (m_draft && !m_draftStale) {
        m_draftStale = true;
        Q_EMIT previewChanged();
    }
}

// One field with something other than whitespace is enough.
bool InboxImportViewModel::hasPastedContent() const
{
    return !m_from.trimmed().isEmpty() || !m_subject.trimmed().isEmpty() || !m_body.trimmed().isEmpty();
}

// An empty map means there is no draft. Otherwise it shows what the last successful Analyze found,
// even when the fields have been edited since.
QVariantMap InboxImportViewModel::preview() const
{
    if (!m_draft)
        return {};
    const QString notFound = QStringLiteral("Not found");
    return {{QStringLiteral("name"), m_draft->candidateName},
            {QStringLiteral("email"), m_draft->email.value_or(notFound)},
            {QStringLiteral("role"), m_draft->roleHint.value_or(notFound)},
            {QStringLiteral("phone"), m_draft->phone.value_or(notFound)},
            {QStringLiteral("skills"), m_draft->extractedSkills},
            {QStringLiteral("summary"), m_draft->summary}};
}

bool InboxImportViewModel::isSyncing() const
{
    return m_service && m_service->isSyncing();
}

bool InboxImportViewModel::hasConnectedInbox() const
{
    return m_service && m_service->hasConnectedInbox();
}

// An empty result means nothing blocks the import as far as the selection goes. It does not look
// the role up in the store, so a chosen role that has since been deleted still gives an empty
// reason; importPasted() has its own message for that case.
QString InboxImportViewModel::importBlockedReason() const
{
    if (m_postings.isEmpty())
        return localizeText(QStringLiteral("Create a role first: imported candidates join a role."),
                            QStringLiteral("Сначала создайте роль: импортированные кандидаты попадают в роль."));
    if (selectedRoleIndex() == 0)
        return localizeText(QStringLiteral("Pick the role to import candidates into."),
                            QStringLiteral("Выберите роль, в которую импортировать кандидатов."));
    return {};
}

QString InboxImportViewModel::disconnectTitle() const
{
    if (!m_disconnect)
        return {};
    return localizeText(QStringLiteral("Disconnect"), QStringLiteral("Отключить")) + QLatin1Char(' ')
        + InboxProviders::displayName(*m_disconnect) + QLatin1Char('?');
}

// Setting the same text again emits nothing, so a repeated failure is announced anew only if the
// banner was cleared in between. Empty text clears it.
void InboxImportViewModel::setError(const QString &text)
{
    if (text == m_error)
        return;
    m_error = text;
    Q_EMIT errorMessageChanged();
}

void InboxImportViewModel::appear()
{
    // Preselects the first role, but only when none is chosen, so a choice made earlier survives
    // another call.
    if (!m_selected && !m_postingIDs.isEmpty()) {
        m_selected = m_postingIDs.constFirst();
        Q_EMIT selectedRoleIndexChanged();
    }
    if (m_service) {
        auto reload = m_service->reload();
        Q_UNUSED(reload)
    }
}

void InboxImportViewModel::connectProvider(const QString &provider)
{
    const std::optional<InboxProvider> p = InboxProviders::fromRawValue(provider);
    if (!p || !m_service || m_service->connectingProvider())
        return; // another sign-in runs: nothing changes, the banner neither
    // Cleared before the sign-in starts: one that fails at once (no client ID configured, no
    // browser) reports its failure before connectProvider returns.
    setError({});
    m_service->connectProvider(*p);
}

// Only records which provider is meant and lets the view ask; the service is not touched until
// confirmDisconnect().
void InboxImportViewModel::requestDisconnect(const QString &provider)
{
    const std::optional<InboxProvider> p = InboxProviders::fromRawValue(provider);
    if (!p)
        return;
    m_disconnect = p;
    Q_EMIT disconnectAskedChanged();
}

void InboxImportViewModel::cancelDisconnect()
{
    m_disconnect.reset();
    Q_EMIT disconnectAskedChanged();
}

void InboxImportViewModel::confirmDisconnect()
{
    // Copied before the reset, which closes the question, because the provider is still needed for
    // the call below.
    const std::optional<InboxProvider> p = m_disconnect;
    m_disconnect.reset();
    Q_EMIT disconnectAskedChanged();
    if (!p || !m_service)
        return;
    auto removal = m_service->disconnectProvider(*p);
    Q_UNUSED(removal)
    setError({});
}

// Parses the pasted fields into the draft behind preview(), then tries to choose a role from the
// draft's hint. The selection changes only when no existing role is chosen.
void InboxImportViewModel::analyze()
{
    try {
        m_draft = SmartInboxIngestion::parseApplicationEmail(m_from, m_subject, m_body);
        m_draftStale = false;
        setError({});
    } catch (const SmartInboxIngestionError &e) {
        // A throwing parse leaves the assignment above undone, so an earlier draft would still be
        // there and its preview would stand beside the new error.
        m_draft.reset();
        Q_EMIT previewChanged();
        setError(e.errorDescription());
        return;
    }
    Q_EMIT previewChanged();
    if (!m_draft->roleHint || selectedPosting())
        return; // a chosen role is never replaced
    const QString hint = m_draft->roleHint->toLower();
    for (qsizetype i = 0; i < m_postings.size(); ++i) {
        const QPointer<JobPosting> &p = m_postings.at(i);
        // A role deleted while the sheet is open can take no candidate.
        if (!p || p->isDeleted())
            continue;
        const QString title = p->title().toLower();
        // Matching ignores case and works in both directions: the hint "Senior iOS Engineer" finds
        // the role "iOS Engineer", and the hint "iOS" finds it too. The first match in list order
        // wins, and position i becomes index i + 1.
        if (title.contains(hint) || hint.contains(title)) {
            setSelectedRoleIndex(static_cast<int>(i) + 1);
            return;
        }
    }
}

// Returns true only when the application was imported, and asks for the sheet to close only then.
// On a parse or import error the sheet stays open with the message and the pasted text, so the
// user can correct it and try again.
bool InboxImportViewModel::importPasted()
{
    if (!hasPastedContent() || m_importing)
        return false;
    JobPosting *posting = selectedPosting();
    if (!posting) {
        // An empty reason here means a role is chosen but the store no longer returns it, hence
        // the separate message.
        setError(importBlockedReason().isEmpty() ? localizeText(QStringLiteral("The role no longer exists."),
                                                                QStringLiteral("Этой роли больше нет."))
                                                 : importBlockedReason());
        return false;
    }
    // Raised before the signal, so a handler that calls importPasted() again is turned away by the
    // check at the top.
    m_importing = true;
    Q_EMIT busyChanged();
    bool imported = false;
    try {
        // What the fields hold now: an edit after Analyze is what the user means to import.
        const InboxApplicationDraft draft = (m_draft && !m_draftStale)
            ? *m_draft
            : SmartInboxIngestion::parseApplicationEmail(m_from, m_subject, m_body);
        SmartInboxIngestion::importApplication(draft, posting, m_context, m_scope);
        imported = true;
    } catch (const SmartInboxIngestionError &e) {
        setError(e.errorDescription());
    }
    m_importing = false;
    Q_EMIT busyChanged();
    if (imported)
        Q_EMIT dismissRequested();
    return imported;
}

// Only starts the import; the outcome arrives later through importFinished, which the constructor
// connected. Nothing happens while a sync is already running.
void InboxImportViewModel::importLatest()
{
    if (!m_service || m_service->isSyncing())
        return;
    JobPosting *posting = selectedPosting();
    if (!posting) {
        if (!importBlockedReason().isEmpty())
            setError(importBlockedReason());
        return;
    }
    // Clears the previous message first, so that a failure with the same text is announced again.
    setError({});
    m_service->importLatest(posting->persistentModelID(), m_scope);
}
