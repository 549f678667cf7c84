// SPDX-License-Identifier: MIT
#include "export/ExportError.h"

#include "Utilities/Localization.h"

namespace {

const char *kindName(ExportError::Kind kind)
{
    switch (kind) {
    case ExportError::Kind::Encoding: return "encoding";
    case ExportError::Kind::EmptyDocument: return "empty document";
    case ExportError::Kind::FormatUnavailable: return "format unavailable";
    case ExportError::Kind::InterviewMissing: return "interview missing";
    case ExportError::Kind::NotALocalFile: return "not a local file";
    case ExportError::Kind::FolderNotWritable: return "folder not writable";
    case ExportError::Kind::DiskFull: return "disk full";
    case ExportError::Kind::WriteFailed: return "write failed";
    case ExportError::Kind::RenderFailed: return "render failed";
    }
    return "export";
}

} // namespace

ExportError::ExportError(Kind kind, const QString &detail)
    : std::runtime_error(std::string("export failed: ") + kindName(kind))
    , m_kind(kind)
    , m_detail(detail)
{
}

QString ExportError::errorDescription() const
{
    switch (m_kind) {
    case Kind::Encoding:
        return localizeText(QStringLiteral("This interview can't be written as a file: it holds a value that is not a valid "
                                           "number (%1). Nothing was saved."),
                            QStringLiteral("Это собеседование не удаётся записать в файл: в нём есть значение, которое не "
                                           "является допустимым числом (%1). Ничего не сохранено."))
            .arg(m_detail);
    case Kind::EmptyDocument:
        return localizeText(QStringLiteral("The export came out empty, so no file was saved."),
                            QStringLiteral("Экспорт получился пустым, поэтому файл не сохранён."));
    case Kind::FormatUnavailable:
        return localizeText(QStringLiteral("This format can't be exported yet."),
                            QStringLiteral("Этот формат пока нельзя экспортировать."));
    case Kind::InterviewMissing:
        return localizeText(QStringLiteral("This interview no longer exists."),
                            QStringLiteral("Этого собеседования больше нет."));
    case Kind::NotALocalFile:
        return localizeText(QStringLiteral("Choose a place on this computer to save the file."),
                            QStringLiteral("Выберите место на этом компьютере, чтобы сохранить файл."));
    case Kind::FolderNotWritable:
        return localizeText(QStringLiteral("The file can't be saved in this folder: you don't have permission to write there. "
                                           "Choose another folder."),
                            QStringLiteral("В эту папку нельзя сохранить файл: нет прав на запись. Выберите другую папку."));
    case Kind::DiskFull:
        return localizeText(QStringLiteral("The file could not be saved: the disk is full. Free some space or choose another "
                                           "place. Nothing was written."),
                            QStringLiteral("Не удалось сохранить файл: на диске нет места. Освободите место или выберите "
                                           "другое. Ничего не записано."));
    case Kind::WriteFailed:
        return localizeText(QStringLiteral("The file could not be saved (%1). Nothing was written."),
                            QStringLiteral("Не удалось сохранить файл (%1). Ничего не записано."))
            .arg(m_detail);
    case Kind::RenderFailed:
        return localizeText(QStringLiteral("The report could not be made (%1). Nothing was saved."),
                            QStringLiteral("Не удалось создать отчёт (%1). Ничего не сохранено."))
            .arg(m_detail);
    }
    return {};
}
