/*
 * Resolves the template's program first, then sets up the process's channels, limit and folder,
 * and launches it. A failure reaches the caller through one callback on two paths: directly when
 * no executable is found, or through errorOccurred when the launch itself fails.
 */
#include "playback/startcommand.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace {

// A bare name is looked up in PATH; a name with a slash is taken as a path, a relative one from
// our own current directory. An empty result means there is nothing to start.
QString ExecutableFor(const std::string& program)
{
    const QString name = QString::fromStdString(program);
    if (name.isEmpty())
        return {};
    if (!name.contains('/'))
        return QStandardPaths::findExecutable(name);
    const QFileInfo file(name);
    return file.isFile() && file.isExecutable() ? name : QString();
}

} // namespace

void StartCommand(TGroupProcess& process, const std::string& templ, const std::vector<std::string>& urls,
                  const std::string& target, const TStartOptions& options, std::function<void()> failed)
{
    // The previous start's failure report belongs to that start.
    QObject::disconnect(&process, &QProcess::errorOccurred, nullptr, nullptr);

    const TCommandLine line = BuildCommandLine(templ, urls, target);
    const QString program = ExecutableFor(line.Program);
    if (program.isEmpty()) {
        if (failed)
            failed();
        return;
    }
    QStringList arguments;
    arguments.reserve(qsizetype(line.Arguments.size()));
    for (const std::string& argument : line.Arguments)
        arguments.append(QString::fromStdString(argument));

    // QProcess applies channel modes when it starts, so they have to be set before StartLeader.
    if (options.PipeOutput) {
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.setInputChannelMode(QProcess::ManagedInputChannel);
    } else {
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.setInputChannelMode(QProcess::ForwardedInputChannel);
    }
    process.SetUnreadOutputLimit(options.PipeOutput ? options.UnreadOutputLimit : 0);
    process.setWorkingDirectory(QString::fromStdString(options.WorkingDirectory));
    // Connected before the start so that an immediate failure is caught. Other errors, such as a
    // crash later on, do not call `failed`.
    if (failed)
        QObject::connect(&process, &QProcess::errorOccurred, &process, [failed](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart)
                failed();
        });
    process.StartLeader(program, arguments);
    if (options.PipeOutput)
        process.closeWriteChannel();   // a downloader that asks a question reads end of input
}
