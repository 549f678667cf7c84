// SPDX-License-Identifier: MIT
#pragma once

#include "model/CalibrationProfile.h"
#include "model/JobPosting.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <optional>

struct ChangeSet;

/// @brief The calibration card of one role: what its offer and reject decisions have taught
/// the scoring, and the two ways to change that (recompute it now, or discard it).
///
/// Until the stored profile rests on five decisions the card shows the progress towards
/// five: the stored profile's count when there is one, else the role's offered and
/// rejected candidates counted afresh. From five on it shows the boosted skills (weight
/// above 1.1, highest first), the reduced ones (below 0.9, lowest first), when the profile
/// was computed and the two buttons. Stored data that cannot be read counts as no profile.
///
/// The card follows its role: any change of the role or of a candidate in the store is read
/// again at the end of that turn of the event loop. It writes only the role's calibration
/// (which stamps the role's `updatedAt`); it never saves and records no timeline event.
class CalibrationCardModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The screen that shows a role makes its calibration card")
    Q_PROPERTY(bool hasJobPosting READ hasJobPosting NOTIFY changed FINAL)
    /// A profile is stored and rests on five decisions or more.
    Q_PROPERTY(bool calibrated READ calibrated NOTIFY changed FINAL)
    /// The count the progress row shows (only while not calibrated).
    Q_PROPERTY(int shownDecisions READ shownDecisions NOTIFY changed FINAL)
    /// How full the progress bar is, 0…1: shown decisions of five, never beyond full.
    Q_PROPERTY(double progress READ progress NOTIFY changed FINAL)
    /// "3 of 5 decisions needed" / "Нужно решений: 3 из 5".
    Q_PROPERTY(QString progressText READ progressText NOTIFY textsChanged FINAL)
    /// "3/5".
    Q_PROPERTY(QString countText READ countText NOTIFY changed FINAL)
    /// "Based on 5 decisions (2 offered, 3 rejected)" in the interface language.
    Q_PROPERTY(QString summaryText READ summaryText NOTIFY textsChanged FINAL)
    /// Chips of the boosted and the reduced skills, in their order: maps with "skill" (as
    /// stored in the profile), "value" and "weightText" ("1.4x").
    Q_PROPERTY(QVariantList boosted READ boosted NOTIFY changed FINAL)
    Q_PROPERTY(QVariantList reduced READ reduced NOTIFY changed FINAL)
    /// When the shown profile was computed (invalid while not calibrated).
    Q_PROPERTY(QDateTime computedAt READ computedAt NOTIFY changed FINAL)

public:
    /// One skill of the profile with its weight.
    struct WeightedSkill
    {
        QString skill;
        double value = 0;
        friend bool operator==(const WeightedSkill &, const WeightedSkill &) = default;
    };

    static constexpr qint64 kDecisionsNeeded = 5;

    explicit CalibrationCardModel(JobPosting *jobPosting = nullptr, QObject *parent = nullptr);
    ~CalibrationCardModel() override;

    /// Shows another role (or none).
    void setJobPosting(JobPosting *jobPosting);
    [[nodiscard]] JobPosting *jobPosting() const { return m_jobPosting; }

    [[nodiscard]] bool hasJobPosting() const { return m_jobPosting != nullptr; }
    [[nodiscard]] bool calibrated() const { return m_calibrated; }
    [[nodiscard]] int shownDecisions() const { return int(m_shownDecisions); }
    [[nodiscard]] double progress() const;
    [[nodiscard]] QString progressText() const;
    [[nodiscard]] QString countText() const;
    [[nodiscard]] QString summaryText() const;
    [[nodiscard]] QVariantList boosted() const { return chips(m_boosted); }
    [[nodiscard]] QVariantList reduced() const { return chips(m_reduced); }
    [[nodiscard]] QDateTime computedAt() const { return m_calibrated ? m_profile->computedAt : QDateTime(); }
    [[nodiscard]] const std::optional<CalibrationProfile> &profile() const { return m_profile; }

    /// Computes the role's profile now and stores it; a role without skills loses its
    /// calibration. Only offered while calibrated; does nothing without a role.
    Q_INVOKABLE void recalibrate();
    /// Removes the role's calibration, without asking.
    Q_INVOKABLE void resetCalibration();

    /// The skills weighted above 1.1, highest weight first (equal weights in table order).
    [[nodiscard]] static QList<WeightedSkill> boostedSkills(const CalibrationProfile &profile);
    /// The skills weighted below 0.9, lowest weight first.
    [[nodiscard]] static QList<WeightedSkill> reducedSkills(const CalibrationProfile &profile);
    /// A weight with one decimal and an "x", whatever the locale: 1.4 → "1.4x", 0.62 → "0.6x".
    [[nodiscard]] static QString weightText(double value);
    /// The offered and rejected candidates of @p jobPosting now.
    [[nodiscard]] static qint64 countedDecisions(const JobPosting &jobPosting);

Q_SIGNALS:
    void changed();
    void textsChanged();

private:
    void refresh();
    void onStoreChange(const ChangeSet &changes);
    void watchContext();
    [[nodiscard]] static QVariantList chips(const QList<WeightedSkill> &skills);

    QPointer<JobPosting> m_jobPosting;
    QMetaObject::Connection m_contextConnection;
    std::optional<CalibrationProfile> m_profile;
    bool m_calibrated = false;
    qint64 m_shownDecisions = 0;
    QList<WeightedSkill> m_boosted;
    QList<WeightedSkill> m_reduced;
};
