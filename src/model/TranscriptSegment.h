// SPDX-License-Identifier: MIT
#pragma once

#include "model/PersistentModel.h"
#include "model/TranscriptTranslationStatus.h"

#include <QDateTime>
#include <QString>

#include <optional>

// Declares the stored form of a transcript utterance, with typed accessors over the generic values
// of PersistentModel. Each accessor passes an Attribute enumerator to the base class, and optional
// values go through optionalVariant() on the way in. The spoken text, its original and its display
// form are stored separately, and the two resolved getters choose among them. Callers create
// segments through Fields, while the private tagged constructor serves the materialize hook of the
// entity description.
class Interview;

/// @brief One stored utterance of an interview's transcript. Times are milliseconds from
/// the start of the interview's recording.
class TranscriptSegment : public PersistentModel
{
    Q_OBJECT
public:
    // Same order as the attribute list in describeEntity(); a new attribute needs the same place
    // in both.
    enum Attribute {
        SpeakerId, Text, OriginalText, DisplayText, SourceLanguageCode, DisplayLanguageCode, TranslationStatusRaw,
        StartTime, EndTime, Confidence, IsEdited, EditedAt, ExternalId, IsFinal,
    };
    enum ToOne { InterviewRef };

    // The starting values of a new segment. Language codes and translation state are not among
    // them, because the constructor sets those itself.
    struct Fields
    {
        Interview *interview = nullptr;
        QString speakerId;
        QString text;
        double startTime = 0;
        // Absent means that no end is known, which stays distinct from an end at 0.
        std::optional<double> endTime;
        std::optional<double> confidence;
        bool isEdited = false;
        // A segment counts as final unless the caller says otherwise, so interim text must clear
        // this flag.
        bool isFinal = true;
        std::optional<QString> externalId;
    };

    /// Both texts start as `text`, the translation state as "none".
    explicit TranscriptSegment(const Fields &fields);

    [[nodiscard]] static EntityDescription describeEntity();
    [[nodiscard]] static const EntityDescription &entity();

    [[nodiscard]] Interview *interview() const;
    void setInterview(Interview *interview);

    // The base getter is named in full because this class's own text(), which takes no argument,
    // hides the one that takes an attribute.
    [[nodiscard]] QString speakerId() const { return PersistentModel::text(SpeakerId); }
    void setSpeakerId(const QString &v) { setValue(SpeakerId, v); }
    [[nodiscard]] QString text() const { return PersistentModel::text(Text); }
    // Changes this text alone. originalText and displayText keep their values, so
    // resolvedDisplayText() goes on returning the former display text until that is set too.
    void setText(const QString &v) { setValue(Text, v); }
    [[nodiscard]] QString originalText() const { return PersistentModel::text(OriginalText); }
    void setOriginalText(const QString &v) { setValue(OriginalText, v); }
    [[nodiscard]] QString displayText() const { return PersistentModel::text(DisplayText); }
    void setDisplayText(const QString &v) { setValue(DisplayText, v); }
    [[nodiscard]] std::optional<QString> sourceLanguageCode() const { return optionalText(SourceLanguageCode); }
    void setSourceLanguageCode(const std::optional<QString> &v) { setValue(SourceLanguageCode, optionalVariant(v)); }
    [[nodiscard]] std::optional<QString> displayLanguageCode() const { return optionalText(DisplayLanguageCode); }
    void setDisplayLanguageCode(const std::optional<QString> &v) { setValue(DisplayLanguageCode, optionalVariant(v)); }
    [[nodiscard]] QString translationStatusRaw() const { return PersistentModel::text(TranslationStatusRaw); }
    void setTranslationStatusRaw(const QString &v) { setValue(TranslationStatusRaw, v); }
    /// @return the status, or nullopt when the stored text names none.
    [[nodiscard]] std::optional<TranscriptTranslationStatus> translationStatus() const
    {
        // Unlike TeamMember::role(), an unknown text is reported as nullopt rather than replaced
        // by a default.
        return fromRawValue<TranscriptTranslationStatus>(translationStatusRaw());
    }
    // Writes through the raw setter, so the raw text stays the only stored form of the status.
    void setTranslationStatus(TranscriptTranslationStatus v) { setTranslationStatusRaw(rawValue(v)); }
    [[nodiscard]] double startTime() const { return real(StartTime); }
    void setStartTime(double v) { setValue(StartTime, v); }
    [[nodiscard]] std::optional<double> endTime() const { return optionalReal(EndTime); }
    void setEndTime(const std::optional<double> &v) { setValue(EndTime, optionalVariant(v)); }
    [[nodiscard]] std::optional<double> confidence() const { return optionalReal(Confidence); }
    void setConfidence(const std::optional<double> &v) { setValue(Confidence, optionalVariant(v)); }
    [[nodiscard]] bool isEdited() const { return boolean(IsEdited); }
    // Sets the flag only; the time of the edit is set separately through setEditedAt().
    void setIsEdited(bool v) { setValue(IsEdited, v); }
    [[nodiscard]] std::optional<QDateTime> editedAt() const { return optionalDate(EditedAt); }
    void setEditedAt(const std::optional<QDateTime> &v) { setValue(EditedAt, optionalVariant(v)); }
    [[nodiscard]] std::optional<QString> externalId() const { return optionalText(ExternalId); }
    void setExternalId(const std::optional<QString> &v) { setValue(ExternalId, optionalVariant(v)); }
    [[nodiscard]] bool isFinal() const { return boolean(IsFinal); }
    void setIsFinal(bool v) { setValue(IsFinal, v); }

    /// @return `originalText` when it holds more than white space, else `text`.
    [[nodiscard]] QString resolvedOriginalText() const;
    /// @return `displayText` when it holds more than white space, else resolvedOriginalText().
    [[nodiscard]] QString resolvedDisplayText() const;

private:
    // A private tag: code outside the class cannot name it, which keeps the constructor below
    // apart from the public one that takes Fields.
    struct Materialized
    {
    };
    // Sets no attribute and joins no interview, so the values have to come from whoever
    // materializes the record.
    explicit TranscriptSegment(Materialized);
};
