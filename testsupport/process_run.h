#pragma once
// Runs a program as a user would from a shell, for tests of the command-line companions.

#include <QByteArray>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

struct ProcessRun {
    int status = -1;  // the exit status, or -1 when the program crashed or never ended
    QByteArray out;
    QByteArray err;
};

// What a run may set beyond the arguments. Standard input gets input and is then closed.
struct ProcessSetup {
    QByteArray input;
    QString workingDirectory;             // empty: the test's own
    QString outputFile;                   // standard output goes to this file instead of out
    std::function<void()> inChild;        // runs in the child just before the program starts
    QStringList unsetVariables;           // removed from the environment the program gets
};

inline ProcessRun runProcess(const QString& program, const QStringList& arguments, const ProcessSetup& setup,
                             int timeoutMs = 120000)
{
    QProcess process;
    if (!setup.workingDirectory.isEmpty())
        process.setWorkingDirectory(setup.workingDirectory);
    if (!setup.outputFile.isEmpty())
        process.setStandardOutputFile(setup.outputFile);
    if (!setup.unsetVariables.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& name : setup.unsetVariables)
            environment.remove(name);
        process.setProcessEnvironment(environment);
    }
    if (setup.inChild)
        process.setChildProcessModifier(setup.inChild);
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForStarted(timeoutMs)) << program.toStdString();
    process.write(setup.input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(timeoutMs)) << program.toStdString();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

inline ProcessRun runProcess(const QString& program, const QStringList& arguments, int timeoutMs = 120000)
{
    return runProcess(program, arguments, ProcessSetup{}, timeoutMs);
}

// A window program run with no display of any kind and no platform chosen: one that started its
// window toolkit would fail here instead of answering.
inline ProcessRun runWithoutDisplay(const QString& program, const QStringList& arguments)
{
    ProcessSetup setup;
    setup.unsetVariables = {QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY"),
                            QStringLiteral("QT_QPA_PLATFORM")};
    return runProcess(program, arguments, setup, 30000);
}
