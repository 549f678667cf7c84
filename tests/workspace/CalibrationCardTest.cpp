// SPDX-License-Identifier: MIT
// The calibration card's model over a real store: what it shows for each stored profile and
// decision count, its two buttons, and how it follows the role's records.
#include "../model/StoreFixture.h"

#include "CalibrationCardModel.h"
#include "TextPicker.h"
#include "ai/Calibration.h"
#include "model/Candidate.h"
#include "model/JobPosting.h"

#include <QJsonDocument>
#include <QSignalSpy>

namespace CalibrationCardTestFile {

namespace {

struct Weight
{
    const char *skill;
    double value;
};

/// One row of the card's table: what is stored, and what the card shows.
struct CardCase
{
    const char *name;
    std::optional<qint64> storedDecisions; ///< a stored profile with this count (offered first), or none
    qint64 storedOffered = 0;
    std::vector<Weight> weights;
    int offered = 0; ///< decided candidates of the role now
    int rejected = 0;
    bool calibrated = false;
    int shown = 0;
    double progress = 0;
    std::vector<const char *> boosted; ///< "skill weightText", in order
    std::vector<const char *> reduced;
    const char *summary = "";
};

class CalibrationCard : public StoreFixture
{
protected:
    JobPosting *role(const QStringList &mustHave = {QStringLiteral("Go"), QStringLiteral("SQL")})
    {
        JobPosting::Fields f;
        f.title = QStringLiteral("Backend Engineer");
        f.mustHaveSkills = mustHave;
        f.createdAt = time.now();
        return context().insert(new JobPosting(f));
    }
    Candidate *candidate(JobPosting *posting, PipelineStatus status, const QString &name = QStringLiteral("Ada"))
    {
        Candidate::Fields f;
        f.name = name;
        f.jobPosting = posting;
        f.status = status;
        f.addedAt = time.now();
        return context().insert(new Candidate(f));
    }
    static CalibrationProfile profile(qint64 decisions, qint64 offered, const std::vector<Weight> &weights, const QDateTime &at)
    {
        CalibrationProfile p;
        p.decisionCount = decisions;
        p.offeredCount = offered;
        p.rejectedCount = decisions - offered;
        p.computedAt = at;
        for (const Weight &w : weights)
            p.skillWeights.insert(QString::fromUtf8(w.skill), SkillWeight{w.value, 1, 1});
        return p;
    }
    static QStringList chipTexts(const QVariantList &chips)
    {
        QStringList out;
        for (const QVariant &chip : chips) {
            const QVariantMap m = chip.toMap();
            out.append(m.value(QStringLiteral("skill")).toString() + QLatin1Char(' ')
                       + m.value(QStringLiteral("weightText")).toString());
        }
        return out;
    }
    /// Lets the store announce this turn's changes.
    static void settle() { QCoreApplication::processEvents(); }
};

QStringList texts(const std::vector<const char *> &list)
{
    QStringList out;
    for (const char *s : list)
        out.append(QString::fromUtf8(s));
    return out;
}

} // namespace

TEST_F(CalibrationCard, ShowsWhatEachStoredProfileAndDecisionCountCallsFor)
{
    const std::vector<CardCase> cases = {
        {.name = "no profile, nothing decided", .shown = 0, .progress = 0.0},
        {.name = "no profile, three decided", .offered = 2, .rejected = 1, .shown = 3, .progress = 0.6},
        {.name = "stored four while six are decided now", .storedDecisions = 4, .storedOffered = 2, .offered = 3,
         .rejected = 3, .shown = 4, .progress = 0.8},
        {.name = "no profile, seven decided: the bar full and no further", .offered = 4, .rejected = 3, .shown = 7,
         .progress = 1.0},
        {.name = "five decisions, every weight within 0.9…1.1", .storedDecisions = 5, .storedOffered = 2,
         .weights = {{"go", 1.1}, {"sql", 0.9}, {"rust", 1.0}}, .calibrated = true, .shown = 5, .progress = 1.0,
         .summary = "Based on 5 decisions (2 offered, 3 rejected)"},
        {.name = "just past the bounds", .storedDecisions = 5, .storedOffered = 1,
         .weights = {{"go", 1.11}, {"sql", 0.89}}, .calibrated = true, .shown = 5, .progress = 1.0,
         .boosted = {"go 1.1x"}, .reduced = {"sql 0.9x"}, .summary = "Based on 5 decisions (1 offered, 4 rejected)"},
        {.name = "ordering", .storedDecisions = 6, .storedOffered = 3,
         .weights = {{"a", 1.5}, {"b", 2.0}, {"c", 1.2}, {"d", 0.8}, {"e", 0.5}, {"f", 0.62}}, .calibrated = true,
         .shown = 6, .progress = 1.0, .boosted = {"b 2.0x", "a 1.5x", "c 1.2x"}, .reduced = {"e 0.5x", "f 0.6x", "d 0.8x"},
         .summary = "Based on 6 decisions (3 offered, 3 rejected)"},
        {.name = "no offers", .storedDecisions = 5, .storedOffered = 0, .calibrated = true, .shown = 5, .progress = 1.0,
         .summary = "Based on 5 decisions (0 offered, 5 rejected)"},
    };
    for (const CardCase &c : cases) {
        SCOPED_TRACE(c.name);
        JobPosting *posting = role();
        for (int i = 0; i < c.offered; ++i)
            candidate(posting, PipelineStatus::Offered);
        for (int i = 0; i < c.rejected; ++i)
            candidate(posting, PipelineStatus::Rejected);
        candidate(posting, PipelineStatus::Screening); // undecided: never counted
        if (c.storedDecisions)
            posting->setCalibration(profile(*c.storedDecisions, c.storedOffered, c.weights, time.now()));

        CalibrationCardModel card(posting);
        EXPECT_EQ(card.calibrated(), c.calibrated);
        if (!c.calibrated) {
            EXPECT_EQ(card.shownDecisions(), c.shown);
            EXPECT_EQ(card.countText(), QStringLiteral("%1/5").arg(c.shown));
            EXPECT_EQ(card.progressText(), QStringLiteral("%1 of 5 decisions needed").arg(c.shown));
            EXPECT_DOUBLE_EQ(card.progress(), c.progress);
            EXPECT_FALSE(card.computedAt().isValid());
        } else {
            EXPECT_EQ(card.summaryText(), QString::fromUtf8(c.summary));
            EXPECT_EQ(card.computedAt(), time.now());
        }
        EXPECT_EQ(chipTexts(card.boosted()), texts(c.boosted));
        EXPECT_EQ(chipTexts(card.reduced()), texts(c.reduced));
    }
}

TEST_F(CalibrationCard, EqualWeightsBothShowNextToEachOther)
{
    const auto boosted = CalibrationCardModel::boostedSkills(
        profile(5, 2, {{"go", 1.3}, {"kafka", 1.7}, {"sql", 1.3}, {"zig", 1.2}}, time.now()));
    ASSERT_EQ(boosted.size(), 4);
    EXPECT_EQ(boosted.at(0).skill, QStringLiteral("kafka"));
    QStringList middle{boosted.at(1).skill, boosted.at(2).skill};
    middle.sort();
    EXPECT_EQ(middle, (QStringList{QStringLiteral("go"), QStringLiteral("sql")}));
    EXPECT_EQ(boosted.at(3).skill, QStringLiteral("zig"));
}

TEST_F(CalibrationCard, WeightsAreWrittenWithOneDecimalWhateverTheLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Russian));
    EXPECT_EQ(CalibrationCardModel::weightText(1.4), QStringLiteral("1.4x"));
    EXPECT_EQ(CalibrationCardModel::weightText(0.62), QStringLiteral("0.6x"));
    EXPECT_EQ(CalibrationCardModel::weightText(2.0), QStringLiteral("2.0x"));
    QLocale::setDefault(before);
}

