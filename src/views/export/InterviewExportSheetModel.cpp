// SPDX-License-Identifier: MIT
#include "InterviewExportSheetModel.h"

#include "TaskFailure.h"
#include "TextPicker.h"
#include "Utilities/Clock.h"
#include "Utilities/Formatters.h"
#include "Utilities/Localization.h"
#include "Utilities/Logging.h"
#include "export/ExportError.h"
#include "export/ExportFile.h"
#include "export/ExportJson.h"
#include "export/ExportRecordBuilder.h"
#include "export/InterviewCsvExport.h"
#include "export/InterviewMarkdownExport.h"
#include "model/Organization.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QVariantMap>

// Takes one export from the button to a file, with m_isExporting on from beginExport() until
// finish(), fail() or savePanelCancelled() turns it off. saveTo() takes one answer for each panel
// request and picks the path: CSV and Markdown bytes are made on the spot and go to write(), a PDF
// goes through renderAndWrite(), and JSON is first copied by copyAndWriteJson(). Both longer paths
// end in write() too. These tasks are static and hold the model by QPointer, so they can go on
// after the sheet's model is gone; then only the report back to it is skipped.
VELQ_LOGGING_CATEGORY(lcExportSheet, "export")

namespace {

QString defaultSaveFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt may name a documents folder that does not exist, so the folder is checked before the
    // panel is pointed at it.
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

} // namespace

// The clock is kept by reference and its address is handed to the JSON task, which can outlast
// this model, so the clock must outlive both.
InterviewExportSheetModel::InterviewExportSheetModel(Interview *interview, const Clock &clock, PdfRendering pdfRendering,
                                                     const QString &saveFolder, QObject *parent)
    : QObject(parent)
    , m_interview(interview)
    , m_clock(clock)
    , m_pdfRendering(std::move(pdfRendering))
    , m_saveFolder(saveFolder.isEmpty() ? defaultSaveFolder() : saveFolder)
{
    // Read once, as both properties are CONSTANT: segments added while the sheet is open do not
    // change the count shown. Without an interview they stay 0 and false.
    if (interview) {
        m_segmentCount = int(interview->segments().size());
        m_hasAnalysis = interview->analysis().has_value();
    }
    connect(&TextPicker::instance(), &TextPicker::languageChanged, this, &InterviewExportSheetModel::languageChanged);
}

InterviewExportSheetModel::~InterviewExportSheetModel() = default;

// Can be CONSTANT because availability depends only on m_pdfRendering, which is set in the
// constructor and not replaced later.
QVariantList InterviewExportSheetModel::formats() const
{
    QVariantList out;
    for (const ExportFormat f : ExportFormats::all()) {
        out.append(QVariantMap{{QStringLiteral("raw"), rawValue(f)},
                               {QStringLiteral("label"), ExportFormats::label(f)},
                               {QStringLiteral("available"), isAvailable(f)}});
    }
    return out;
}

bool InterviewExportSheetModel::isAvailable(ExportFormat format) const
{
    // The PDF report is drawn by its own renderer; without one the format is shown, not offered.
    return format != ExportFormat::Pdf || bool(m_pdfRendering);
}

QString InterviewExportSheetModel::selectedFormat() const
{
    return rawValue(m_format);
}

// Allowed during an export as well: until the panel answers, saveTo() still picks up the new
// format. The one signal also refreshes the file name, proposed file, name filters and suffix,
// which are all computed from m_format.
void InterviewExportSheetModel::setSelectedFormat(const QString &raw)
{
    const std::optional<ExportFormat> format = ExportFormats::fromRaw(raw);
    if (!format || *format == m_format || !isAvailable(*format))
        return;
    m_format = *format;
    Q_EMIT selectedFormatChanged();
}

QString InterviewExportSheetModel::segmentCountText() const
{
    const qint64 n = m_segmentCount;
    // Starts as the form for Many, so that case only leaves the switch. The number is filled in
    // after the language is chosen, so both texts need their %1.
    const char *russian = "%1 сегментов будет экспортировано";
    switch (Formatters::russianPlural(n)) {
    case Formatters::Plural::One: russian = "%1 сегмент будет экспортирован"; break;
    case Formatters::Plural::Few: russian = "%1 сегмента будут экспортированы"; break;
    case Formatters::Plural::Many: break;
    }
    return localizeText(QStringLiteral("%1 segments will be exported"), QString::fromUtf8(russian)).arg(n);
}

QString InterviewExportSheetModel::fileName() const
{
    if (!m_interview)
        return ExportFormats::suggestedFileName(std::nullopt, std::nullopt, std::nullopt, m_format);
    std::optional<QString> organization;
    if (const Organization *o = m_interview->organization())
        organization = o->name();
    return ExportFormats::suggestedFileName(organization, m_interview->candidateName(), m_interview->title(), m_format);
}

