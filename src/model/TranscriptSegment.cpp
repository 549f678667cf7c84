// SPDX-License-Identifier: MIT
#include "model/TranscriptSegment.h"

#include "model/Interview.h"
#include "model/Schema.h"

// Maps one transcript utterance onto the generic persistent model and decides which of its three
// texts a reader gets. A new segment is filled from Fields and joins its interview as the last
// step; a materialized one is created with no values set here. Reading falls back from the display
// text to the original text and then to the plain text. The attributes follow the order of the
// Attribute enumerators, so both lists must change together.
EntityDescription TranscriptSegment::describeEntity()
{
    using T = AttributeType;
    EntityDescription e;
    e.className = QStringLiteral("TranscriptSegment");
    e.attributes = {
        {QStringLiteral("speakerId"), T::Text},
        {QStringLiteral("text"), T::Text},
        {QStringLiteral("originalText"), T::Text, false, QString()},
        {QStringLiteral("displayText"), T::Text, false, QString()},
        {QStringLiteral("sourceLanguageCode"), T::Text, true},
        {QStringLiteral("displayLanguageCode"), T::Text, true},
        {QStringLiteral("translationStatusRaw"), T::Text, false, QStringLiteral("none")},
        {QStringLiteral("startTime"), T::Double},
        {QStringLiteral("endTime"), T::Double, true},
        {QStringLiteral("confidence"), T::Double, true},
        {QStringLiteral("isEdited"), T::Bool},
        {QStringLiteral("editedAt"), T::Date, true},
        {QStringLiteral("externalId"), T::Text, true},
        {QStringLiteral("isFinal"), T::Bool},
    };
    e.toOnes = {{QStringLiteral("interview"), QStringLiteral("Interview"), QStringLiteral("segments")}};
    e.materialize = [] { return new TranscriptSegment(Materialized{}); };
    // An interview's transcript can be long; it is read when the interview needs it.
    e.loadedAtOpen = false;
    return e;
}

const EntityDescription &TranscriptSegment::entity()
{
    // Looked up once, on the first call; "TranscriptSegment" must be in the schema by then,
    // because the result is dereferenced at once.
    static const EntityDescription &e = *Schema::shared().entity(QStringLiteral("TranscriptSegment"));
    return e;
}

TranscriptSegment::TranscriptSegment(Materialized)
    : PersistentModel(entity(), Origin::Materialized)
{
}

TranscriptSegment::TranscriptSegment(const Fields &f)
    : PersistentModel(entity(), Origin::Designated)
{
    setSpeakerId(f.speakerId);
    setText(f.text);
    setOriginalText(f.text);
    setDisplayText(f.text);
    setSourceLanguageCode(std::nullopt);
    setDisplayLanguageCode(std::nullopt);
    setTranslationStatusRaw(QStringLiteral("none"));
    setStartTime(f.startTime);
    setEndTime(f.endTime);
    setConfidence(f.confidence);
    setIsEdited(f.isEdited);
    setIsFinal(f.isFinal);
    setExternalId(f.externalId);
    // Last: joining the interview inserts the segment into its context, which would then
    // hear of every value set after it.
    setInterview(f.interview);
}

Interview *TranscriptSegment::interview() const
{
    // The downcast relies on describeEntity() naming Interview as the target, and needs the full
    // Interview type, which only this source file includes.
    return static_cast<Interview *>(toOne(InterviewRef));
}

void TranscriptSegment::setInterview(Interview *interview)
{
    setToOne(InterviewRef, interview);
}

QString TranscriptSegment::resolvedOriginalText() const
{
    const QString original = originalText();
    // Trimming serves the test only: " Hi " is returned with its spaces, while a text of blanks
    // gives way to text().
    return original.trimmed().isEmpty() ? text() : original;
}

QString TranscriptSegment::resolvedDisplayText() const
{
    const QString display = displayText();
    // The fallbacks chain: with a display text of "", an original text of " " and a text of
    // "Hello", the result is "Hello".
    return display.trimmed().isEmpty() ? resolvedOriginalText() : display;
}
