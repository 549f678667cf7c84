// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <pulse/pulseaudio.h>

/// The sound server client library's functions this program calls, each under its own name.
#define VELQ_PULSE_FUNCTIONS(X) \
    X(pa_context_connect) \
    X(pa_context_disconnect) \
    X(pa_context_errno) \
    X(pa_context_get_server_info) \
    X(pa_context_get_sink_info_by_name) \
    X(pa_context_get_sink_input_info_list) \
    X(pa_context_get_source_info_by_name) \
    X(pa_context_get_state) \
    X(pa_context_new_with_proplist) \
    X(pa_context_set_state_callback) \
    X(pa_context_unref) \
    X(pa_frame_size) \
    X(pa_mainloop_dispatch) \
    X(pa_mainloop_free) \
    X(pa_mainloop_get_api) \
    X(pa_mainloop_new) \
    X(pa_mainloop_poll) \
    X(pa_mainloop_prepare) \
    X(pa_operation_unref) \
    X(pa_proplist_free) \
    X(pa_proplist_gets) \
    X(pa_proplist_new) \
    X(pa_proplist_sets) \
    X(pa_sample_spec_valid) \
    X(pa_stream_connect_record) \
    X(pa_stream_disconnect) \
    X(pa_stream_drop) \
    X(pa_stream_get_state) \
    X(pa_stream_new) \
    X(pa_stream_peek) \
    X(pa_stream_readable_size) \
    X(pa_stream_set_read_callback) \
    X(pa_stream_set_state_callback) \
    X(pa_stream_unref) \
    X(pa_strerror) \
    X(pa_threaded_mainloop_free) \
    X(pa_threaded_mainloop_get_api) \
    X(pa_threaded_mainloop_lock) \
    X(pa_threaded_mainloop_new) \
    X(pa_threaded_mainloop_start) \
    X(pa_threaded_mainloop_stop) \
    X(pa_threaded_mainloop_unlock)

/// @brief The sound server's client library (libpulse), opened the first time it is needed.
///
/// Linked into the program, it and the sound codecs it pulls in cost every start their
/// loading; only capture and the stream listing need it. Each call site loads it first and
/// reports a failure as it reports an unreachable server.
namespace PulseLibrary {

struct Functions
{
#define VELQ_PULSE_SLOT(name) decltype(&::name) name = nullptr;
    VELQ_PULSE_FUNCTIONS(VELQ_PULSE_SLOT)
#undef VELQ_PULSE_SLOT
};

/// Opens the library on the first call (from any thread, once per process).
/// @return an empty text once every function is there; else why not, the same every call.
[[nodiscard]] QString load();

/// The functions; only after load() returned an empty text.
[[nodiscard]] const Functions &functions();

/// A new connection to the sound server on @p api, named after this program, with
/// @p mediaRole when given; only after load() returned an empty text.
///
/// Its data goes through the socket rather than memory shared with the server: when the
/// server dies while a connection is being set up, the client library can spin for ever
/// in tearing down the shared ring buffer, holding the main loop's lock (and with it any
/// thread that then locks it). Recorded audio is a few hundred kilobytes a second, which
/// the socket carries easily.
[[nodiscard]] pa_context *newContext(pa_mainloop_api *api, const char *mediaRole = nullptr);

} // namespace PulseLibrary
