// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QtQml/qqmlregistration.h>

class PersistentModel;

/// @brief Rows of one sidebar list over records. A new list of records is applied in place:
/// rows that left are removed, rows that came are inserted, rows whose place changed are
/// moved; a list that keeps fewer than half of its rows is replaced in one reset.
class SidebarRecordRows : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The sidebar makes its rows")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
public:
    enum Role { IdRole = Qt::UserRole + 1, FirstRecordRole };

    explicit SidebarRecordRows(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] int count() const { return static_cast<int>(m_rows.size()); }
    [[nodiscard]] PersistentModel *recordAt(int row) const { return m_rows.value(row); }
    [[nodiscard]] const QList<PersistentModel *> &records() const { return m_rows; }

    void setRecords(const QList<PersistentModel *> &records);
    template<class Record>
    void setRecordsOf(const QList<Record *> &records)
    {
        setRecords(QList<PersistentModel *>(records.cbegin(), records.cend()));
    }
    /// The shown values of @p record changed (its row, if it has one, is announced).
    void refresh(const PersistentModel *record);
    /// Every row's shown values changed (the interface language changed).
    void refreshAll();

Q_SIGNALS:
    void countChanged();

private:
    QList<PersistentModel *> m_rows;
};

/// @brief Interview rows: the title (or "Untitled"), the candidate's display name, and
/// either the recorded duration of a completed interview or its creation date.
class InterviewRows : public SidebarRecordRows
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The sidebar makes its rows")
public:
    enum Role { TitleRole = FirstRecordRole, CandidateRole, DurationRole, CreatedAtRole };
    using SidebarRecordRows::SidebarRecordRows;

    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
};

/// @brief Role rows: the title, the department, the number of candidates and whether the
/// role is closed.
class RoleRows : public SidebarRecordRows
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The sidebar makes its rows")
public:
    enum Role { TitleRole = FirstRecordRole, DepartmentRole, CandidateCountRole, ClosedRole };
    using SidebarRecordRows::SidebarRecordRows;

    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;
};

/// The title an interview row shows: the title as stored (an empty one stays empty), or
/// "Untitled" when there is none.
[[nodiscard]] QString interviewRowTitle(const std::optional<QString> &title);
/// The candidate line of the live interview's row: the name as stored (blank names stay as
/// they are), or "No candidate" when there is none.
[[nodiscard]] QString liveRowCandidate(const std::optional<QString> &candidateName);