// fromLocalFile() escapes characters such as # and %, which a URL built from plain text would read
// as syntax.
QUrl InterviewExportSheetModel::proposedFile() const
{
    return QUrl::fromLocalFile(QDir(m_saveFolder).filePath(fileName()));
}

QStringList InterviewExportSheetModel::nameFilters() const
{
    return {ExportFormats::nameFilter(m_format)};
}

QString InterviewExportSheetModel::defaultSuffix() const
{
    return ExportFormats::fileExtension(m_format);
}

void InterviewExportSheetModel::beginExport()
{
    if (m_isExporting)
        return;
    setErrorText(QString());
    setExporting(true);
    // Set before the signal: a panel that answers from within the emit would otherwise be turned
    // away by saveTo() or savePanelCancelled().
    m_panelOpen = true;
    Q_EMIT savePanelRequested();
}

void InterviewExportSheetModel::savePanelCancelled()
{
    // A cancel that arrives after saveTo() took the answer must not clear m_isExporting while the
    // file is still being written.
    if (!m_panelOpen)
        return;
    m_panelOpen = false;
    setExporting(false);
}

// Only asks the sheet to close. A task already running is not stopped and still writes its file.
void InterviewExportSheetModel::cancel()
{
    Q_EMIT dismissRequested();
}

QByteArray InterviewExportSheetModel::produce(ExportFormat format) const
{
    if (!m_interview || m_interview->isDeleted())
        throw ExportError(ExportError::Kind::InterviewMissing);
    const Interview &interview = *m_interview;
    QByteArray bytes;
    switch (format) {
    case ExportFormat::Json:
        try {
            bytes = InterviewExport::encodeInterviewJSON(interview);
        } catch (const ExportEncodingError &error) {
            // Turned into an ExportError, the one type that saveTo() catches and produce()
            // promises.
            throw ExportError(ExportError::Kind::Encoding, error.path());
        }
        break;
    case ExportFormat::Csv: bytes = InterviewExport::exportInterviewCSV(interview).toUtf8(); break;
    case ExportFormat::Markdown: bytes = InterviewExport::exportInterviewMarkdown(interview, m_clock).toUtf8(); break;
    case ExportFormat::Pdf:
        // Drawn on a worker: see saveTo().
        throw ExportError(ExportError::Kind::FormatUnavailable);
    }
    if (bytes.isEmpty())
        throw ExportError(ExportError::Kind::EmptyDocument);
    return bytes;
}

void InterviewExportSheetModel::saveTo(const QUrl &file)
{
    if (!m_panelOpen)
        return;
    // Closed before any work, so a second answer to the same request cannot start a second write.
    // m_isExporting stays on until the task reports back.
    m_panelOpen = false;
    QString path;
    QByteArray bytes;
    std::function<QByteArray()> render;
    try {
        path = ExportFile::chosenPath(file);
        if (path.isEmpty())
            throw ExportError(ExportError::Kind::NotALocalFile);
        // Any text after the last dot counts as an extension: "report" gets the format's suffix,
        // while "report.txt" is kept as typed, whatever the format.
        if (QFileInfo(path).suffix().isEmpty())
            path += QLatin1Char('.') + defaultSuffix();
        // The format as it is now, not as it was when the panel opened. The report is drawn, and
        // the JSON written, on a worker from copies of the records: a long interview takes most
        // of a second.
        if (m_format == ExportFormat::Pdf) {
            // Calling an empty std::function would throw std::bad_function_call, which the catch
            // below does not handle.
            if (!m_pdfRendering)
                throw ExportError(ExportError::Kind::FormatUnavailable);
            if (!m_interview || m_interview->isDeleted())
                throw ExportError(ExportError::Kind::InterviewMissing);
            // This call runs now, on the main thread, and gathers what the report needs. Only the
            // function it returns goes to the worker.
            render = m_pdfRendering(*m_interview);
        } else if (m_format == ExportFormat::Json) {
            if (!m_interview || m_interview->isDeleted())
                throw ExportError(ExportError::Kind::InterviewMissing);
            const QPointer<InterviewExportSheetModel> self(this);
            TaskFailure::runDetached(copyAndWriteJson(self, path, m_interview, &m_clock), [self](const QString &text) {
                if (self)
                    self->fail(text);
            });
            return;
        } else {
            bytes = produce(m_format);
        }
    } catch (const ExportError &error) {
        // The log gets only the number of the error's kind; the message goes to the sheet and the
        // path is not logged.
        qCInfo(lcExportSheet) << "InterviewExportSheet.export failed kind=" << int(error.kind());
        fail(error.errorDescription());
        return;
    }
    const QPointer<InterviewExportSheetModel> self(this);
    // Set only for a PDF. JSON has returned by now, so what is left is CSV or Markdown with its
    // bytes ready.
    if (render) {
        TaskFailure::runDetached(renderAndWrite(self, path, std::move(render)), [self](const QString &text) {
            if (self)
                self->fail(text);
        });
        return;
    }
    TaskFailure::runDetached(write(self, path, bytes), [self](const QString &text) {
        if (self)
            self->fail(text);
    });
}

