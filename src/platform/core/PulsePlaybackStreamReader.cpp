// SPDX-License-Identifier: MIT
#include "platform/core/PulsePlaybackStreamReader.h"

#include "platform/core/PulseLibrary.h"

#include <QDeadlineTimer>

namespace {

struct Listing
{
    QList<PlaybackStream> streams;
    bool done = false;
    bool failed = false;
    QString reason;
};

QString property(const pa_proplist *list, const char *key)
{
    const char *value = list ? PulseLibrary::functions().pa_proplist_gets(list, key) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

void onSinkInput(pa_context *context, const pa_sink_input_info *info, int eol, void *data)
{
    auto *listing = static_cast<Listing *>(data);
    if (eol < 0) {
        listing->failed = true;
        listing->reason = QStringLiteral("the sound server refused the stream list: ")
            + QString::fromUtf8(PulseLibrary::functions().pa_strerror(PulseLibrary::functions().pa_context_errno(context)));
        return;
    }
    if (eol > 0) {
        listing->done = true;
        return;
    }
    if (info)
        listing->streams.append({property(info->proplist, PA_PROP_APPLICATION_NAME),
                                 property(info->proplist, PA_PROP_APPLICATION_PROCESS_BINARY), info->corked != 0});
}

void onContextState(pa_context *context, void *data)
{
    auto *listing = static_cast<Listing *>(data);
    switch (PulseLibrary::functions().pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        if (pa_operation *op = PulseLibrary::functions().pa_context_get_sink_input_info_list(context, &onSinkInput, listing))
            PulseLibrary::functions().pa_operation_unref(op);
        else
            listing->failed = true;
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        listing->failed = true;
        listing->reason = QStringLiteral("no sound server answered: ")
            + QString::fromUtf8(PulseLibrary::functions().pa_strerror(PulseLibrary::functions().pa_context_errno(context)));
        break;
    default:
        break;
    }
}

} // namespace

PulsePlaybackStreamReader::PulsePlaybackStreamReader(std::chrono::milliseconds timeout)
    : m_timeout(timeout)
{
}

std::optional<QList<PlaybackStream>> PulsePlaybackStreamReader::read()
{
    if (const QString missing = PulseLibrary::load(); !missing.isEmpty()) {
        m_reason = missing;
        return std::nullopt;
    }
    Listing listing;
    pa_mainloop *loop = PulseLibrary::functions().pa_mainloop_new();
    pa_context *context = PulseLibrary::newContext(PulseLibrary::functions().pa_mainloop_get_api(loop));
    PulseLibrary::functions().pa_context_set_state_callback(context, &onContextState, &listing);
    if (PulseLibrary::functions().pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        listing.failed = true;
        listing.reason = QStringLiteral("no sound server answered: ") + QString::fromUtf8(PulseLibrary::functions().pa_strerror(PulseLibrary::functions().pa_context_errno(context)));
    }
    // A bounded wait for a server on this machine: a hung server must not hold the caller.
    const QDeadlineTimer deadline(m_timeout);
    while (!listing.done && !listing.failed) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0) {
            listing.failed = true;
            listing.reason = QStringLiteral("the sound server did not answer in time");
            break;
        }
        if (PulseLibrary::functions().pa_mainloop_prepare(loop, static_cast<int>(left * 1000)) < 0 || PulseLibrary::functions().pa_mainloop_poll(loop) < 0
            || PulseLibrary::functions().pa_mainloop_dispatch(loop) < 0) {
            listing.failed = true;
            listing.reason = QStringLiteral("the sound server connection failed");
        }
    }
    PulseLibrary::functions().pa_context_set_state_callback(context, nullptr, nullptr);
    PulseLibrary::functions().pa_context_disconnect(context);
    PulseLibrary::functions().pa_context_unref(context);
    PulseLibrary::functions().pa_mainloop_free(loop);
    if (!listing.done) {
        m_reason = listing.reason.isEmpty() ? QStringLiteral("the sound server gave no stream list") : listing.reason;
        return std::nullopt;
    }
    return listing.streams;
}
