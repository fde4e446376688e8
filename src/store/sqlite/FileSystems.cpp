#include "store/sqlite/FileSystems.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <algorithm>
#include <cerrno>
#include <initializer_list>
#include <iterator>

#if defined(Q_OS_LINUX)
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#elif defined(Q_OS_WIN)
#include <windows.h>
#endif

namespace FileSystems {

namespace {

// Why each kind of file system is sorted as it is.
constexpr auto diskReason =
    "it is a disk of this computer, which keeps every lock taken on it, also the locks "
    "of workstations that reach it through a share this computer serves";
constexpr auto memoryReason = "it is kept in the memory of this computer, which keeps every lock taken on it";
constexpr auto overlayReason = "it is laid over folders of this computer's own disks, which keep every lock "
                               "taken on them";
constexpr auto fuseDiskReason =
    "it is a disk of this computer served through FUSE (ntfs-3g, exFAT), which keeps "
    "its locks on this computer, where the disk is";
constexpr auto nfsReason = "NFS passes byte-range locks on to the file server (through its lock service, or "
                           "within the protocol from version 4 on)";
constexpr auto smbReason = "a Windows or Samba share passes byte-range locks on to the file server";
constexpr auto cephReason = "CephFS passes byte-range locks on to its metadata servers";
constexpr auto fuseReason = "a FUSE file system keeps byte-range locks on the computer that mounts it unless "
                            "its program passes them on, which sshfs and most others do not";
constexpr auto ninePReason = "a 9P share (the shared folders of virtual machines and WSL) does not reliably "
                             "pass byte-range locks on to the machine that serves it";
constexpr auto afsReason =
    "AFS passes only whole-file locks on to its servers; byte-range locks stay on each "
    "computer";
constexpr auto codaReason = "Coda works on copies of files kept on each computer and passes no byte-range "
                            "locks on";
constexpr auto unknownReason = "this program does not know the file system, so it cannot tell whether it "
                               "passes byte-range locks on to other computers";

// Linux file systems by the type number statfs gives (linux/magic.h), with the name messages
// use when the mount table does not name them. ext2, ext3 and ext4 share one number.
struct LinuxType {
    quint64 number;
    const char* name;
    Sharing sharing;
    const char* reason;
};

constexpr quint64 nfsNumber = 0x6969;
constexpr quint64 cifsNumber = 0xFF534D42;
constexpr quint64 smb2Number = 0xFE534D42;
constexpr quint64 fuseNumber = 0x65735546;

constexpr LinuxType linuxTypes[] = {
    {0xEF53, "ext4", Sharing::Local, diskReason},
    {0x58465342, "xfs", Sharing::Local, diskReason},
    {0x9123683E, "btrfs", Sharing::Local, diskReason},
    {0xF2F52010, "f2fs", Sharing::Local, diskReason},
    {0x2FC12FC1, "zfs", Sharing::Local, diskReason},
    {0xCA451A4E, "bcachefs", Sharing::Local, diskReason},
    {0x52654973, "reiserfs", Sharing::Local, diskReason},
    {0x3153464A, "jfs", Sharing::Local, diskReason},
    {0x3434, "nilfs2", Sharing::Local, diskReason},
    {0x4D44, "vfat", Sharing::Local, diskReason},
    {0x2011BAB0, "exfat", Sharing::Local, diskReason},
    {0x5346544E, "ntfs", Sharing::Local, diskReason},
    {0x7366746E, "ntfs3", Sharing::Local, diskReason},
    {0x01021994, "tmpfs", Sharing::Local, memoryReason},
    {0x858458F6, "ramfs", Sharing::Local, memoryReason},
    {0x794C7630, "overlay", Sharing::Local, overlayReason},
    {nfsNumber, "nfs", Sharing::PassesLocks, nfsReason},
    {cifsNumber, "cifs", Sharing::PassesLocks, smbReason},
    {smb2Number, "smb3", Sharing::PassesLocks, smbReason},
    {0x00C36400, "ceph", Sharing::PassesLocks, cephReason},
    {fuseNumber, "fuse", Sharing::MayNotKeepApart, fuseReason},
    {0x01021997, "9p", Sharing::MayNotKeepApart, ninePReason},
    {0x5346414F, "afs", Sharing::MayNotKeepApart, afsReason},
    {0x6B414653, "afs", Sharing::MayNotKeepApart, afsReason},
    {0x73757245, "coda", Sharing::MayNotKeepApart, codaReason},
};

// The names of the file systems of Windows's own disks. A network drive gives the name of the
// file system the server keeps the share on: one of these for a Windows or Samba share.
constexpr const char* windowsDiskNames[] = {"NTFS", "ReFS", "FAT", "FAT32", "exFAT"};

Finding finding(Sharing sharing, const QString& type, const char* reason) {
    return {sharing, type, QString::fromLatin1(reason)};
}

// A share mounted with an option that keeps its locks on this computer.
Finding locksKeptHere(const QString& type, const QString& share, QStringView option) {
    return {
        Sharing::MayNotKeepApart, type,
        QStringLiteral("this %1 is mounted with %2, which keeps byte-range locks on this computer, where no "
                       "other computer sees them")
            .arg(share, option)};
}

QStringView optionAmong(QStringView options, std::initializer_list<QStringView> wanted) {
    for (const QStringView option : options.split(u','))
        for (const QStringView one : wanted)
            if (option == one)
                return option;
    return {};
}

#if defined(Q_OS_LINUX)
struct MountEntry {
    QString type;
    QString options;
};

// The mount table's entry for the device `device` ("0:53"): its type and its options (those of
// the mount and those of the file system, where NFS and SMB show theirs). Fields are separated
// by blanks (a blank in a path is written \040); the file system's fields follow a lone "-".
MountEntry mountEntry(const QByteArray& device) {
    QFile table(QStringLiteral("/proc/self/mountinfo"));
    if (!table.open(QIODevice::ReadOnly))
        return {};
    MountEntry found;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        const qsizetype separator = fields.indexOf(QByteArray("-"));
        if (separator < 6 || fields.size() < separator + 4 || fields.at(2) != device)
            continue;
        // Mounted more than once (bind mounts): the same file system, the same type.
        found.type = QString::fromUtf8(fields.at(separator + 1));
        found.options = QString::fromUtf8(QByteArray(fields.at(5) + ',' + fields.at(separator + 3)));
    }
    return found;
}
#endif

// The file or folder whose file system holds the database: the file itself, followed through
// links as the engine follows them, or the folder it would be made in.
QString placeOf(const QString& path, QString& error) {
    const QFileInfo file(path);
    if (file.exists())
        return file.canonicalFilePath();
    const QFileInfo folder(file.absolutePath());
    if (folder.isDir())
        return folder.canonicalFilePath();
    error = QStringLiteral("The folder %1 of the database does not exist.")
                .arg(QDir::toNativeSeparators(file.absolutePath()));
    return {};
}

QString notExamined(const QString& place, const QString& why) {
    return QStringLiteral("The file system of %1 could not be examined: %2")
        .arg(QDir::toNativeSeparators(place), why);
}

} // namespace

