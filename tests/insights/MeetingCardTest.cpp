// SPDX-License-Identifier: MIT
// The meeting card's content: at most four names and a "+N" chip, the participant count as
// detected, and the platform's and the connection's look.
#include "MeetingCardContent.h"
#include "TextPicker.h"

#include <QCoreApplication>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// The names run "Person 1", "Person 2" and so on, so a test can check their order by number. The
// count is set apart from the names and need not match them: meetingWith(3, 6) gives three names
// and a count of 6.
MeetingInfo meetingWith(int names, qint64 count = 3)
{
    MeetingInfo m;
    m.platform = MeetingPlatform::Zoom;
    m.participantCount = count;
    for (int k = 0; k < names; ++k)
        m.participants.append(QStringLiteral("Person %1").arg(k + 1));
    return m;
}

} // namespace

TEST(MeetingCard, ListsAtMostFourNamesAndSumsUpTheRest)
{
    // The rows sit on both sides of the limit: 4 names fill the card without a chip, 5 leave one
    // over, and 12 leave 12 - 4 = 8, hence "+8". participantCount stays at its default of 3 in
    // every row, so the chip has to be worked out from the names.
    const struct
    {
        int names;
        int shown;
        const char *overflow;
    } cases[] = {{0, 0, ""}, {1, 1, ""}, {4, 4, ""}, {5, 4, "+1"}, {7, 4, "+3"}, {12, 4, "+8"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.names);
        const MeetingCardContent content = MeetingCardContent::of(meetingWith(c.names));
        // An assertion that ends the test, because the loop below would otherwise index past the
        // end of a list that came out too short.
        ASSERT_EQ(content.visibleParticipants.size(), c.shown);
        for (int k = 0; k < c.shown; ++k)
            EXPECT_EQ(content.visibleParticipants.at(k), QStringLiteral("Person %1").arg(k + 1)) << "in the detector's order";
        EXPECT_EQ(content.overflowText, QLatin1String(c.overflow));
    }
}

TEST(MeetingCard, ShowsTheDetectedCountNotTheNumberOfNames)
{
    EXPECT_EQ(MeetingCardContent::of(meetingWith(3, 6)).participantCountText, QStringLiteral("6"));
    EXPECT_EQ(MeetingCardContent::of(meetingWith(0, 0)).participantCountText, QStringLiteral("0"));
    // Five digits are enough for a thousands separator to appear if the number were formatted by
    // locale, as in "12,345".
    EXPECT_EQ(MeetingCardContent::of(meetingWith(0, 12345)).participantCountText, QStringLiteral("12345")) << "no grouping";
}

TEST(MeetingCard, PlatformAndConnectionLooks)
{
    const struct
    {
        MeetingPlatform platform;
        const char *name;
        const char *logo;
        // Fractions from 0 to 1, the scale of QColor's floating-point getters: a hue of 0.58 is
        // about 209 degrees.
        double hue, saturation, brightness;
    } platforms[] = {
        {MeetingPlatform::Zoom, "Zoom", "PlatformZoom", 0.58, 0.75, 0.85},
        {MeetingPlatform::Teams, "Microsoft Teams", "PlatformTeams", 0.68, 0.70, 0.82},
        {MeetingPlatform::Meet, "Google Meet", "PlatformMeet", 0.46, 0.75, 0.85},
        {MeetingPlatform::Unknown, "Unknown Platform", "PlatformUnknown", 0.74, 0.50, 0.75},
    };
    for (const auto &p : platforms) {
        SCOPED_TRACE(p.name);
        MeetingInfo m;
        m.platform = p.platform;
        const MeetingCardContent content = MeetingCardContent::of(m);
        EXPECT_EQ(content.platformName, QLatin1String(p.name));
        EXPECT_EQ(content.logoName, QLatin1String(p.logo));
        // QColor keeps its components as integers, so a fraction need not come back exactly. The
        // tolerance of 0.005 is 1.8 degrees of hue.
        EXPECT_NEAR(content.accent.hsvHueF(), p.hue, 0.005);
        EXPECT_NEAR(content.accent.hsvSaturationF(), p.saturation, 0.005);
        EXPECT_NEAR(content.accent.valueF(), p.brightness, 0.005);
    }
    // Excellent and Good share the "wifi" symbol, so only the text and the hue tell them apart.
    const struct
    {
        ConnectionQuality quality;
        const char *text;
        const char *symbol;
        double hue;
    } qualities[] = {
        {ConnectionQuality::Excellent, "Excellent", "wifi", 0.44},
        {ConnectionQuality::Good, "Good", "wifi", 0.50},
        {ConnectionQuality::Fair, "Fair", "wifi.exclamationmark", 0.10},
        {ConnectionQuality::Poor, "Poor", "wifi.slash", 0.95},
    };
    for (const auto &q : qualities) {
        SCOPED_TRACE(q.text);
        MeetingInfo m;
        m.connectionQuality = q.quality;
        const MeetingCardContent content = MeetingCardContent::of(m);
        EXPECT_EQ(content.qualityText, QLatin1String(q.text));
        EXPECT_EQ(content.qualitySymbol, QLatin1String(q.symbol));
        EXPECT_NEAR(content.qualityTint.hsvHueF(), q.hue, 0.005);
    }
}

