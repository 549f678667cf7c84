// SPDX-License-Identifier: MIT
#pragma once

#include "export/ExportFormat.h"
#include "model/Interview.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

class Clock;

/// @brief The export sheet of one interview: the format chosen, the file name proposed to
/// the save panel, the export itself and its failure.
///
/// The sheet's Export button calls beginExport(), which asks the sheet for the save panel
/// (savePanelRequested()); the panel answers with saveTo() or savePanelCancelled(). saveTo()
/// produces the file's bytes in the format chosen at that moment and writes them on a worker
/// thread through QSaveFile; then the sheet closes (dismissRequested()). A failure (a value
/// with no form in the file, empty output, a folder that refuses the write) keeps the sheet
/// open with its text in errorText, and leaves no file behind, empty or partial.
class InterviewExportSheetModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The dashboard makes the export sheet's model")
    /// Every format in the picker's order: {raw, label, available}. PDF is listed always and
    /// offered only once the report renderer is part of the build.
    Q_PROPERTY(QVariantList formats READ formats CONSTANT)
    /// The raw text of the chosen format ("json" first).
    Q_PROPERTY(QString selectedFormat READ selectedFormat WRITE setSelectedFormat NOTIFY selectedFormatChanged)
    Q_PROPERTY(bool isExporting READ isExporting NOTIFY isExportingChanged)
    /// Why the last export made no file; empty otherwise.
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(int segmentCount READ segmentCount CONSTANT)
    /// "12 segments will be exported", in the interface's language.
    Q_PROPERTY(QString segmentCountText READ segmentCountText NOTIFY languageChanged)
    /// Whether the interview has a readable candidate analysis (else the sheet warns).
    Q_PROPERTY(bool hasAnalysis READ hasAnalysis CONSTANT)
    /// The save panel's proposal for the chosen format.
    Q_PROPERTY(QString fileName READ fileName NOTIFY selectedFormatChanged)
    Q_PROPERTY(QUrl proposedFile READ proposedFile NOTIFY selectedFormatChanged)
    Q_PROPERTY(QUrl saveFolder READ saveFolder CONSTANT)
    Q_PROPERTY(QStringList nameFilters READ nameFilters NOTIFY selectedFormatChanged)
    Q_PROPERTY(QString defaultSuffix READ defaultSuffix NOTIFY selectedFormatChanged)
    /// The file the last export wrote; empty until one succeeded.
    Q_PROPERTY(QString savedPath READ savedPath NOTIFY savedPathChanged)

public:
    /// The PDF report of an interview as bytes (empty when it cannot be drawn).
    /// Takes what the report needs from the interview (on the main thread) and returns the
    /// work that draws it, which runs on a worker thread and throws ExportError when it fails.
    using PdfRendering = std::function<std::function<QByteArray()>(const Interview &)>;

    /// @param clock the time the Markdown report's footer shows.
    /// @param pdfRendering the report renderer; while none is given, PDF is listed but not offered.
    /// @param saveFolder where the save panel opens; the user's documents (or home) when empty.
    InterviewExportSheetModel(Interview *interview, const Clock &clock, PdfRendering pdfRendering = {},
                              const QString &saveFolder = QString(), QObject *parent = nullptr);
    ~InterviewExportSheetModel() override;

    [[nodiscard]] Interview *interview() const { return m_interview; }
    [[nodiscard]] QVariantList formats() const;
    [[nodiscard]] QString selectedFormat() const;
    /// Chooses a format by its raw text; a text naming none, or a format not offered, is ignored.
    void setSelectedFormat(const QString &raw);
    [[nodiscard]] ExportFormat format() const { return m_format; }
    [[nodiscard]] bool isAvailable(ExportFormat format) const;
    [[nodiscard]] bool isExporting() const { return m_isExporting; }
    [[nodiscard]] QString errorText() const { return m_errorText; }
    [[nodiscard]] int segmentCount() const { return m_segmentCount; }
    [[nodiscard]] QString segmentCountText() const;
    [[nodiscard]] bool hasAnalysis() const { return m_hasAnalysis; }
    [[nodiscard]] QString fileName() const;
    [[nodiscard]] QUrl proposedFile() const;
    [[nodiscard]] QUrl saveFolder() const { return QUrl::fromLocalFile(m_saveFolder); }
    [[nodiscard]] QStringList nameFilters() const;
    [[nodiscard]] QString defaultSuffix() const;
    [[nodiscard]] QString savedPath() const { return m_savedPath; }

    /// The Export button: marks the export under way and asks for the save panel. Nothing
    /// while an export is under way.
    Q_INVOKABLE void beginExport();
    /// The panel's answer: the file to write. A name without an extension gets the format's.
    Q_INVOKABLE void saveTo(const QUrl &file);
    /// The panel was closed without a choice: nothing is written, the sheet stays.
    Q_INVOKABLE void savePanelCancelled();
    /// The Cancel button: closes the sheet (also during an export).
    Q_INVOKABLE void cancel();

    /// @return the file's bytes for @p format, made now from the interview.
    /// @throws ExportError (encoding failure, empty output, format not offered, no interview).
    [[nodiscard]] QByteArray produce(ExportFormat format) const;

Q_SIGNALS:
    void selectedFormatChanged();
    void isExportingChanged();
    void errorTextChanged();
    void savedPathChanged();
    void languageChanged();
    /// The sheet should show the save panel with fileName, proposedFile and nameFilters.
    void savePanelRequested();
    /// The sheet is done: the file is written, or the user cancelled it.
    void dismissRequested();

private:
    static QCoro::Task<void> write(QPointer<InterviewExportSheetModel> self, QString path, QByteArray bytes);
    static QCoro::Task<void> copyAndWriteJson(QPointer<InterviewExportSheetModel> self, QString path,
                                              QPointer<Interview> interview, const Clock *clock);
    static QCoro::Task<void> renderAndWrite(QPointer<InterviewExportSheetModel> self, QString path,
                                            std::function<QByteArray()> render);
    void setExporting(bool on);
    void setErrorText(const QString &text);
    void finish(const QString &path);
    void fail(const QString &text);

    QPointer<Interview> m_interview;
    const Clock &m_clock;
    PdfRendering m_pdfRendering;
    QString m_saveFolder;
    ExportFormat m_format = ExportFormat::Json;
    bool m_isExporting = false;
    bool m_panelOpen = false;
    QString m_errorText;
    QString m_savedPath;
    int m_segmentCount = 0;
    bool m_hasAnalysis = false;
};
