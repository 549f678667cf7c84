// SPDX-License-Identifier: MIT
#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <chrono>

class Sleeper;

/// @brief Reveals a text word by word, as if it were being typed.
///
/// `start()` shows the first word at once and one more every `wordInterval` seconds;
/// `completed` follows one interval after the last word. Under reduce motion, or for a
/// text without words, the whole text shows and `completed` comes at once. Words are cut
/// at spaces only, so line breaks and tabs travel with the word beside them; once every
/// word is out the text is shown exactly as given.
class WordStream : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(double wordInterval READ wordInterval WRITE setWordInterval NOTIFY wordIntervalChanged)
    Q_PROPERTY(int visibleCount READ visibleCount NOTIFY progressChanged)
    Q_PROPERTY(QString displayedText READ displayedText NOTIFY progressChanged)
    Q_PROPERTY(bool complete READ isComplete NOTIFY progressChanged)
    Q_PROPERTY(int newestWordStart READ newestWordStart NOTIFY progressChanged)
public:
    explicit WordStream(QObject *parent = nullptr);

    [[nodiscard]] QString text() const { return m_text; }
    void setText(const QString &text);
    [[nodiscard]] double wordInterval() const { return m_wordInterval; }
    void setWordInterval(double seconds);
    [[nodiscard]] int visibleCount() const { return m_visibleCount; }
    [[nodiscard]] QString displayedText() const;
    [[nodiscard]] bool isComplete() const { return m_complete; }
    /// Where in displayedText the word shown last begins, for its fade-in; -1 before the
    /// first word.
    [[nodiscard]] int newestWordStart() const;

    /// Plays the stream from its first word.
    Q_INVOKABLE void start();

Q_SIGNALS:
    void textChanged();
    void wordIntervalChanged();
    void progressChanged();
    /// The stream has ended (once per start).
    void completed();

private:
    static QCoro::Task<void> play(QPointer<WordStream> self, Sleeper *sleeper, int words, std::chrono::milliseconds interval);
    void finish();

    QString m_text;
    double m_wordInterval = 0.05;
    int m_visibleCount = 0;
    bool m_complete = false;
};
