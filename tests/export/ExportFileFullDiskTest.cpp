// SPDX-License-Identifier: MIT
// The export writer on a disk that is really full: a small tmpfs that full_disk.sh mounts in
// a mount namespace of the test's own (the CTest test export.full_disk). A write that does not
// fit says that the disk is full, in the interface's language, and leaves the file it was to
// replace as it was, with nothing beside it.
#include "../app/ShellScreenDriver.h"
#include "export/ExportError.h"
#include "export/ExportFile.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace ExportFileFullDiskTestFile {

namespace {

/// Fills the disk of @p folder with the file "filler", then frees @p room bytes of it.
void fill(const QString &folder, qint64 room)
{
    QFile filler(QDir(folder).filePath(QStringLiteral("filler")));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly | QIODevice::Append));
    const QByteArray block(4096, 'f');
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    filler.close();
    ASSERT_TRUE(filler.resize(std::max<qint64>(0, filler.size() - room)));
}

} // namespace

TEST(ExportFileOnAFullDisk, SaysTheDiskIsFullAndKeepsTheFileItWasToReplace)
{
    const QString disk = qEnvironmentVariable("VELQ_FULL_DISK");
    if (disk.isEmpty())
        GTEST_SKIP() << "runs as export.full_disk";
    const QString earlier = QDir(disk).filePath(QStringLiteral("earlier.json"));
    const QByteArray kept("{\"kept\":true}\n");
    ExportFile::write(earlier, kept);

    const struct
    {
        const char *name;
        qint64 room;
        qsizetype size;
    } cases[] = {
        // Written in part, then refused.
        {"larger than the room left", 8192, 200000},
        // Held in the file's buffer, refused only when it is flushed.
        {"small, on a disk with no room", 0, 100},
    };
    for (const auto &c : cases) {
        for (const QString &target : {earlier, QDir(disk).filePath(QStringLiteral("new.json"))}) {
            SCOPED_TRACE(std::string(c.name) + " into " + QFileInfo(target).fileName().toStdString());
            fill(disk, c.room);
            try {
                ExportFile::write(target, QByteArray(c.size, 'x'));
                ADD_FAILURE() << "the write was reported as done";
            } catch (const ExportError &e) {
                EXPECT_EQ(e.kind(), ExportError::Kind::DiskFull) << qPrintable(e.errorDescription());
                {
                    ShellTest::InterfaceLanguage english(QStringLiteral("en"));
                    EXPECT_EQ(e.errorDescription(), QStringLiteral("The file could not be saved: the disk is full. Free some "
                                                                   "space or choose another place. Nothing was written."));
                }
                ShellTest::InterfaceLanguage russian(QStringLiteral("ru"));
                EXPECT_EQ(e.errorDescription(), QStringLiteral("Не удалось сохранить файл: на диске нет места. Освободите "
                                                               "место или выберите другое. Ничего не записано."));
            }
            QFile file(earlier);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.readAll(), kept);
            EXPECT_EQ(QDir(disk).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                      (QStringList{QStringLiteral("earlier.json"), QStringLiteral("filler")}));
            ASSERT_TRUE(QFile::remove(QDir(disk).filePath(QStringLiteral("filler"))));
        }
    }
}

} // namespace ExportFileFullDiskTestFile
