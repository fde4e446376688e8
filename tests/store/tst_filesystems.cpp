/*
 * Tests how FileSystems sorts the file system under a database file into Local, PassesLocks or
 * MayNotKeepApart, and the texts it reports. Linux classification is driven by a table of statfs
 * number, mount-table type and mount options; Windows classification by a volume file-system name
 * and a network flag. findingText is checked against whole sentences. examine is run on real paths
 * in a temporary folder and, where it can be mounted, on a loopback sshfs share.
 */
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "store/engines/Databases.h"
#include "store/sqlite/FileSystems.h"
#include "support/LoopbackSshfs.h"
#include "support/TestEngine.h"

using FileSystems::Sharing;
using namespace Qt::StringLiterals;

// Lets QTest::addColumn and QFETCH carry the Sharing enum as a column type.
Q_DECLARE_METATYPE(FileSystems::Sharing)

// Which file systems keep the workstations that share a database file apart.
class FileSystemsTest : public QObject {
    Q_OBJECT
private slots:
    void linuxTypes_data() {
        QTest::addColumn<quint64>("number"); // statfs's type number
        QTest::addColumn<QString>("mountType");
        QTest::addColumn<QString>("options");
        QTest::addColumn<Sharing>("sharing");
        QTest::addColumn<QString>("type"); // as messages name it
        // Keeps each row to one call, so the six columns always go in the same order.
        const auto row = [](const char* name, quint64 number, const QString& mountType,
                            const QString& options, Sharing sharing, const QString& type) {
            QTest::newRow(name) << number << mountType << options << sharing << type;
        };
        // An empty mount type or option string models a mount table that gave nothing, leaving the
        // number to decide.
        const QString none;
        row("ext4", 0xEF53, u"ext4"_s, u"rw,relatime"_s, Sharing::Local, u"ext4"_s);
        // With no mount type, the name comes from the number alone, so this ext3 row is still
        // named ext4 in messages.
        row("ext3, mount table unread", 0xEF53, none, none, Sharing::Local, u"ext4"_s);
        row("xfs", 0x58465342, u"xfs"_s, none, Sharing::Local, u"xfs"_s);
        row("btrfs", 0x9123683E, u"btrfs"_s, none, Sharing::Local, u"btrfs"_s);
        row("tmpfs", 0x01021994, u"tmpfs"_s, none, Sharing::Local, u"tmpfs"_s);
        row("vfat", 0x4D44, u"vfat"_s, none, Sharing::Local, u"vfat"_s);
        row("overlay", 0x794C7630, u"overlay"_s, none, Sharing::Local, u"overlay"_s);
        // It has the same number as the sshfs rows below; only the mount type fuseblk makes this
        // FUSE mount Local.
        row("ntfs-3g: FUSE on a disk", 0x65735546, u"fuseblk"_s, none, Sharing::Local, u"fuseblk"_s);

        // For nfs the options decide: local_lock=none or local_lock=flock keeps PassesLocks, while
        // nolock, local_lock=all or local_lock=posix give MayNotKeepApart.
        row("nfs4", 0x6969, u"nfs4"_s, u"rw,vers=4.2,hard,proto=tcp,local_lock=none"_s, Sharing::PassesLocks,
            u"nfs4"_s);
        row("nfs3 with its lock service", 0x6969, u"nfs"_s, u"rw,vers=3,local_lock=none"_s,
            Sharing::PassesLocks, u"nfs"_s);
        row("nfs, flock kept here", 0x6969, u"nfs"_s, u"rw,vers=3,local_lock=flock"_s, Sharing::PassesLocks,
            u"nfs"_s);
        row("cifs", 0xFF534D42, u"cifs"_s, u"rw,vers=3.1.1,cache=strict"_s, Sharing::PassesLocks, u"cifs"_s);
        row("smb3", 0xFE534D42, u"smb3"_s, u"rw"_s, Sharing::PassesLocks, u"smb3"_s);
        row("ceph", 0x00C36400, u"ceph"_s, none, Sharing::PassesLocks, u"ceph"_s);

        // The message name joins FUSE with the part after fuse., so the mount type fuse.sshfs is
        // shown as FUSE (sshfs).
        row("sshfs", 0x65735546, u"fuse.sshfs"_s, u"rw,user_id=0,group_id=0"_s, Sharing::MayNotKeepApart,
            u"FUSE (sshfs)"_s);
        row("FUSE, mount table unread", 0x65735546, none, none, Sharing::MayNotKeepApart, u"FUSE"_s);
        row("nfs without its lock service", 0x6969, u"nfs"_s, u"rw,vers=3,nolock,local_lock=all"_s,
            Sharing::MayNotKeepApart, u"nfs"_s);
        row("nfs, POSIX locks kept here", 0x6969, u"nfs"_s, u"rw,vers=3,local_lock=posix"_s,
            Sharing::MayNotKeepApart, u"nfs"_s);
        // nobrl in the options turns a cifs mount from PassesLocks into MayNotKeepApart.
        row("cifs with nobrl", 0xFF534D42, u"cifs"_s, u"rw,nobrl,vers=3.0"_s, Sharing::MayNotKeepApart,
            u"cifs"_s);
        row("9p", 0x01021997, u"9p"_s, none, Sharing::MayNotKeepApart, u"9p"_s);
        row("afs", 0x6B414653, u"afs"_s, none, Sharing::MayNotKeepApart, u"afs"_s);
        // Unknown numbers give MayNotKeepApart. The name comes from the mount type when there is
        // one, otherwise from the number as eight lowercase hex digits: 0x12AB gives type
        // 0x000012ab.
        row("unknown, named by the mount table", 0x0BD00BD0, u"lustre"_s, none, Sharing::MayNotKeepApart,
            u"lustre"_s);
        row("unknown, unnamed", 0x12AB, none, none, Sharing::MayNotKeepApart, u"type 0x000012ab"_s);
    }
    void linuxTypes() {
        QFETCH(quint64, number);
        QFETCH(QString, mountType);
        QFETCH(QString, options);
        QFETCH(Sharing, sharing);
        QFETCH(QString, type);
        const FileSystems::Finding finding = FileSystems::classifyLinux(number, mountType, options);
        QCOMPARE(finding.sharing, sharing);
        QCOMPARE(finding.type, type);
        // Every finding must carry a reason, whatever its sharing.
        QVERIFY(!finding.reason.isEmpty());
    }

