// SPDX-License-Identifier: MIT
#include "TestPaths.h"
#include "AwaitTask.h"
#include "QmlSmoke.h"
#include "TextPicker.h"
#include "Utilities/Localization.h"

#include <QDir>
#include <QDirIterator>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

// This file's own names, apart from those of the other tests compiled with it.
namespace KitQmlTestFile {

namespace {

// Tests of this program change the interface language and the motion settings. They get
// a settings folder of their own, before anything reads a setting, so that test programs
// running beside them never see those changes.
const QTemporaryDir g_settingsFolder;
// Globals of one source file are initialised in the order they are declared, so the folder above
// already exists when this runs, before main(). Keep the two in this order. The folder is deleted
// when the program ends.
const bool g_settingsIsolated = [] {
    qputenv("XDG_CONFIG_HOME", g_settingsFolder.path().toUtf8());
    return true;
}();

QString sourceRoot()
{
    return QDir(TestSupport::TestPaths::source(QStringLiteral("src"))).canonicalPath();
}

// Returns bare file names sorted by name, so callers add the folder themselves. A missing folder
// gives an empty list, which the minimum count in the loading test turns into a failure.
QStringList kitQmlFiles()
{
    QStringList names;
    const QDir dir(sourceRoot() + QStringLiteral("/views/kit"));
    for (const QString &name : dir.entryList({QStringLiteral("*.qml")}, QDir::Files, QDir::Name))
        names.append(name);
    return names;
}

QString galleryPath()
{
    return TestSupport::TestPaths::source(QStringLiteral("tests/kit/KitGallery.qml"));
}

} // namespace

TEST(KitQml, EveryFileLoadsWithoutWarnings)
{
    // isValid() is false when the temporary folder could not be created, and then the settings
    // would not be isolated.
    ASSERT_TRUE(g_settingsIsolated && g_settingsFolder.isValid());
    const QStringList files = kitQmlFiles();
    ASSERT_GE(files.size(), 8);
    for (const QString &file : files) {
        // A fresh engine for each file keeps one file's warnings from being blamed on the next.
        TestSupport::QmlSmoke smoke;
        smoke.engine().addImportPath(QStringLiteral("qrc:/"));
        // A file whose properties are required is made with them.
        const QString required = file == QLatin1String("MadeOnDemand.qml")
            ? QStringLiteral("wanted: false; part: \"\"; partProperties: ({})")
            : QString();
        // chopped(4) drops ".qml", so the file name becomes the type name: MadeOnDemand.qml is
        // tested as `MadeOnDemand { wanted: false; … }` inside a 400 by 300 item.
        const QString source = QStringLiteral("import QtQuick\nimport VELQ.Kit\nItem { width: 400; height: 300; %1 { %2 } }\n")
                                   .arg(file.chopped(4), required);
        // Singletons are not instantiated as items; every other file is.
        if (file == QLatin1String("Texts.qml")) {
            QQmlComponent component(&smoke.engine());
            // A singleton is created when it is first used, so the binding that calls pick() is
            // what loads the file.
            component.setData("import QtQuick\nimport VELQ.Kit\nItem { property string t: Texts.pick(\"A\", \"Б\") }", QUrl());
            std::unique_ptr<QObject> object(component.create());
            ASSERT_TRUE(object) << qPrintable(component.errorString());
        } else {
            QQmlComponent component(&smoke.engine());
            // The source comes from the string; the address gives error messages a file name to
            // show.
            component.setData(source.toUtf8(), QUrl(QStringLiteral("file:///kit/") + file));
            std::unique_ptr<QObject> object(component.create());
            ASSERT_TRUE(object) << qPrintable(file) << qPrintable(component.errorString());
        }
        EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(file) << ": " << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
    }
}

TEST(KitQml, GalleryRendersInEnglishAndRussianWithPlainTextOnly)
{
    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ru")}) {
        // The language is set before loading, so the gallery's bindings are evaluated in it from
        // the start. The picker is shared by the whole program, which is why English is set again
        // after the loop.
        TextPicker::instance().setLanguage(language);
        TestSupport::QmlSmoke smoke;
        smoke.engine().addImportPath(QStringLiteral("qrc:/"));
        QObject *root = smoke.load(QUrl::fromLocalFile(galleryPath()));
        ASSERT_NE(root, nullptr) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
        auto *aurora = root->findChild<QQuickItem *>(QStringLiteral("aurora"));
        ASSERT_NE(aurora, nullptr);
        // Waits for the aurora's first drawn frame, so that the rendering and the screenshot below
        // do not run ahead of it.
        ASSERT_TRUE(TestSupport::waitUntil([&] { return aurora->property("framesDrawn").toInt() > 0; }));
        smoke.renderFrames();
        EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));

        // Every text item shows plain text only, the texts of our own text types too.
        const auto items = root->findChildren<QQuickItem *>();
        int texts = 0;
        for (QQuickItem *item : items) {
            // The name test catches the built-in text classes, and inherits() catches types
            // derived from Text that carry a name of their own.
            if (QByteArray(item->metaObject()->className()).startsWith("QQuickText") || item->inherits("QQuickText")) {
                ++texts;
                // 0 is the value of Text.PlainText. An item that leaves the format unset reports
                // AutoText, which is 2, and fails.
                EXPECT_EQ(item->property("textFormat").toInt(), 0) << qPrintable(item->property("text").toString());
            }
        }
        EXPECT_GT(texts, 5);
        const QString formatted = root->findChild<QObject *>(QStringLiteral("formatted"))->property("text").toString();
        if (language == QLatin1String("ru"))
            EXPECT_TRUE(formatted.contains(QString::fromUtf8("5 минут назад"))) << qPrintable(formatted);
        else
            EXPECT_TRUE(formatted.contains(QStringLiteral("5 minutes ago"))) << qPrintable(formatted);
        EXPECT_FALSE(smoke.saveScreenshot(QStringLiteral("kit-gallery-") + language).isEmpty());
    }
    TextPicker::instance().setLanguage(QStringLiteral("en"));
}

