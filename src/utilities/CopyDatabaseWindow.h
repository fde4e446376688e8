#pragma once

#include <QWidget>
#include <optional>

#include "store/DatabaseLocation.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class Workstation;

// "Copy Database" (CopyDatabase): copies every record of this workstation's database into a new
// or empty database file or server database, checks the copy record by record and lists what
// was copied; after a verified copy it offers to make the copy this workstation's database.
class CopyDatabaseWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr auto helpMarker = "** Copy Database **";
    static constexpr auto fileFilter = "Database files (*.mdb *.db *.sqlite);;All files (*)";

    explicit CopyDatabaseWindow(Workstation& ws, QWidget* parent = nullptr);

    // Reads the database location from the settings. Settings that cannot be read are reported,
    // and Copy stays off until the window opens again.
    void load();
    void browse();
    void copy();

private:
    // Where the typed target is: a URI as typed; a file as the settings would read it, so that
    // the text stored for this workstation names the same file.
    DatabaseLocation targetOf(const QString& text) const;
    void showStored(const QString& stored);
    void offerToUse(const QString& text, const DatabaseLocation& target);

    Workstation& ws_;
    QLabel* lblSource_;
    QLineEdit* txtTarget_;
    QPushButton* cmdCopy_;
    QListWidget* lstReport_;
    std::optional<DatabaseLocation> source_;
};