Finding classifyLinux(quint64 number, QStringView mountType, QStringView options) {
    const auto row = std::find_if(std::begin(linuxTypes), std::end(linuxTypes),
                                  [number](const LinuxType& type) { return type.number == number; });
    if (row == std::end(linuxTypes)) {
        const QString type = mountType.isEmpty()
                                 ? QStringLiteral("type 0x%1").arg(number, 8, 16, QLatin1Char('0'))
                                 : mountType.toString();
        return finding(Sharing::MayNotKeepApart, type, unknownReason);
    }
    const QString type = mountType.isEmpty() ? QString::fromLatin1(row->name) : mountType.toString();
    switch (number) {
    case fuseNumber:
        // A FUSE file system on a block device is a disk of this computer (ntfs-3g).
        if (mountType == u"fuseblk")
            return finding(Sharing::Local, type, fuseDiskReason);
        if (mountType.startsWith(u"fuse."))
            return finding(row->sharing, QStringLiteral("FUSE (%1)").arg(mountType.sliced(5)), row->reason);
        return finding(row->sharing, QStringLiteral("FUSE"), row->reason);
    case nfsNumber:
        // NFS without its lock service, or told to keep the locks SQLite takes (POSIX locks) here.
        if (const QStringView option =
                optionAmong(options, {u"nolock", u"local_lock=all", u"local_lock=posix"});
            !option.isEmpty())
            return locksKeptHere(type, QStringLiteral("NFS share"), option);
        break;
    case cifsNumber:
    case smb2Number:
        if (const QStringView option = optionAmong(options, {u"nobrl"}); !option.isEmpty())
            return locksKeptHere(type, QStringLiteral("Windows or Samba share"), option);
        break;
    default:
        break;
    }
    return finding(row->sharing, type, row->reason);
}

