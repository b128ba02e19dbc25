#pragma once
// The qubo-scrape tool run as a program on saved pages: its exit code, what it printed, and
// the JSON of its output.

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QStringList>

#include <string>

struct TToolRun {
    int ExitCode = -1;   // -1 when it did not end by itself within a minute
    QByteArray Out;
    QByteArray Err;
    QJsonObject Json;
};

inline TToolRun RunTool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(QUBO_SCRAPE_TOOL), arguments);
    TToolRun run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.ExitCode = process.exitCode();
    run.Out = process.readAllStandardOutput();
    run.Err = process.readAllStandardError();
    run.Json = QJsonDocument::fromJson(run.Out).object();
    return run;
}

// Texts come back as the very bytes the scraper found.
inline std::string Bytes(const QJsonValue& value)
{
    return value.toString().toLatin1().toStdString();
}
