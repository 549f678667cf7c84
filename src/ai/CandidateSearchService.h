// SPDX-License-Identifier: MIT
#pragma once

#include "model/PersistentIdentifier.h"
#include "Utilities/CancelToken.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <stdexcept>

class AITranslationService;
class Candidate;
class CandidateProfileIndex;
class ModelContext;
class Sleeper;

/// @brief One candidate found by a search: who, how relevant (30 to 100), why, and which
/// parts of the profile supported it.
struct CandidateSearchResult
{
    PersistentIdentifier id;
    QString candidateName;
    qint64 relevanceScore = 0;
    QString matchReason;
    QStringList matchedSources;

    friend bool operator==(const CandidateSearchResult &, const CandidateSearchResult &) = default;
};

/// @brief A failure of candidate search. Its description is what the list shows, in the
/// interface language of the moment.
class CandidateSearchError : public std::runtime_error
{
public:
    enum class Kind {
        apiError,            ///< carries its own text
        noApiKey,            ///< no model service can be reached
        parseError,          ///< the reply cannot be read as text
        noSearchableContent, ///< no candidate has anything besides a name
    };

    static CandidateSearchError apiError(const QString &message) { return CandidateSearchError(Kind::apiError, message); }
    static CandidateSearchError noApiKey() { return CandidateSearchError(Kind::noApiKey); }
    static CandidateSearchError parseError() { return CandidateSearchError(Kind::parseError); }
    static CandidateSearchError noSearchableContent() { return CandidateSearchError(Kind::noSearchableContent); }

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] QString errorDescription() const;

private:
    explicit CandidateSearchError(Kind kind, QString message = {});
    Kind m_kind;
    QString m_message;
};

/// @brief Finds candidates for a question asked in plain language ("a senior iOS engineer who
/// has led a team").
///
/// Every candidate becomes a plain-text profile document. With a model key the model ranks
/// all documents in one request; with no key at all the words of the question rank them
/// locally (from the profiles a CandidateProfileIndex keeps, when one is given). Reasons then
/// follow the translation target language. Nothing is written. Lives on the main thread with
/// the store's context, which it reads while it builds the documents and again, by id, once
/// the model has answered.
class CandidateSearchService
{
public:
    static constexpr double kTemperature = 0.2;
    static constexpr double kTimeoutSeconds = 30;
    /// What all documents of one request may hold together, up to kSharedBudgetCandidates.
    static constexpr qsizetype kRequestCharacters = 30000;
    static constexpr qsizetype kSharedBudgetCandidates = 150;
    /// Each document's share beyond kSharedBudgetCandidates.
    static constexpr qsizetype kFlatDocumentCharacters = 200;
    /// Résumé and interview text enter a document cut to this many characters each.
    static constexpr qsizetype kSectionCharacters = 3000;
    static constexpr qint64 kMinimumScore = 30;

    /// One candidate that has something to search besides its name.
    struct Entry
    {
        PersistentIdentifier id;
        QString name;
        QString document;
    };

    /// One searchable candidate as the keyword ranking reads it: its document in lower case,
    /// in UTF-8 (half the memory of the text for the profiles a search keeps).
    struct KeywordEntry
    {
        PersistentIdentifier id;
        QString name;
        QByteArray lowerDocument;
        /// The document as written, when it is kept: its section tags then name the sources
        /// as written. Without it the tags are read in lower case, which names the sections
        /// of profileDocument() the same.
        QString document;
    };

    /// One element of the model's answer, as the model wrote it.
    struct RawResult
    {
        qint64 index = 0;
        qint64 relevanceScore = 0;
        QString reason;
        QStringList sources;
    };

    /// @param context where found candidates are looked up again after the model answers.
    /// @param translator brings reasons into the target language; must outlive the service.
    /// @param sleeper bounds the model requests; the process sleeper when null.
    /// @param profiles the keyword ranking's kept profiles (of @p context's candidates); each
    /// search makes every profile anew without it. Must outlive the service.
    CandidateSearchService(ModelContext &context, const AITranslationService &translator, Sleeper *sleeper = nullptr,
                           CandidateProfileIndex *profiles = nullptr);