// The parameters are taken by value because the coroutine outlives the call in saveTo():
// references to its locals would dangle after the first suspension.
QCoro::Task<void> InterviewExportSheetModel::write(QPointer<InterviewExportSheetModel> self, QString path, QByteArray bytes)
{
    // Read before the bytes are moved away, for the log line at the end.
    const qsizetype size = bytes.size();
    try {
        co_await ExportFile::writeInBackground(path, std::move(bytes));
    } catch (const ExportError &error) {
        qCInfo(lcExportSheet) << "InterviewExportSheet.write failed kind=" << int(error.kind());
        // Checked after the wait, since the model may have been destroyed during it.
        if (self)
            self->fail(error.errorDescription());
        co_return;
    }
    qCInfo(lcExportSheet) << "InterviewExportSheet.write done bytes=" << size;
    if (self)
        self->finish(path);
}

QCoro::Task<void> InterviewExportSheetModel::renderAndWrite(QPointer<InterviewExportSheetModel> self, QString path,
                                                           std::function<QByteArray()> render)
{
    QByteArray bytes;
    try {
        bytes = co_await ExportFile::makeInBackground(std::move(render));
        // Thrown inside the try so that an empty document is logged and shown like any other
        // render failure, and write() is not reached.
        if (bytes.isEmpty())
            throw ExportError(ExportError::Kind::EmptyDocument);
    } catch (const ExportError &error) {
        qCInfo(lcExportSheet) << "InterviewExportSheet.render failed kind=" << int(error.kind());
        if (self)
            self->fail(error.errorDescription());
        co_return;
    }
    // Outside the try, as write() reports its own failures; the sheet hears of each outcome once.
    co_await write(self, path, std::move(bytes));
}

QCoro::Task<void> InterviewExportSheetModel::copyAndWriteJson(QPointer<InterviewExportSheetModel> self, QString path,
                                                               QPointer<Interview> interview, const Clock *clock)
{
    // The records are copied on the main thread in slices, the document written from the copy
    // on a worker: a transcript of many thousand segments never holds the window.
    std::optional<ExportableInterview> record = co_await InterviewExport::makeExportableInterviewInSlices(interview, clock);
    // No record means there was no interview left to copy, so it is reported as missing.
    if (!record) {
        if (self)
            self->fail(ExportError(ExportError::Kind::InterviewMissing).errorDescription());
        co_return;
    }
    // The function owns its copy of the record, so the worker reads no live Interview.
    // std::function needs a copyable capture, so ExportableInterview must stay copyable.
    std::function<QByteArray()> render = [copy = std::move(*record)] {
        try {
            return ExportJsonWriter::encode(copy.toJson());
        } catch (const ExportEncodingError &error) {
            // renderAndWrite() catches ExportError only, so the encoder's own error has to be
            // converted here, on its way out of the worker.
            throw ExportError(ExportError::Kind::Encoding, error.path());
        }
    };
    co_await renderAndWrite(self, path, std::move(render));
}

void InterviewExportSheetModel::finish(const QString &path)
{
    // The path is set and announced before the sheet is asked to close, so its handlers can read
    // it. m_isExporting goes off last: beginExport() called from one of those handlers does
    // nothing.
    m_savedPath = path;
    Q_EMIT savedPathChanged();
    Q_EMIT dismissRequested();
    setExporting(false);
}

// Asks for no dismissal, so the sheet stays with the text; turning m_isExporting off lets
// beginExport() run again.
void InterviewExportSheetModel::fail(const QString &text)
{
    setErrorText(text);
    setExporting(false);
}

void InterviewExportSheetModel::setExporting(bool on)
{
    if (m_isExporting == on)
        return;
    m_isExporting = on;
    Q_EMIT isExportingChanged();
}

void InterviewExportSheetModel::setErrorText(const QString &text)
{
    // The same failure twice in a row still signals twice, because beginExport() empties the text
    // in between.
    if (m_errorText == text)
        return;
    m_errorText = text;
    Q_EMIT errorTextChanged();
}
