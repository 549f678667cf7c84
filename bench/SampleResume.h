// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

namespace BenchData {

/// About 3,500 characters: a headline, roles with bullet points, skills; @p n names the
/// candidate and varies the bullets' order.
inline QString resume(int n)
{
    QString text = QStringLiteral("Candidate %1\nSenior Platform Engineer, Berlin\n\nExperience\n").arg(n);
    const char *bullets[] = {
        "Built event pipelines in Go and Kafka that carry 40,000 messages a second.",
        "Moved the monolith's deployment to Kubernetes with blue-green releases.",
        "Led a team of six engineers through the payments migration.",
        "Wrote the on-call handbook and cut paging by half.",
        "Designed the Postgres schema for billing and its reporting views.",
    };
    for (int job = 0; text.size() < 3400; ++job) {
        text += QStringLiteral("\nCompany %1, Engineer, %2-%3\n").arg(job).arg(2008 + job).arg(2009 + job);
        for (int b = 0; b < 5; ++b)
            text += QStringLiteral("- ") + QString::fromUtf8(bullets[(job + b + n) % 5]) + QLatin1Char('\n');
    }
    return text + QStringLiteral("\nSkills: Go, Kafka, Kubernetes, Postgres, Terraform\n");
}

} // namespace BenchData
