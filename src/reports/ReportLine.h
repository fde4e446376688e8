#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One line of a report as it stands on a page: a group heading, an item, a subtotal, the total
// or a line of text. Its cells are those of the report's columns (ReportColumns), in order; a
// heading or text has one cell, across the page. A cell's text may hold line breaks ('\n') where
// the page layout wrapped it.
struct ReportLine {
    enum class Kind : quint8 { Heading, Item, Subtotal, Total, Text };

    Kind kind = Kind::Item;
    QStringList cells;
    bool marked = false; // a cell shows a value that is not a number (ReportNumbers::mark)

    bool operator==(const ReportLine& other) const = default;
};

// The lines of one page.
struct ReportPage {
    QList<ReportLine> lines;

    bool hasMarks() const {
        for (const ReportLine& line : lines)
            if (line.marked)
                return true;
        return false;
    }
};

// What the head of every page says about the report.
struct ReportHead {
    QString title;     // "Stock value by vendor"
    QString database;  // the database location as the Database Path window shows it
    QString madeAt;    // the date and time it was made, as the workstation writes them
    QStringList block; // lines under the head of the first page (a vendor's address)
};