TEST(KitQml, TextsFollowTheInterfaceLanguageWithoutReloading)
{
    TextPicker::instance().setLanguage(QStringLiteral("en"));
    TestSupport::QmlSmoke smoke;
    smoke.engine().addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&smoke.engine());
    component.setData(R"(
        import QtQuick
        import VELQ.Kit
        Item {
            property string picked: Texts.pick("Loading…", "Загрузка…")
            property string spoken: Texts.duration(3725)
            property string size: Texts.byteCount(1500000)
        })",
                      QUrl());
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << qPrintable(component.errorString());
    EXPECT_EQ(object->property("picked").toString(), QStringLiteral("Loading…"));
    // 3725 seconds are 1 × 3600 + 2 × 60 + 5.
    EXPECT_EQ(object->property("spoken").toString(), QStringLiteral("1h 2m 5s"));

    TextPicker::instance().setLanguage(QStringLiteral("ru"));
    // The same object is read again with no event processing in between, so setLanguage() has to
    // update the bindings before it returns.
    EXPECT_EQ(object->property("picked").toString(), QString::fromUtf8("Загрузка…"));
    EXPECT_EQ(object->property("spoken").toString(), QString::fromUtf8("1 ч 2 мин 5 с"));
    // Sizes count in decimal units, 1,500,000 / 1,000,000 = 1.5, written with a comma in Russian.
    EXPECT_EQ(object->property("size").toString(), QString::fromUtf8("1,5 МБ"));

    // A blank code is refused and changes nothing.
    TextPicker::instance().setLanguage(QStringLiteral("  "));
    EXPECT_EQ(TextPicker::instance().language(), QStringLiteral("ru"));
    TextPicker::instance().setLanguage(QStringLiteral("en"));
    EXPECT_EQ(object->property("picked").toString(), QStringLiteral("Loading…"));
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST(KitQml, PickerKeepsEveryCharacterOfItsTexts)
{
    // With the Russian catalogue loaded, "Unknown" has an entry; these texts only begin
    // with it, and hold characters a C string or UTF-8 cannot carry.
    QTranslator catalogue;
    ASSERT_TRUE(catalogue.load(Localization::cataloguePath(QStringLiteral("ru"))));
    ASSERT_TRUE(QCoreApplication::installTranslator(&catalogue));
    // The null is joined on as a QChar, so the string keeps all 16 characters. Cut at the null as
    // a C string is, it would become "Unknown", which does have an entry, and the wrong text would
    // come back translated.
    const QString withNull = QStringLiteral("Unknown") + QChar(u'\0') + QStringLiteral(" speaker");
    const QString withNullRu = QStringLiteral("Неизвестно") + QChar(u'\0') + QStringLiteral(" говорящий");
    // 0xD83D is the first half of a surrogate pair without its second half. UTF-8 cannot encode
    // it, so a round trip would replace it and the comparison would fail.
    const QString withLoneSurrogate = QStringLiteral("Unknown ") + QChar(0xD83D);
    const QString withLoneSurrogateRu = QStringLiteral("Неизвестно ") + QChar(0xD83D);
    struct Case
    {
        QString en, ru;
    };
    const Case cases[] = {{withNull, withNullRu}, {withLoneSurrogate, withLoneSurrogateRu}};

    TestSupport::QmlSmoke smoke;
    smoke.engine().addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&smoke.engine());
    component.setData(R"(
        import QtQuick
        import VELQ.Kit
        Item {
            property string en
            property string ru
            readonly property string picked: Texts.pick(en, ru)
            readonly property string catalogued: Texts.catalogue(en)
        })",
                      QUrl());
    std::unique_ptr<QObject> object(component.create());
    ASSERT_TRUE(object) << qPrintable(component.errorString());

    for (const QString &language : {QStringLiteral("en"), QStringLiteral("ru")}) {
        TextPicker::instance().setLanguage(language);
        for (const Case &c : cases) {
            const QString expected = language == QLatin1String("ru") ? c.ru : c.en;
            EXPECT_EQ(TextPicker::instance().pickFor(language, c.en, c.ru), expected);
            // A text without an entry comes back unchanged, so the English text is expected in
            // Russian too.
            EXPECT_EQ(TextPicker::instance().catalogueFor(language, c.en), c.en);
            // picked depends on both properties and is evaluated again after each change, so it is
            // read only once both are set.
            object->setProperty("en", c.en);
            object->setProperty("ru", c.ru);
            EXPECT_EQ(object->property("picked").toString(), expected);
            EXPECT_EQ(object->property("catalogued").toString(), c.en);
        }
    }
    // The entry itself still translates.
    EXPECT_EQ(TextPicker::instance().catalogueFor(QStringLiteral("ru"), QStringLiteral("Unknown")), QStringLiteral("Неизвестно"));
    // Installing does not hand over ownership. The catalogue is a local object, and it is taken
    // out here so that later tests run without it.
    QCoreApplication::removeTranslator(&catalogue);
    TextPicker::instance().setLanguage(QStringLiteral("en"));
    EXPECT_TRUE(smoke.warnings().isEmpty()) << qPrintable(smoke.warnings().join(QLatin1Char('\n')));
}

