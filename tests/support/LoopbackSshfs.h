#pragma once

// A folder of this computer served over SFTP by a throwaway sshd on 127.0.0.1 and mounted with
// sshfs (scripts/loopback-sshfs.sh), as the server tests make a throwaway cluster; each mount
// stands for another computer. Unmounted, and the sshd stopped, with the fixture. Where this
// computer cannot mount it (no sshfs, no sshd, no /dev/fuse) skipReason() says why.

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

class LoopbackSshfs {
public:
    explicit LoopbackSshfs(int mounts = 1) {
        QDir root(dir_.path());
        QStringList arguments{QStringLiteral("mount"), root.filePath(QStringLiteral("state")),
                              root.filePath(QStringLiteral("export"))};
        for (int i = 0; i < mounts; ++i)
            arguments << root.filePath(QStringLiteral("mount-%1").arg(i));
        for (const QString& folder : arguments.mid(1))
            root.mkpath(folder);
        QProcess script;
        script.start(QStringLiteral(IC_LOOPBACK_SSHFS), arguments);
        if (!script.waitForFinished(60000)) {
            script.kill();
            script.waitForFinished();
            failure_ = QStringLiteral("loopback-sshfs.sh did not finish within a minute");
            return;
        }
        const QString said = QString::fromLocal8Bit(script.readAllStandardError()).trimmed();
        if (script.exitStatus() == QProcess::NormalExit && script.exitCode() == 77)
            skipReason_ = said;
        else if (script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0)
            failure_ = QStringLiteral("loopback-sshfs.sh failed: ") + said;
        else
            mounts_ = arguments.mid(3);
    }
    ~LoopbackSshfs() {
        if (mounts_.isEmpty())
            return;
        QProcess::execute(QStringLiteral(IC_LOOPBACK_SSHFS),
                          QStringList{QStringLiteral("unmount"), dir_.filePath(QStringLiteral("state"))} +
                              mounts_);
    }
    LoopbackSshfs(const LoopbackSshfs&) = delete;
    LoopbackSshfs& operator=(const LoopbackSshfs&) = delete;

    // Not empty when this computer cannot mount the share: why.
    const QString& skipReason() const { return skipReason_; }
    // Not empty when the share could have been mounted and was not.
    const QString& failure() const { return failure_; }
    // The folder shared, seen directly on this computer.
    QString exportFolder() const { return dir_.filePath(QStringLiteral("export")); }
    // The share mounted for the i-th computer.
    QString mountPoint(int i) const { return mounts_.at(i); }

private:
    QTemporaryDir dir_;
    QString skipReason_;
    QString failure_;
    QStringList mounts_;
};

// Skips the test, saying why, where this computer cannot mount the share; fails it where the
// mount went wrong.
#define NEEDS_MOUNTED(share)                                                                                 \
    do {                                                                                                     \
        if (!(share).skipReason().isEmpty())                                                                 \
            QSKIP(qPrintable((share).skipReason()));                                                         \
        QVERIFY2((share).failure().isEmpty(), qPrintable((share).failure()));                                \
    } while (false)
