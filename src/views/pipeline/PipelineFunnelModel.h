// SPDX-License-Identifier: MIT
#pragma once

#include "PipelineFigures.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <array>

/// @brief The funnel's five rows, new to rejected: the status's name, how many candidates
/// hold it and the share of the widest bar. Always five rows; a change announces only the
/// rows whose values changed.
class PipelineFunnelModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A role's page makes its funnel")

public:
    enum Role {
        StatusRole = Qt::UserRole + 1, ///< the status's stored text ("new", …)
        NameRole,                      ///< the status's name in the interface language
        CountRole,
        FractionRole,                  ///< the count over the largest count; 0 without candidates
    };

    explicit PipelineFunnelModel(QObject *parent = nullptr);

    [[nodiscard]] int rowCount(const QModelIndex &parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex &index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

    [[nodiscard]] const std::array<PipelineFunnel::Row, 5> &rows() const { return m_rows; }
    void setEntries(const QList<PipelineEntry> &entries);
    /// The names follow the interface language.
    void languageChanged();

    /// @return the width of a bar in a track @p trackWidth wide (PipelineFunnel::barWidth).
    Q_INVOKABLE static double barWidth(int count, double fraction, double trackWidth);

private:
    std::array<PipelineFunnel::Row, 5> m_rows;
};