TEST(KitQml, EveryTextElementOfTheKitIsPlainText)
{
    // Each `Text {` block must say `textFormat: Text.PlainText`, so that names, mail and
    // model output bound to it can never be read as markup.
    const QRegularExpression opening(QStringLiteral(R"((^|[\s{;])Text\s*\{)"));
    int blocks = 0;
    QStringList offenders;
    QStringList paths;
    for (const QString &name : kitQmlFiles())
        paths.append(sourceRoot() + QStringLiteral("/views/kit/") + name);
    // The gallery lies in the tests folder, outside the kit's own, so it has to be added by hand.
    paths.append(galleryPath());
    for (const QString &path : paths) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
        const QString text = QString::fromUtf8(file.readAll());
        auto matches = opening.globalMatch(text);
        while (matches.hasNext()) {
            const auto match = matches.next();
            // The block runs to its matching closing brace.
            int depth = 0;
            // Starts on the opening brace itself, so the first step raises depth to 1. In `Text {
            // a: { } }` the depth goes 1, 2, 1, 0, and the loop stops at the last brace. An
            // unclosed block runs to the end of the file.
            qsizetype end = match.capturedEnd() - 1;
            for (; end < text.size(); ++end) {
                if (text[end] == QLatin1Char('{'))
                    ++depth;
                else if (text[end] == QLatin1Char('}') && --depth == 0)
                    break;
            }
            const QString block = text.mid(match.capturedStart(), end - match.capturedStart());
            ++blocks;
            // The offender is shown by its first 60 characters with white space collapsed, enough
            // to find it in the file.
            if (!block.contains(QLatin1String("textFormat: Text.PlainText")))
                offenders.append(QFileInfo(path).fileName() + QStringLiteral(": ") + block.left(60).simplified());
        }
    }
    // Guards against a pattern or path that finds no blocks, which would leave the list of
    // offenders empty.
    EXPECT_GE(blocks, 4);
    EXPECT_TRUE(offenders.isEmpty()) << qPrintable(offenders.join(QLatin1Char('\n')));
}

} // namespace KitQmlTestFile
