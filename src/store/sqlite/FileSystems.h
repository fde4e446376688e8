#pragma once

#include <QString>
#include <QStringView>

// Whether the file system that holds a database file keeps apart the workstations that share
// the file. The file stays whole only while every workstation sees the byte-range locks the
// others take on it as they read and write; one that does not writes beside another and
// damages the file. A disk of this computer keeps every lock taken on it; a network file system
// keeps workstations on different computers apart only when it passes each lock on to the
// file server, where the others meet it.
//
// No lock test from one computer can tell: a file system mounted through FUSE keeps its locks
// on the computer that mounts it, so two opens here always see each other's locks, while a
// workstation on another computer sees none of them. The type of the file system is the
// evidence; every type this program knows is in the table of FileSystems.cpp, with its reason.
namespace FileSystems {

enum class Sharing {
    Local,           // a disk of this computer
    PassesLocks,     // a network file system that passes byte-range locks on to the file server
    MayNotKeepApart, // one that may not: FUSE file systems such as sshfs, locks kept locally, anything
                     // unknown
};

struct Finding {
    Sharing sharing = Sharing::MayNotKeepApart;
    QString type;   // as messages name it: "ext4", "nfs4", "FUSE (sshfs)", "type 0x1234abcd"
    QString reason; // why it is sorted so, a clause that starts in lower case
};

// A Linux file system by the type number statfs gives, with what the mount table says of it
// where that is known: its type name ("ext4", "fuse.sshfs", "nfs4") and its options
// ("rw,vers=3,local_lock=all"), which tell a share mounted to keep its locks on this computer.
Finding classifyLinux(quint64 number, QStringView mountType = {}, QStringView options = {});
// A Windows volume by the name of its file system ("NTFS"; a network drive gives the server's)
// and whether it is a network drive.
Finding classifyWindows(QStringView name, bool remote);

struct Examined {
    Finding finding;
    QString error; // not empty when the file system could not be examined: what failed, naming the place
    bool ok() const { return error.isEmpty(); }
};
// The file system that holds the database file at `path`, or that would hold it when the file
// is not there yet (the file system of its folder).
Examined examine(const QString& path);

// What the finding means for the database `shownPath`, in one sentence. For a file system that
// may not keep workstations apart it is the notice the program shows.
QString findingText(const QString& shownPath, const Finding& finding);

} // namespace FileSystems
