// SPDX-License-Identifier: MIT
#include "ai/MatchScoringError.h"

#include <QCoreApplication>

namespace {

// Serves both the constructor, for what(), and errorDescription(). Only apiError uses the message;
// the other kinds have fixed texts.
QString describe(MatchScoringError::Kind kind, const QString &message)
{
    using K = MatchScoringError::Kind;
    // There is no default branch, so compilers can warn when a new kind has no text.
    switch (kind) {
    case K::apiError: return message;
    case K::noResumeText: return QCoreApplication::translate("MatchScoringError", "We need a resume to score this candidate.");
    case K::noJobRequirements:
        return QCoreApplication::translate("MatchScoringError", "Add some must-have skills to this role first.");
    case K::parseError:
        return QCoreApplication::translate("MatchScoringError", "Couldn't read the match results. Give it another shot?");
    }
    return message;
}

QString jobDescriptionParseText()
{
    return QCoreApplication::translate("JobDescriptionParsingError",
                                       "Something went wrong reading the AI response. Try again?");
}

} // namespace

// The base class is initialised before the members, so the message is still intact when describe()
// reads it, and is moved only afterwards. The what() text keeps the language of construction.
MatchScoringError::MatchScoringError(Kind kind, QString message)
    : std::runtime_error(describe(kind, message).toStdString())
    , m_kind(kind)
    , m_message(std::move(message))
{
}

QString MatchScoringError::errorDescription() const
{
    return describe(m_kind, m_message);
}

JobDescriptionParsingError::JobDescriptionParsingError()
    : std::runtime_error("Something went wrong reading the AI response. Try again?")
{
}

// Translated again at each call, whereas what() keeps the fixed English text.
QString JobDescriptionParsingError::errorDescription() const
{
    return jobDescriptionParseText();
}