TEST_F(CalibrationCard, UnreadableStoredDataCountsAsNoProfile)
{
    JobPosting *posting = role();
    candidate(posting, PipelineStatus::Offered);
    candidate(posting, PipelineStatus::Rejected);
    posting->setCalibrationData(QByteArray("{\"decisionCount\": \"five\""));
    CalibrationCardModel card(posting);
    EXPECT_FALSE(card.calibrated());
    EXPECT_EQ(card.shownDecisions(), 2);
}

TEST_F(CalibrationCard, RecalibrateStoresAFreshProfileAndTheCardFollows)
{
    JobPosting *posting = role();
    for (int i = 0; i < 3; ++i)
        candidate(posting, PipelineStatus::Offered);
    for (int i = 0; i < 2; ++i)
        candidate(posting, PipelineStatus::Rejected);
    posting->setCalibration(profile(5, 2, {{"go", 1.9}}, time.now().addDays(-3)));
    CalibrationCardModel card(posting);
    ASSERT_TRUE(card.calibrated());
    QSignalSpy changed(&card, &CalibrationCardModel::changed);

    time.advance(std::chrono::hours(1));
    const QDateTime before = posting->updatedAt();
    card.recalibrate();
    settle();
    ASSERT_TRUE(posting->calibration().has_value());
    EXPECT_EQ(posting->calibration()->offeredCount, 3);
    EXPECT_GT(posting->updatedAt(), before);
    EXPECT_TRUE(card.calibrated());
    EXPECT_EQ(card.computedAt(), time.now());
    EXPECT_EQ(card.summaryText(), QStringLiteral("Based on 5 decisions (3 offered, 2 rejected)"));
    EXPECT_GE(changed.count(), 1);
    EXPECT_TRUE(context().hasChanges()) << "the card leaves saving to the store";
}