    // The network flag alone does not decide. Remote NTFS and NFS pass locks, while a remote FUSE
    // or unknown name does not. A local FUSE volume is still MayNotKeepApart, and a volume with no
    // name is never Local.
    void windowsVolumes_data() {
        QTest::addColumn<QString>("name"); // of the volume's file system
        QTest::addColumn<bool>("remote");  // a network drive
        QTest::addColumn<Sharing>("sharing");
        QTest::newRow("NTFS disk") << u"NTFS"_s << false << Sharing::Local;
        QTest::newRow("ReFS disk") << u"ReFS"_s << false << Sharing::Local;
        QTest::newRow("exFAT stick") << u"exFAT"_s << false << Sharing::Local;
        QTest::newRow("Windows or Samba share") << u"NTFS"_s << true << Sharing::PassesLocks;
        QTest::newRow("NFS client") << u"NFS"_s << true << Sharing::PassesLocks;
        QTest::newRow("SSHFS-Win") << u"FUSE-SSHFS"_s << true << Sharing::MayNotKeepApart;
        QTest::newRow("WinFsp drive") << u"FUSE-rclone"_s << false << Sharing::MayNotKeepApart;
        QTest::newRow("unknown network drive") << u"DAVFS"_s << true << Sharing::MayNotKeepApart;
        QTest::newRow("unnamed disk") << QString() << false << Sharing::MayNotKeepApart;
    }
    void windowsVolumes() {
        QFETCH(QString, name);
        QFETCH(bool, remote);
        QFETCH(Sharing, sharing);
        QCOMPARE(FileSystems::classifyWindows(name, remote).sharing, sharing);
    }

