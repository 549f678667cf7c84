// SPDX-License-Identifier: MIT
#pragma once

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class AuthService;
class ModelContext;

/// @brief The feature tour: three pages, paged with buttons, the keyboard or a sideways
/// drag, left with Skip or Get Started.
///
/// Leaving marks onboarding as completed on the user's record and saves the store; the
/// gate moves on to the workspace only once that is stored. A save the store refuses
/// takes the mark back and says so, and the tour stays.
class FeatureTourViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The shell makes the feature tour's model")
    Q_PROPERTY(int currentPage READ currentPage NOTIFY pageChanged)
    Q_PROPERTY(bool isForward READ isForward NOTIFY pageChanged)
    Q_PROPERTY(int pageCount READ pageCount CONSTANT)
    Q_PROPERTY(bool isLastPage READ isLastPage NOTIFY pageChanged)
    /// The pages: lists of {icon, headline, description}, in the interface language.
    Q_PROPERTY(QVariantList pages READ pages CONSTANT)
    Q_PROPERTY(bool isFinishing READ isFinishing NOTIFY isFinishingChanged)
    /// Why finishing could not be saved; empty otherwise.
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)

public:
    /// How far a drag must go sideways (more than this) to turn the page.
    static constexpr double kSwipeDistance = 50;

    FeatureTourViewModel(AuthService &auth, ModelContext &context, QObject *parent = nullptr);

    [[nodiscard]] int currentPage() const { return m_currentPage; }
    [[nodiscard]] bool isForward() const { return m_isForward; }
    [[nodiscard]] int pageCount() const { return static_cast<int>(m_pages.size()); }
    [[nodiscard]] bool isLastPage() const { return m_currentPage == pageCount() - 1; }
    [[nodiscard]] QVariantList pages() const { return m_pages; }
    [[nodiscard]] bool isFinishing() const { return m_isFinishing; }
    [[nodiscard]] QString errorText() const { return m_errorText; }

    Q_INVOKABLE void goToPage(int page);
    /// Next, or Get Started on the last page.
    Q_INVOKABLE void forward();
    /// A sideways drag ended @p dx points from where it began: left pages on, right back.
    Q_INVOKABLE void swipeEnded(double dx);
    /// Skip or Get Started: onboarding is completed and saved.
    Q_INVOKABLE void finish();

Q_SIGNALS:
    void pageChanged();
    void isFinishingChanged();
    void errorTextChanged();

private:
    static QCoro::Task<void> store(QPointer<FeatureTourViewModel> self);
    void setFinishing(bool on);

    AuthService &m_auth;
    QPointer<ModelContext> m_context;
    QVariantList m_pages;
    int m_currentPage = 0;
    bool m_isForward = true;
    bool m_isFinishing = false;
    QString m_errorText;
};
