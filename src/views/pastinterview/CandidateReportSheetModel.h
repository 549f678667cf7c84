// SPDX-License-Identifier: MIT
#pragma once

#include "model/Candidate.h"
#include "Utilities/CancelToken.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class AITranslationService;
class Sleeper;

/// @brief The candidate report sheet: shows the report stored on a candidate, or has the
/// model write one, shows it growing while it streams, translates it into the interface
/// language and stores it on the candidate with a "reportGenerated" timeline entry.
///
/// A report is only ever stored on the candidate it was written for. Stopping, closing the
/// sheet or moving it to another candidate while the text still streams discards the
/// report; a report whose text had fully arrived (it is being translated) is stored on its
/// own candidate even when the sheet has moved on. A failed generation shows its error and
/// leaves the stored report as it was.
class CandidateReportSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The presenting screen makes the report sheet's model")
    Q_PROPERTY(QString candidateName READ candidateName NOTIFY candidateChanged)
    /// The candidate's extracted role; empty when it has none.
    Q_PROPERTY(QString candidateRole READ candidateRole NOTIFY candidateChanged)
    Q_PROPERTY(bool hasRole READ hasRole NOTIFY candidateChanged)
    /// The report shown: the stored one, or the text streamed so far.
    Q_PROPERTY(QString reportText READ reportText NOTIFY reportTextChanged)
    Q_PROPERTY(bool isGenerating READ isGenerating NOTIFY isGeneratingChanged)
    /// The text has fully arrived and is being translated; it can no longer be stopped.
    Q_PROPERTY(bool isTranslating READ isTranslating NOTIFY isGeneratingChanged)
    /// Why the last generation failed; empty otherwise.
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)

public:
    /// @param companyName the signed-in user's company; "our company" when empty.
    CandidateReportSheetModel(Candidate *candidate, const AITranslationService &translator, QString companyName,
                              Sleeper &sleeper, QObject *parent = nullptr);
    ~CandidateReportSheetModel() override;

    [[nodiscard]] Candidate *candidate() const { return m_candidate; }
    /// Shows another candidate: a generation still streaming for the previous one is
    /// discarded, then the new candidate's report is shown or generated.
    void setCandidate(Candidate *candidate);

    [[nodiscard]] QString candidateName() const;
    [[nodiscard]] QString candidateRole() const;
    [[nodiscard]] bool hasRole() const;
    [[nodiscard]] QString reportText() const { return m_reportText; }
    [[nodiscard]] bool isGenerating() const { return m_isGenerating; }
    [[nodiscard]] bool isTranslating() const { return m_isTranslating; }
    [[nodiscard]] QString errorText() const { return m_errorText; }
    [[nodiscard]] bool copied() const { return m_copied; }

    /// Shows the stored report, or generates one when the candidate has none.
    Q_INVOKABLE void open();
    /// Writes a new report; the stored one stays until the new one is stored.
    Q_INVOKABLE void regenerate();
    /// Stops a report that is still streaming; nothing is written and the stored report shows again.
    Q_INVOKABLE void stop();
    /// Puts the report on the clipboard and says so for 2 s.
    Q_INVOKABLE void copyReport();
    /// Stops a streaming report and asks the presenter to close the sheet.
    Q_INVOKABLE void close();

Q_SIGNALS:
    void candidateChanged();
    void reportTextChanged();
    void isGeneratingChanged();
    void errorTextChanged();
    void copiedChanged();
    /// The user closed the sheet.
    void closeRequested();
    /// A generation ended and its report was stored on @p candidate.
    void reportStored(Candidate *candidate);

private:
    static QCoro::Task<void> generate(QPointer<CandidateReportSheetModel> self, QPointer<Candidate> target,
                                      quint64 generation, CancelToken token, const AITranslationService *translator,
                                      QString companyName, Sleeper *sleeper);
    static QCoro::Task<void> endCopied(QPointer<CandidateReportSheetModel> self, quint64 press, Sleeper *sleeper,
                                       CancelToken token);
    /// Writes @p text, the time and the timeline entry on @p candidate and saves.
    /// @return the store's error text, empty when stored.
    static QString store(Candidate &candidate, const QString &text);
    [[nodiscard]] bool isCurrent(quint64 generation) const { return generation == m_generation; }
    void discardRunning();
    void showStored();
    void setReportText(const QString &text);
    void setGenerating(bool generating, bool translating = false);
    void setErrorText(const QString &text);

    QPointer<Candidate> m_candidate;
    const AITranslationService &m_translator;
    QString m_companyName;
    Sleeper &m_sleeper;
    QString m_reportText;
    bool m_isGenerating = false;
    bool m_isTranslating = false;
    QString m_errorText;
    bool m_copied = false;
    quint64 m_copyPress = 0;
    quint64 m_generation = 0;
    CancelToken m_token;
    CancelToken m_copyToken; ///< ends the pending copy feedback when the sheet goes
};
