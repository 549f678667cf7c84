// SPDX-License-Identifier: MIT
#pragma once

#include "FakeHttpServer.h"

#include <QStringList>

class FakeTranscription;

/// @brief The model and the transcription service of one scripted interview, for runs of the
/// real app against the standalone fakes.
///
/// The transcription service answers each upload that carries speech with the next line of
/// a script (and a quiet upload with no text), so that speech played into the microphone
/// comes back as the script's words in order. The chat endpoint answers every request the
/// app makes during an interview with a reply of the shape that request asks for, chosen by
/// its instructions, in Russian when the instructions ask for Russian: translations (the
/// text unchanged), résumé summaries, claim checks that find a contradiction, follow-up
/// questions, the analyses after the interview, debrief answers and a streamed report.
namespace ScriptedInterview {

/// Answers uploads with @p lines in turn (each line once); quiet uploads and uploads after
/// the last line get an empty text.
void scriptTranscription(FakeTranscription &transcription, const QStringList &lines);

/// The reply to one chat-completions request.
[[nodiscard]] FakeReply chatReply(const RecordedRequest &request);

/// True when the 16-bit little-endian samples of @p pcm hold more than silence.
[[nodiscard]] bool holdsSpeech(const QByteArray &pcm);

} // namespace ScriptedInterview