Finding classifyWindows(QStringView name, bool remote) {
    const QString type = name.isEmpty() ? QStringLiteral("unnamed") : name.toString();
    // WinFsp's FUSE file systems (SSHFS-Win among them) name themselves "FUSE-<program>".
    if (name.startsWith(u"FUSE", Qt::CaseInsensitive))
        return finding(Sharing::MayNotKeepApart, type, fuseReason);
    const bool diskName =
        std::any_of(std::begin(windowsDiskNames), std::end(windowsDiskNames), [name](const char* disk) {
            return name.compare(QLatin1String(disk), Qt::CaseInsensitive) == 0;
        });
    if (!remote)
        return diskName ? finding(Sharing::Local, type, diskReason)
                        : finding(Sharing::MayNotKeepApart, type, unknownReason);
    if (diskName)
        return finding(Sharing::PassesLocks, QStringLiteral("Windows share (%1)").arg(type), smbReason);
    if (name.compare(u"NFS", Qt::CaseInsensitive) == 0)
        return finding(Sharing::PassesLocks, type, nfsReason);
    return finding(Sharing::MayNotKeepApart, type, unknownReason);
}

Examined examine(const QString& path) {
    Examined examined;
    const QString place = placeOf(path, examined.error);
    if (place.isEmpty())
        return examined;
#if defined(Q_OS_LINUX)
    const QByteArray name = QFile::encodeName(place);
    struct statfs fs {};
    struct stat status {};
    if (::statfs(name.constData(), &fs) != 0 || ::stat(name.constData(), &status) != 0) {
        examined.error = notExamined(place, qt_error_string(errno));
        return examined;
    }
    const MountEntry entry = mountEntry(QByteArray(QByteArray::number(major(status.st_dev)) + ':' +
                                                   QByteArray::number(minor(status.st_dev))));
    // The type number is 32 bits wide, whatever the width of the field that holds it.
    examined.finding =
        classifyLinux(static_cast<quint64>(fs.f_type) & 0xFFFFFFFFu, entry.type, entry.options);
#elif defined(Q_OS_WIN)
    const std::wstring native = QDir::toNativeSeparators(place).toStdWString();
    wchar_t volume[MAX_PATH + 1] = {};
    wchar_t fileSystem[MAX_PATH + 1] = {};
    if (!GetVolumePathNameW(native.c_str(), volume, MAX_PATH + 1) ||
        !GetVolumeInformationW(volume, nullptr, 0, nullptr, nullptr, nullptr, fileSystem, MAX_PATH + 1)) {
        examined.error = notExamined(place, qt_error_string(static_cast<int>(GetLastError())));
        return examined;
    }
    examined.finding =
        classifyWindows(QString::fromWCharArray(fileSystem), GetDriveTypeW(volume) == DRIVE_REMOTE);
#else
    examined.error =
        notExamined(place, QStringLiteral("this system does not tell the type of a file system."));
#endif
    return examined;
}

QString findingText(const QString& shownPath, const Finding& finding) {
    if (finding.sharing == Sharing::MayNotKeepApart)
        return QStringLiteral(
                   "The database %1 is on a %2 file system, which may let two workstations change "
                   "the same records at once and damage the file. Put it on a share that passes on "
                   "file locks (a Windows or Samba share, NFS with locking) or move the data to a "
                   "PostgreSQL server (Utilities, Copy Database).")
            .arg(shownPath, finding.type);
    return QStringLiteral("The database %1 is on %2, a file system that keeps workstations apart: %3.")
        .arg(shownPath, finding.type, finding.reason);
}

} // namespace FileSystems
