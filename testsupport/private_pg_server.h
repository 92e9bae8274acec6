#pragma once
// A PostgreSQL server of one test's own (tests/pg_server.sh in a folder of /tmp), for tests that stop
// it and start it again under a client: the server the other tests share is never disturbed. The
// folder is short, as a socket's path must be (under 108 bytes), and the server's user may pass
// through it. Needs PROJECT_PG_SERVER_SCRIPT, the script's path.

#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class PrivatePgServer {
public:
    PrivatePgServer() : m_parent(QStringLiteral("/tmp/diskory-pg-XXXXXX"))
    {
        if (!m_parent.isValid()) {
            m_error = QStringLiteral("no folder in /tmp: ") + m_parent.errorString();
            return;
        }
        QFile::setPermissions(m_parent.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                   QFile::ExeGroup | QFile::ExeOther);
        m_dir = m_parent.filePath(QStringLiteral("pg"));
        m_error = script("start");
    }
    PrivatePgServer(const PrivatePgServer&) = delete;
    PrivatePgServer& operator=(const PrivatePgServer&) = delete;
    ~PrivatePgServer()
    {
        if (!m_dir.isEmpty())
            (void)script("stop");
    }

    // Why the server did not start, or empty.
    [[nodiscard]] const QString& error() const { return m_error; }
    // Its maintenance database, as a library location.
    [[nodiscard]] QString location() const
    {
        return QStringLiteral("pg:host=%1 user=postgres dbname=postgres").arg(m_dir);
    }

    // Stops the server (its sessions end at once) and starts it again; each returns the error, or
    // empty.
    QString pause() { return script("pause"); }
    QString resume() { return script("resume"); }

private:
    QString script(const char* command) const
    {
        QProcess process;
        process.start(QStringLiteral("sh"), {QStringLiteral(PROJECT_PG_SERVER_SCRIPT), QString::fromUtf8(command), m_dir});
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            return QStringLiteral("pg_server.sh %1 failed: ").arg(QString::fromUtf8(command)) +
                   QString::fromUtf8(process.readAllStandardError());
        return {};
    }

    QTemporaryDir m_parent;
    QString m_dir;
    QString m_error;
};
