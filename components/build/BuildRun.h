// One run of make for a project: started in its own process group with a parent-death signal, its
// output read as it comes (complete lines only) and counted for errors and warnings, cancelled with
// SIGTERM to the group and SIGKILL after a grace period. The component is told each batch of lines and
// the end; nothing here waits.
#pragma once

#include "BuildMessages.h"

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

class CBuildRun : public QObject {
public:
    enum class End { Succeeded, Failed, Cancelled };

    // make -f <makefile> with the arguments, in folder.
    CBuildRun(const QString& folder, const QString& makefile, const QStringList& arguments);
    ~CBuildRun() override;

    // Told each batch of complete lines read, and once at the end.
    std::function<void(const QStringList& lines)> onLines;
    std::function<void(End end)> onEnd;

    void Start();
    void Cancel();
    bool Running() const { return m_running; }
    const std::vector<KWBuildMessage>& Messages() const { return m_messages; }
    int Errors() const { return m_errors; }
    int Warnings() const { return m_warnings; }
    const QStringList& Log() const { return m_log; }
    const QString& Folder() const { return m_folder; }
    // Why make could not be started (not found, not allowed to run); empty when it was.
    const QString& StartError() const { return m_startError; }

private:
    void Read();
    void Finished(int exitCode, QProcess::ExitStatus status);
    void Signal(int signal) const;

    QString m_folder;
    QProcess m_process;
    QTimer m_kill;
    QByteArray m_partial;
    QStringList m_log;
    QString m_startError;
    std::vector<KWBuildMessage> m_messages;
    int m_errors = 0, m_warnings = 0;
    bool m_running = false;
    bool m_cancelled = false;
    qint64 m_group = 0;
};