TEST_F(CalibrationCard, RecalibrateOnARoleWithoutSkillsRemovesTheCalibration)
{
    JobPosting *posting = role({});
    for (int i = 0; i < 7; ++i)
        candidate(posting, i < 3 ? PipelineStatus::Offered : PipelineStatus::Rejected);
    posting->setCalibration(profile(5, 2, {{"go", 1.9}}, time.now()));
    CalibrationCardModel card(posting);
    ASSERT_TRUE(card.calibrated());

    card.recalibrate();
    settle();
    EXPECT_FALSE(posting->calibration().has_value());
    EXPECT_FALSE(card.calibrated());
    EXPECT_EQ(card.shownDecisions(), 7);
    EXPECT_DOUBLE_EQ(card.progress(), 1.0);
}

TEST_F(CalibrationCard, ResetShowsTheCountedDecisionsAtOnceAndAStatusChangeIsFollowed)
{
    JobPosting *posting = role();
    for (int i = 0; i < 5; ++i)
        candidate(posting, i < 2 ? PipelineStatus::Offered : PipelineStatus::Rejected);
    Candidate *later = candidate(posting, PipelineStatus::Interviewed);
    posting->setCalibration(Calibration::recalibrate(posting));
    CalibrationCardModel card(posting);
    ASSERT_TRUE(card.calibrated());

    card.resetCalibration();
    settle();
    EXPECT_FALSE(posting->calibration().has_value());
    EXPECT_FALSE(card.calibrated());
    EXPECT_EQ(card.shownDecisions(), 5);
    EXPECT_EQ(card.countText(), QStringLiteral("5/5"));

    // A status change elsewhere is read at the end of its turn; a sixth decision with the
    // calibration that goes with it brings the card back.
    later->setStatus(PipelineStatus::Rejected);
    Calibration::onStatusChange(later, PipelineStatus::Rejected);
    settle();
    EXPECT_TRUE(card.calibrated());
    EXPECT_EQ(card.summaryText(), QStringLiteral("Based on 6 decisions (2 offered, 4 rejected)"));
}

TEST_F(CalibrationCard, RussianTexts)
{
    TextPicker::instance().setLanguage(QStringLiteral("ru"));
    JobPosting *posting = role();
    candidate(posting, PipelineStatus::Offered);
    CalibrationCardModel card(posting);
    EXPECT_EQ(card.progressText(), QStringLiteral("Нужно решений: 1 из 5"));
    posting->setCalibration(profile(5, 2, {}, time.now()));
    settle();
    EXPECT_EQ(card.summaryText(), QStringLiteral("На основе 5 решений (2 офферов, 3 отказов)"));
    TextPicker::instance().setLanguage(QStringLiteral("en"));
    EXPECT_EQ(card.summaryText(), QStringLiteral("Based on 5 decisions (2 offered, 3 rejected)"));
}

} // namespace CalibrationCardTestFile