    // The notice names the database and the file system as the program says it; the other
    // findings say why the file system keeps workstations apart.
    void findingTexts() {
        // classifyLinux is called with two arguments here, so its options parameter has a default.
        // The sshfs finding yields the warning with its two remedies, and the cifs finding a
        // single explaining sentence.
        QCOMPARE(FileSystems::findingText(u"/mnt/shop/DOZazor.mdb"_s,
                                          FileSystems::classifyLinux(0x65735546, u"fuse.sshfs"_s)),
                 u"The database /mnt/shop/DOZazor.mdb is on a FUSE (sshfs) file system, which may let two "
                 "workstations change the same records at once and damage the file. Put it on a share that "
                 "passes on file locks (a Windows or Samba share, NFS with locking) or move the data to a "
                 "PostgreSQL server (Utilities, Copy Database)."_s);
        QCOMPARE(FileSystems::findingText(u"/srv/DOZazor.mdb"_s,
                                          FileSystems::classifyLinux(0xFF534D42, u"cifs"_s)),
                 u"The database /srv/DOZazor.mdb is on cifs, a file system that keeps workstations apart: a "
                 "Windows or Samba share passes byte-range locks on to the file server."_s);
    }

    // A database file in a folder of this computer, one not made yet (its folder's file system),
    // and one whose folder is missing, which cannot be examined.
    void examinesThisComputer() {
        // The temporary folder and everything written into it are removed when dir goes out of
        // scope.
        QTemporaryDir dir;
        const QString made = dir.filePath(u"DOZazor.mdb"_s);
        // Creating the file first lets the loop cover both an existing file and a name not yet
        // made, for which the enclosing folder is examined.
        Databases::create(DatabaseLocation::file(made));
        for (const QString& path : {made, dir.filePath(u"not yet.mdb"_s)}) {
            const FileSystems::Examined examined = FileSystems::examine(path);
            QVERIFY2(examined.ok(), qPrintable(examined.error));
            QCOMPARE(examined.finding.sharing, Sharing::Local);
        }
        // The error names the missing folder with native separators, so the expected text passes
        // through QDir::toNativeSeparators as well.
        const FileSystems::Examined missing = FileSystems::examine(dir.filePath(u"gone/DOZazor.mdb"_s));
        QCOMPARE(missing.error, u"The folder %1 of the database does not exist."_s.arg(
                                    QDir::toNativeSeparators(dir.filePath(u"gone"_s))));
    }

    // A share whose locks stay on the computer that mounts it: a lock test here would pass (two
    // opens through one mount see each other's locks), the type tells the truth.
    void sshfsMayNotKeepApart() {
        SKIP_ON_SERVER("about the file system of a database file");
        LoopbackSshfs share;
        NEEDS_MOUNTED(share);
        // The same path is examined before the file exists and again after it is created, and both
        // passes must give the same finding.
        const QString path = QDir(share.mountPoint(0)).filePath(u"DOZazor.mdb"_s);
        for (int made = 0; made < 2; ++made) {
            const FileSystems::Examined examined = FileSystems::examine(path);
            QVERIFY2(examined.ok(), qPrintable(examined.error));
            QCOMPARE(examined.finding.sharing, Sharing::MayNotKeepApart);
            QCOMPARE(examined.finding.type, u"FUSE (sshfs)"_s);
            // The file is created only after the first pass, so the second pass examines a real
            // file on the mount.
            if (made == 0)
                Databases::create(DatabaseLocation::file(path));
        }
        // The file must appear in the exported folder, showing it was written through the mount
        // and not into the empty mount point.
        QVERIFY(QFile::exists(QDir(share.exportFolder()).filePath(u"DOZazor.mdb"_s)));
    }
};

QTEST_GUILESS_MAIN(FileSystemsTest)
#include "tst_filesystems.moc"