    /// @brief The candidates of @p candidates that answer @p query, most relevant first.
    /// @throws CandidateSearchError, AIModelError, NetworkError, Json::JsonError (the reply is
    /// not the array of results) or CancellationError. No error leaves part of a result.
    QCoro::Task<QList<CandidateSearchResult>> search(QString query, QList<Candidate *> candidates,
                                                      CancelToken token = {}) const;

    /// The searchable text of one candidate: tagged lines ("[Name] …", "[Skills] …", …).
    [[nodiscard]] static QString profileDocument(const Candidate &candidate);
    /// The candidates with something besides a name, in their order, each document cut to
    /// @p characters unless it is negative.
    [[nodiscard]] static QList<Entry> searchableEntries(const QList<Candidate *> &candidates, qsizetype characters = -1);
    /// searchableEntries() with each document cut to its share of a model request.
    [[nodiscard]] static QList<Entry> requestEntries(const QList<Candidate *> &candidates);
    /// How many characters each of @p count documents may send to the model.
    [[nodiscard]] static qsizetype documentCharacters(qsizetype count);

    /// The model's instructions, word for word, with the language suffix.
    [[nodiscard]] static QString systemInstruction();
    [[nodiscard]] static QString userPrompt(const QString &query, const QList<Entry> &entries);

    /// @brief The model's answer read strictly: a leading code fence is removed, the rest must
    /// be an array of complete elements. @throws Json::JsonError, CandidateSearchError::parseError.
    [[nodiscard]] static QList<RawResult> decodeReply(const QString &reply);
    /// @brief Model results for @p entries: unknown positions are skipped, scores clamped to
    /// 0…100 and kept from kMinimumScore, one result per candidate (its higher score), sorted.
    [[nodiscard]] static QList<CandidateSearchResult> resultsFor(const QList<RawResult> &raw, const QList<Entry> &entries);

    /// The words of @p query that rank documents: lower case, two characters or more, no
    /// stop word, each once.
    [[nodiscard]] static QStringList queryTerms(const QString &query);
    /// The label shown for a section tag ("skills" → "Skills", "notes" → "Profile").
    [[nodiscard]] static QString sourceLabel(const QString &tag);
    /// The labels of the tagged lines of @p document that hold a matched term (or the whole
    /// lower-case query, when it has five characters or more); "Profile" when none does.
    /// @p lowerDocument, when given, is @p document in lower case, to be read in place.
    [[nodiscard]] static QStringList sectionSources(const QString &document, const QStringList &matchedTerms,
                                                    const QString &lowerQuery, const QString &lowerDocument = {});
    /// @brief The local ranking of @p entries for @p query, used when no model key is set.
    /// @return no results for a blank query. @throws CandidateSearchError::noSearchableContent.
    [[nodiscard]] static QList<CandidateSearchResult> keywordResults(const QString &query, const QList<Entry> &entries);
    /// keywordResults() over entries whose documents are already in lower case.
    [[nodiscard]] static QList<CandidateSearchResult> keywordRanking(const QString &query,
                                                                     const QList<KeywordEntry> &entries);
    /// @return @p entry as the keyword ranking reads it, its document kept with it when
    /// @p keepDocument.
    [[nodiscard]] static KeywordEntry keywordEntry(const Entry &entry, bool keepDocument = false);
    /// Highest score first; equal scores keep their order.
    static void sortResults(QList<CandidateSearchResult> &results);

    /// @brief Reasons translated into the target language, labels in their display form;
    /// unchanged for an English target. A failed translation leaves the reasons as they are.
    QCoro::Task<QList<CandidateSearchResult>> localizeResults(QList<CandidateSearchResult> results,
                                                               CancelToken token = {}) const;

private:
    QCoro::Task<QList<CandidateSearchResult>> modelRanking(QString query, QList<Entry> entries, CancelToken token) const;

    ModelContext &m_context;
    const AITranslationService &m_translator;
    Sleeper *m_sleeper;
    QPointer<CandidateProfileIndex> m_profiles;
};
