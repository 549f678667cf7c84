// SPDX-License-Identifier: MIT
// The new-interview sheet's résumé: the shared intake, with the banner for its errors.
#include "NewInterviewViewModel.h"

#include "ResumeIntake.h"

bool NewInterviewViewModel::isExtracting() const
{
    return m_resume->isExtracting();
}

bool NewInterviewViewModel::isDropTargeted() const
{
    return m_resume->isDropTargeted();
}

void NewInterviewViewModel::setIsDropTargeted(bool targeted)
{
    m_resume->setIsDropTargeted(targeted);
}

bool NewInterviewViewModel::hasSummary() const
{
    return m_resume->hasSummary();
}

std::optional<CVSummary> NewInterviewViewModel::cvSummary() const
{
    return m_resume->summary();
}

QString NewInterviewViewModel::summaryLine() const
{
    return m_resume->summaryLine();
}

QStringList NewInterviewViewModel::summarySkills() const
{
    return m_resume->summarySkills();
}

QStringList NewInterviewViewModel::fileNameFilters()
{
    return ResumeIntake::fileNameFilters();
}

QString NewInterviewViewModel::dropHint()
{
    return ResumeIntake::dropHint();
}

bool NewInterviewViewModel::handleCVDrop(const QList<QUrl> &urls)
{
    return m_resume->handleDrop(urls);
}

void NewInterviewViewModel::handleImportError(const QString &description)
{
    setStartError(description);
}

void NewInterviewViewModel::processCV(const QUrl &file)
{
    m_resume->process(file);
}

void NewInterviewViewModel::cancelExtraction()
{
    m_resume->cancel();
}

void NewInterviewViewModel::clearCV()
{
    m_resume->setSummary(std::nullopt);
    m_extractedResumeText.reset();
}
