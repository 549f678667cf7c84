// SPDX-License-Identifier: MIT
#pragma once

#include "model/Candidate.h"
#include "model/JobPosting.h"
#include "model/InterviewPrepGuide.h"

#include "Utilities/CancelToken.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <utility>

class AITranslationService;
class Sleeper;

/// @brief The interview prep guide sheet for one candidate and one role: shows the guide
/// stored on the candidate, or generates one and stores it with a "prepGenerated" timeline
/// entry; regenerates it and copies its questions.
///
/// A generation is not cancelled by closing the sheet: its guide is stored on the candidate
/// it was made for, even when the sheet has been closed or moved to another candidate
/// meanwhile, and never on another one. A failed generation shows its error (when no guide
/// is on screen) and leaves the stored guide as it was.
class PrepGuideSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The presenting screen makes the prep guide sheet's model")
    Q_PROPERTY(QString candidateName READ candidateName NOTIFY candidateChanged)
    Q_PROPERTY(QString candidateRole READ candidateRole NOTIFY candidateChanged)
    Q_PROPERTY(bool hasRole READ hasRole NOTIFY candidateChanged)
    Q_PROPERTY(bool hasGuide READ hasGuide NOTIFY guideChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY guideChanged)
    /// The guide's sections in display order: the question categories that have questions,
    /// then focus areas, red flags and predicted weak areas when present. Each is a map with
    /// "kind", "title", "symbol", "tint" and "items" (maps of the section's texts).
    Q_PROPERTY(QVariantList sections READ sections NOTIFY guideChanged)
    Q_PROPERTY(bool isGenerating READ isGenerating NOTIFY isGeneratingChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)

public:
    /// @param companyName the signed-in user's company; "our company" when there is none.
    PrepGuideSheetModel(Candidate *candidate, JobPosting *jobPosting, const AITranslationService &translator,
                        std::optional<QString> companyName, Sleeper &sleeper, QObject *parent = nullptr);
    ~PrepGuideSheetModel() override;

    /// Shows another candidate and role; a running generation goes on for its own candidate.
    void setCandidate(Candidate *candidate, JobPosting *jobPosting);

    [[nodiscard]] QString candidateName() const;
    [[nodiscard]] QString candidateRole() const;
    [[nodiscard]] bool hasRole() const;
    [[nodiscard]] bool hasGuide() const { return m_guide.has_value(); }
    [[nodiscard]] std::optional<InterviewPrepGuide> guide() const { return m_guide; }
    [[nodiscard]] QString summary() const { return m_guide ? m_guide->summary : QString(); }
    [[nodiscard]] QVariantList sections() const;
    [[nodiscard]] bool isGenerating() const { return m_isGenerating; }
    [[nodiscard]] QString errorText() const { return m_errorText; }
    [[nodiscard]] bool copied() const { return m_copied; }

    /// The questions of each category that has some, categories in their fixed order,
    /// questions in guide order.
    [[nodiscard]] static QList<std::pair<QuestionCategory, QList<PrepQuestion>>> groupedQuestions(
        const InterviewPrepGuide &guide);
    /// The numbered question list as copied: "1. [Technical] …", with "   Follow-up: …" lines.
    [[nodiscard]] static QString questionsText(const InterviewPrepGuide &guide);

    /// Shows the stored guide, or generates one when there is none (or it cannot be read).
    Q_INVOKABLE void open();
    /// Generates a new guide; ignored while one is being generated.
    Q_INVOKABLE void regenerate();
    /// Puts the numbered questions on the clipboard and says so for 2 s.
    Q_INVOKABLE void copyQuestions();
    /// Puts the wording of question @p index (guide order) on the clipboard.
    Q_INVOKABLE void copyQuestion(int index);
    /// Asks the presenter to close the sheet; a running generation goes on.
    Q_INVOKABLE void close();

Q_SIGNALS:
    void candidateChanged();
    void guideChanged();
    void isGeneratingChanged();
    void errorTextChanged();
    void copiedChanged();
    void closeRequested();
    /// A generation stored its guide on @p candidate.
    void guideStored(Candidate *candidate);

private:
    static QCoro::Task<void> generate(QPointer<PrepGuideSheetModel> self, QPointer<Candidate> target,
                                      QPointer<JobPosting> jobPosting, quint64 generation,
                                      const AITranslationService *translator, QString companyName, Sleeper *sleeper);
    static QCoro::Task<void> endCopied(QPointer<PrepGuideSheetModel> self, Sleeper *sleeper, CancelToken token);
    /// Writes @p guide, the times and the timeline entry on @p candidate and saves.
    /// @return the store's error text, empty when stored.
    static QString store(Candidate &candidate, const InterviewPrepGuide &guide);
    void setGuide(const std::optional<InterviewPrepGuide> &guide);
    void setGenerating(bool on);
    void setErrorText(const QString &text);

    QPointer<Candidate> m_candidate;
    QPointer<JobPosting> m_jobPosting;
    const AITranslationService &m_translator;
    QString m_companyName;
    Sleeper &m_sleeper;
    std::optional<InterviewPrepGuide> m_guide;
    bool m_isGenerating = false;
    QString m_errorText;
    bool m_copied = false;
    quint64 m_generation = 0;
    CancelToken m_copyToken; ///< ends the pending copy feedback when the sheet goes
};