TEST(MeetingCard, NamesTheConnectionInTheInterfaceLanguage)
{
    QTranslator russian;
    ASSERT_TRUE(russian.load(QStringLiteral(":/i18n/velq_ru.qm")));
    // Installing does not hand over ownership: the translator has to stay alive while the loop
    // reads the texts.
    QCoreApplication::installTranslator(&russian);
    const struct
    {
        ConnectionQuality quality;
        const char *text;
    } qualities[] = {{ConnectionQuality::Excellent, "Отлично"},
                     {ConnectionQuality::Good, "Хорошо"},
                     {ConnectionQuality::Fair, "Удовлетворительно"},
                     {ConnectionQuality::Poor, "Плохо"}};
    for (const auto &q : qualities) {
        SCOPED_TRACE(q.text);
        MeetingInfo m;
        m.connectionQuality = q.quality;
        // The expected texts are Cyrillic in UTF-8; QLatin1String, which serves for the English
        // tables, would turn each byte into a character of its own.
        EXPECT_EQ(MeetingCardContent::of(m).qualityText, QString::fromUtf8(q.text));
    }
    // Translators belong to the whole process. Left installed, this one would reach later tests
    // that expect English texts such as "Excellent".
    QCoreApplication::removeTranslator(&russian);
}

TEST(MeetingCard, NamesAnUnknownPlatformInTheInterfaceLanguage)
{
    // The Russian name comes with the Russian interface, with or without the catalogue; the
    // platforms' own names stay as they are.
    QTranslator catalogue;
    ASSERT_TRUE(catalogue.load(QStringLiteral(":/i18n/velq_ru.qm")));
    const struct
    {
        const char *language;
        // The first row runs without the catalogue, so the Russian name must follow from the
        // language alone; the second shows that installing the catalogue does not change it.
        bool withCatalogue;
        MeetingPlatform platform;
        const char *name;
    } cases[] = {{"ru", false, MeetingPlatform::Unknown, "Неизвестная платформа"},
                 {"ru", true, MeetingPlatform::Unknown, "Неизвестная платформа"},
                 {"en", false, MeetingPlatform::Unknown, "Unknown Platform"},
                 {"ru", false, MeetingPlatform::Teams, "Microsoft Teams"}};
    for (const auto &c : cases) {
        // The first two rows expect the same name, so the trace also gives the language and the
        // catalogue to tell them apart.
        SCOPED_TRACE(std::string(c.language) + (c.withCatalogue ? " with the catalogue" : "") + ": " + c.name);
        // The picker is one shared instance, so every row sets its own language instead of
        // inheriting that of the row before.
        TextPicker::instance().setLanguage(QString::fromLatin1(c.language));
        if (c.withCatalogue)
            QCoreApplication::installTranslator(&catalogue);
        MeetingInfo m;
        m.platform = c.platform;
        EXPECT_EQ(MeetingCardContent::of(m).platformName, QString::fromUtf8(c.name));
        // Runs for every row; removing a translator that is not installed does nothing. Without
        // it, the rows after the second would run with the catalogue although they say they don't.
        QCoreApplication::removeTranslator(&catalogue);
    }
    // Puts the shared picker back to English, since the language would otherwise carry over into
    // the next test of the process.
    TextPicker::instance().setLanguage(QStringLiteral("en"));
}
