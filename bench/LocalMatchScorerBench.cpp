// SPDX-License-Identifier: MIT
// The local scorer runs whenever no OpenAI key is configured, once per candidate added to a
// role; a whole pipeline is rescored after a role's skills change.
#include "ai/LocalMatchScorer.h"

#include <benchmark/benchmark.h>

namespace {

/// About two pages of résumé (some 6,000 characters): a summary, roles with bullet points,
/// skills and education.
QString twoPageResume()
{
    QString text = QStringLiteral(
        "Ada Lovelace\nSenior Data Engineer\nada@example.com | +44 20 7946 0000 | London\n\n"
        "Summary\nData engineer with 9+ years of experience building analytics platforms, streaming "
        "pipelines and self-service reporting for finance and operations teams.\n\nExperience\n");
    const char *bullets[] = {
        "Designed and ran batch pipelines in Python and SQL that load 2 TB a day into the warehouse.",
        "Moved reporting from spreadsheets to Looker dashboards used by 300 analysts each week.",
        "Led the migration of nightly jobs to Airflow, cutting failures by 80 percent!",
        "Built event streaming on Kafka with exactly-once delivery into Snowflake.",
        "Mentored four engineers; ran code review and on-call rotations for the data team.",
        "Modelled revenue and cost metrics in dbt with tests and documentation for every model.",
    };
    for (int job = 0; text.size() < 5600; ++job) {
        text += QStringLiteral("\nCompany %1, Data Engineer, %2-%3\n").arg(job).arg(2005 + job).arg(2006 + job);
        for (int b = 0; b < 6; ++b)
            text += QStringLiteral("- ") + QString::fromUtf8(bullets[(job + b) % 6]) + QLatin1Char('\n');
    }
    text += QStringLiteral("\nSkills\nPython, SQL, dbt, Airflow, Kafka, Snowflake, Looker, Terraform, Docker, Git.\n\n"
                           "Education\nMSc Computer Science, University of London, 2012.\n");
    return text;
}

void BM_LocalMatchScore(benchmark::State &state)
{
    const QString resume = twoPageResume();
    const QStringList must = {
        QStringLiteral("Python"),     QStringLiteral("SQL"),          QStringLiteral("dbt"),      QStringLiteral("Airflow"),
        QStringLiteral("Kafka"),      QStringLiteral("Snowflake"),    QStringLiteral("Kubernetes"), QStringLiteral("Data Modeling"),
        QStringLiteral("Spark"),      QStringLiteral("Looker"),       QStringLiteral("Terraform"), QStringLiteral("CI/CD"),
    };
    const QStringList nice = {
        QStringLiteral("Go"),     QStringLiteral("Rust"),   QStringLiteral("BigQuery"),      QStringLiteral("Machine Learning"),
        QStringLiteral("Docker"), QStringLiteral("GraphQL"), QStringLiteral("Stakeholder Management"), QStringLiteral("Flink"),
    };
    const QString description = QStringLiteral(
        "Own the analytics platform: pipelines, the warehouse and the metrics layer. Partner with finance and operations "
        "to deliver trusted reporting, mentor engineers and improve reliability of data delivery.");
    for (auto _ : state)
        benchmark::DoNotOptimize(LocalMatchScorer::score(resume, must, nice, description));
    state.SetLabel(QStringLiteral("%1 chars, %2 skills").arg(resume.size()).arg(must.size() + nice.size()).toStdString());
}
BENCHMARK(BM_LocalMatchScore)->Unit(benchmark::kMicrosecond);

} // namespace
