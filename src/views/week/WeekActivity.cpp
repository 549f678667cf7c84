// SPDX-License-Identifier: MIT
#include "WeekActivity.h"

#include "model/Candidate.h"
#include "model/Interview.h"
#include "model/JobPosting.h"
#include "Utilities/LocalCalendar.h"
#include "Utilities/Localization.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <charconv>
#include <limits>
#include <vector>

namespace {

/// 2001-01-01 00:00 UTC in milliseconds since the Unix epoch.
constexpr qint64 kWeekReferenceMs = 978307200000LL;

// Only ActivityItem::id() uses this text. The subtraction is done in whole milliseconds and
// dividing by 1000.0 keeps the fraction, so an instant 1500 ms before the reference becomes -1.5.
QString weekSecondsText(const QDateTime &date)
{
    const double seconds = double(date.toMSecsSinceEpoch() - kWeekReferenceMs) / 1000.0;
    char buffer[64];
    // Given no precision, to_chars writes the fewest digits that read back as the same double, and
    // the fixed format rules out an exponent. A 64-bit millisecond count leaves at most 16 digits
    // before the point, so 64 bytes are enough. The result has no terminating zero, which is why
    // the length is passed on the next line.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, written.ptr - buffer);
    // Whole seconds come out without a point: "787000000" is completed to "787000000.0", while
    // "-1.5" stays as it is.
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

/// The status event's symbol, accent and phrase; none for a new candidate.
struct WeekStatusEvent
{
    const char *icon;
    const char *accent;
    QString phrase;
};

// The status pass of items() drops candidates that are New, and the code that builds the item then
// dereferences this result unchecked. Any further status that gives nothing here must be dropped
// in that pass too.
std::optional<WeekStatusEvent> weekStatusEvent(PipelineStatus status)
{
    // Each phrase is an entry of the catalogue of its own, put into the sentence afterwards.
    switch (status) {
    case PipelineStatus::Screening:
        return WeekStatusEvent{"arrow.right.circle.fill", "teal", catalogueText(QStringLiteral("moved to screening"))};
    case PipelineStatus::Interviewed:
        return WeekStatusEvent{"clock.badge.exclamationmark", "orange", catalogueText(QStringLiteral("awaiting follow-up"))};
    case PipelineStatus::Offered:
        return WeekStatusEvent{"star.fill", "yellow", catalogueText(QStringLiteral("offer extended"))};
    case PipelineStatus::Rejected:
        return WeekStatusEvent{"xmark.circle.fill", "red", catalogueText(QStringLiteral("not moving forward"))};
    case PipelineStatus::New:
        break;
    }
    return std::nullopt;
}

/// The candidate's own fields, shared by its added and status events.
ActivityItem weekCandidateItem(const Candidate *c)
{
    ActivityItem item;
    item.candidateName = c->name();
    item.candidateRole = c->extractedRole();
    item.candidateStatus = c->status();
    item.matchScore = c->matchScore();
    item.candidateSummary = c->extractedSummary();
    item.candidateID = c->persistentModelID();
    // Without a posting both the title and the identifier stay unset; the "added" sentence then
    // names the pipeline instead.
    if (const JobPosting *posting = c->jobPosting()) {
        item.postingTitle = posting->title();
        item.postingID = posting->persistentModelID();
    }
    return item;
}

// Builds the whole item, sentence and date included, whereas weekCandidateItem leaves those to its
// caller. The interview's own fields come first and the linked candidate fills in what it can;
// either link may be null.
ActivityItem weekInterviewItem(const Interview *i)
{
    ActivityItem item;
    item.icon = QStringLiteral("checkmark.circle.fill");
    item.accent = QStringLiteral("green");
    item.description = catalogueText(QStringLiteral("%1 \u2014 ready for review"))
                           .arg(i->candidateName().value_or(catalogueText(QStringLiteral("Candidate"))));
    item.date = i->updatedAt();
    item.candidateName = i->candidateName();
    const Candidate *linked = i->candidate();
    std::optional<QString> role = linked ? linked->extractedRole() : std::nullopt;
    // The role read from the linked candidate wins; the interview's title stands in when there is
    // no candidate or its role is unset. The test is for a set value, so a role that is set but
    // blank still wins.
    item.candidateRole = role ? role : i->title();
    const JobPosting *posting = i->jobPosting();
    // The interview's own posting takes precedence; the candidate's posting is consulted only when
    // the interview has none.
    if (!posting && linked)
        posting = linked->jobPosting();
    if (posting) {
        item.postingTitle = posting->title();
        item.postingID = posting->persistentModelID();
    }
    if (linked) {
        item.candidateStatus = linked->status();
        item.matchScore = linked->matchScore();
        item.candidateSummary = linked->extractedSummary();
        item.candidateID = linked->persistentModelID();
    }
    return item;
}

} // namespace

QString ActivityItem::id() const { return description + QLatin1Char('-') + weekSecondsText(date); }

namespace WeekActivity {

QList<ActivityItem> items(const QList<Candidate *> &candidates, const QList<Interview *> &interviews,
                          const QList<JobPosting *> &postings, const QDateTime &now, const QTimeZone &zone)
{
    // The same clock time seven calendar days back; every date must lie strictly after it.
    // Without a clock reading there is no limit.
    const QDateTime cutoff = now.isValid() ? now.toTimeZone(zone).addDays(-kDays) : QDateTime();
    // With no cutoff the limit is the smallest qint64, so the comparison below lets practically
    // any valid date through.
    const qint64 cutoffMs = cutoff.isValid() ? cutoff.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
    // Both sides are compared as instants, so the time zone a date carries makes no difference. An
    // event exactly at the cutoff is left out, and there is no upper bound: a date after now still
    // counts.
    const auto recent = [&](const QDateTime &date) { return date.isValid() && date.toMSecsSinceEpoch() > cutoffMs; };

    // Each event first as its date and its place in the four passes; only the latest kLimit
    // are then made into items, so that a workspace of many recent candidates reads each
    // candidate's dates once and writes ten sentences.
    enum class Kind { Added, Status, Interview, Role };
    struct Event
    {
        qint64 ms;
        int order;
        Kind kind;
        const void *record;
    };
    std::vector<Event> events;
    // One counter runs through all four passes, so no two events share a number and the comparison
    // below never ends in a tie.
    int order = 0;
    for (const Candidate *c : candidates) {
        if (!c)
            continue;
        const QDateTime added = c->addedAt();
        if (recent(added))
            events.push_back({added.toMSecsSinceEpoch(), order++, Kind::Added, c});
    }
    // A second pass over the same candidates, so one candidate can yield both an added and a
    // status event. Keeping the passes apart puts added events before status events when their
    // dates are equal.
    for (const Candidate *c : candidates) {
        if (!c)
            continue;
        const QDateTime updated = c->updatedAt();
        if (!recent(updated))
            continue;
        const std::optional<PipelineStatus> status = c->status();
        // An update up to and including 1000 ms after the adding counts as part of it: a gap of
        // 1000 gives no event, 1001 gives one. msecsTo returns 0 when either date is invalid, so a
        // candidate without a valid added date gives no status event either.
        if (!status || *status == PipelineStatus::New || c->addedAt().msecsTo(updated) <= 1000)
            continue;
        events.push_back({updated.toMSecsSinceEpoch(), order++, Kind::Status, c});
    }
    for (const Interview *i : interviews) {
        // Interviews in any state but Completed are skipped, and the time of the last update
        // serves as the event's date.
        if (!i || i->status() != InterviewStatus::Completed)
            continue;
        const QDateTime updated = i->updatedAt();
        if (recent(updated))
            events.push_back({updated.toMSecsSinceEpoch(), order++, Kind::Interview, i});
    }
    for (const JobPosting *p : postings) {
        if (!p)
            continue;
        const QDateTime created = p->createdAt();
        if (recent(created))
            events.push_back({created.toMSecsSinceEpoch(), order++, Kind::Role, p});
    }
    // Latest first; equal dates in the order the passes gave them.
    const auto later = [](const Event &a, const Event &b) { return a.ms != b.ms ? a.ms > b.ms : a.order < b.order; };
    // The end of the part that is kept: with 25 events it is begin + 10, with 4 it is the end of
    // the vector. The cap keeps the iterator in range when there are fewer events than the limit.
    const auto kept = events.begin() + std::min<std::ptrdiff_t>(kLimit, std::ptrdiff_t(events.size()));
    // Only the range up to kept is sorted; the rest is left in no particular order and is not read
    // again. partial_sort is not stable, so equal dates keep their order only because the
    // comparison falls back on the order number.
    std::partial_sort(events.begin(), kept, events.end(), later);

    QList<ActivityItem> out;
    out.reserve(kept - events.begin());
    for (auto e = events.begin(); e != kept; ++e) {
        switch (e->kind) {
        case Kind::Added: {
            const auto *c = static_cast<const Candidate *>(e->record);
            ActivityItem item = weekCandidateItem(c);
            item.icon = QStringLiteral("person.badge.plus");
            item.accent = QStringLiteral("teal");
            const QString posting = item.postingTitle.value_or(catalogueText(QStringLiteral("pipeline")));
            // Passing both texts to one arg() call replaces the two places at once. With chained
            // calls, a candidate name containing "%2" would itself be filled in by the second
            // call.
            item.description = catalogueText(QStringLiteral("%1 added to %2")).arg(c->name(), posting);
            item.date = c->addedAt();
            out.append(item);
            break;
        }
        case Kind::Status: {
            const auto *c = static_cast<const Candidate *>(e->record);
            // Neither dereference is checked. The status pass admitted only candidates with a
            // status other than New, and the function does not alter the records in between.
            const std::optional<WeekStatusEvent> kind = weekStatusEvent(*c->status());
            ActivityItem item = weekCandidateItem(c);
            item.icon = QString::fromLatin1(kind->icon);
            item.accent = QString::fromLatin1(kind->accent);
            item.description = catalogueText(QStringLiteral("%1 \u2014 %2")).arg(c->name(), kind->phrase);
            item.date = c->updatedAt();
            out.append(item);
            break;
        }
        case Kind::Interview: out.append(weekInterviewItem(static_cast<const Interview *>(e->record))); break;
        case Kind::Role: {
            const auto *p = static_cast<const JobPosting *>(e->record);
            // A new role concerns no candidate, so the candidate fields stay unset and the feed
            // shows blank texts and no candidate link for it.
            ActivityItem item;
            item.icon = QStringLiteral("briefcase.fill");
            item.accent = QStringLiteral("purple");
            item.description = catalogueText(QStringLiteral("%1 \u2014 new role added")).arg(p->title());
            item.date = p->createdAt();
            out.append(item);
            break;
        }
        }
    }
    return out;
}

QList<ActivityGroup> groups(const QList<ActivityItem> &items, const QDateTime &now, const QTimeZone &zone)
{
    const QDate today = LocalCalendar::localDate(now, zone);
    // Yesterday is the date the clocks showed just before today began: two calendar dates
    // back when the clocks skipped the one between.
    const std::optional<QDateTime> todayStart = LocalCalendar::dayStart(today, zone);
    // The last millisecond before today's start is converted back to a date. Plain date arithmetic
    // is the fallback when the zone yields no start of day.
    const QDate yesterday =
        todayStart ? LocalCalendar::localDate(todayStart->addMSecs(-1), zone) : today.addDays(-1);
    QList<ActivityItem> todays;
    QList<ActivityItem> yesterdays;
    QList<ActivityItem> earlier;
    // Items are appended in the order they arrive, so each group stays latest first if the input
    // was.
    for (const ActivityItem &item : items) {
        const QDate day = LocalCalendar::localDate(item.date, zone);
        if (day == today)
            todays.append(item);
        else if (day == yesterday)
            yesterdays.append(item);
        else
            earlier.append(item);
    }
    // Repeats are merged per group, after the split by day: the same sentence today and yesterday
    // stays as two items, each with its own count.
    QList<ActivityGroup> out;
    if (!todays.isEmpty())
        out.append({QStringLiteral("today"), catalogueText(QStringLiteral("Today")), collapseRepeats(todays)});
    if (!yesterdays.isEmpty())
        out.append({QStringLiteral("yesterday"), catalogueText(QStringLiteral("Yesterday")), collapseRepeats(yesterdays)});
    if (!earlier.isEmpty())
        out.append({QStringLiteral("earlier"), catalogueText(QStringLiteral("Earlier This Week")), collapseRepeats(earlier)});
    return out;
}

QList<ActivityItem> collapseRepeats(const QList<ActivityItem> &items)
{
    struct Entry
    {
        ActivityItem kept;
        int count = 0;
    };
    // The hash finds a repeat by its exact sentence, but its iteration order is unspecified; the
    // separate list records first appearances and drives the output.
    QHash<QString, Entry> byDescription;
    QStringList order;
    for (const ActivityItem &item : items) {
        auto it = byDescription.find(item.description);
        if (it == byDescription.end()) {
            byDescription.insert(item.description, Entry{item, 1});
            order.append(item.description);
            continue;
        }
        ++it->count;
        // A later repeat replaces the whole item, not just its date, yet the sentence keeps its
        // first place in the list. The strict comparison leaves the earlier-listed item in place
        // on equal dates.
        if (item.date > it->kept.date)
            it->kept = item;
    }
    QList<ActivityItem> out;
    out.reserve(order.size());
    for (const QString &description : order) {
        const Entry &entry = byDescription.value(description);
        ActivityItem item = entry.kept;
        // Three equal sentences become one ending in "× 3". The count is added only now, as the
        // plain sentence was the lookup key, and it becomes part of the item's id().
        if (entry.count > 1)
            item.description += QStringLiteral(" \u00d7 ") + QString::number(entry.count);
        out.append(item);
    }
    return out;
}

} // namespace WeekActivity
