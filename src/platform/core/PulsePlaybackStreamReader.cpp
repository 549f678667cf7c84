// SPDX-License-Identifier: MIT
#include "platform/core/PulsePlaybackStreamReader.h"

#include <QDeadlineTimer>

#include <pulse/pulseaudio.h>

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
    const char *value = list ? pa_proplist_gets(list, key) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

void onSinkInput(pa_context *context, const pa_sink_input_info *info, int eol, void *data)
{
    auto *listing = static_cast<Listing *>(data);
    if (eol < 0) {
        listing->failed = true;
        listing->reason = QStringLiteral("the sound server refused the stream list: ")
            + QString::fromUtf8(pa_strerror(pa_context_errno(context)));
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
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        if (pa_operation *op = pa_context_get_sink_input_info_list(context, &onSinkInput, listing))
            pa_operation_unref(op);
        else
            listing->failed = true;
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        listing->failed = true;
        listing->reason = QStringLiteral("no sound server answered: ")
            + QString::fromUtf8(pa_strerror(pa_context_errno(context)));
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
    Listing listing;
    pa_mainloop *loop = pa_mainloop_new();
    pa_context *context = pa_context_new(pa_mainloop_get_api(loop), "VELQ");
    pa_context_set_state_callback(context, &onContextState, &listing);
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        listing.failed = true;
        listing.reason = QStringLiteral("no sound server answered: ") + QString::fromUtf8(pa_strerror(pa_context_errno(context)));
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
        if (pa_mainloop_prepare(loop, static_cast<int>(left * 1000)) < 0 || pa_mainloop_poll(loop) < 0
            || pa_mainloop_dispatch(loop) < 0) {
            listing.failed = true;
            listing.reason = QStringLiteral("the sound server connection failed");
        }
    }
    pa_context_set_state_callback(context, nullptr, nullptr);
    pa_context_disconnect(context);
    pa_context_unref(context);
    pa_mainloop_free(loop);
    if (!listing.done) {
        m_reason = listing.reason.isEmpty() ? QStringLiteral("the sound server gave no stream list") : listing.reason;
        return std::nullopt;
    }
    return listing.streams;
}
