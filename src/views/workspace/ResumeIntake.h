// SPDX-License-Identifier: MIT
#pragma once

#include "ai/CVSummary.h"
#include "Utilities/CancelToken.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <chrono>
#include <optional>

class AITranslationService;
class Sleeper;

/// @brief A sheet's résumé intake: the drop zone's state, a dropped or chosen file read off
/// the main thread and summarised within a time limit, and the summary shown on the card.
///
/// Only the newest run of a living intake reports; an earlier one ends silently, and a
/// cancelled newest one only ends the busy state. What a run's results mean is the sheet's:
/// it hears `starting` before a run, `textRead` once the file is read, then `failed` or
/// `analysed` (after the summary is shown and the busy state ended), and `finished` last.
class ResumeIntake : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kAnalysisLimit{25000};
    static constexpr int kMaxSummarySkills = 6;

    /// @param translation summarises in the interface language; null summarises as read.
    /// @param sleeper times the analysis's limit and its request; the system sleeper when null.
    ResumeIntake(const AITranslationService *translation, Sleeper *sleeper, QObject *parent = nullptr);
    ~ResumeIntake() override;

    [[nodiscard]] bool isExtracting() const { return m_isExtracting; }
    [[nodiscard]] bool isDropTargeted() const { return m_isDropTargeted; }
    void setIsDropTargeted(bool targeted);

    [[nodiscard]] bool hasSummary() const { return m_summary.has_value(); }
    [[nodiscard]] const std::optional<CVSummary> &summary() const { return m_summary; }
    void setSummary(const std::optional<CVSummary> &summary);
    /// Current role and experience joined by a middle dot; empty when both are.
    [[nodiscard]] QString summaryLine() const;
    /// The first six skills of the summary.
    [[nodiscard]] QStringList summarySkills() const;

    /// The chooser's filter: the résumé files the reader takes.
    [[nodiscard]] static QStringList fileNameFilters();
    /// The drop zone's hint line, in the interface language.
    [[nodiscard]] static QString dropHint();

    /// Reads and summarises the résumé at @p file; a file that is not local is ignored.
    void process(const QUrl &file);
    /// A drop of @p urls: only the first counts, and only when it is a local file.
    /// @return whether the drop was taken.
    bool handleDrop(const QList<QUrl> &urls);
    /// Stops the running read or analysis; it reports nothing more.
    void cancel();

Q_SIGNALS:
    void isExtractingChanged();
    void isDropTargetedChanged();
    void summaryChanged();
    void dropHintChanged();
    /// A run is about to start: the sheet clears what belonged to the earlier résumé.
    void starting();
    /// The file's text was read; its analysis follows.
    void textRead(const QString &text);
    /// The read or the analysis failed with @p text.
    void failed(const QString &text);
    /// The analysis of @p text gave @p summary, now shown.
    void analysed(const QString &text, const CVSummary &summary);
    /// A run ended, either way.
    void finished();

private:
    static QCoro::Task<void> run(QPointer<ResumeIntake> self, QString path, quint64 run,
                                 const AITranslationService *translation, Sleeper *sleeper, CancelToken token);
    void setIsExtracting(bool on);
    void fail(const QString &text);

    const AITranslationService *m_translation;
    Sleeper *m_sleeper;
    bool m_isExtracting = false;
    bool m_isDropTargeted = false;
    std::optional<CVSummary> m_summary;
    CancelToken m_token;
    quint64 m_run = 0;
};
