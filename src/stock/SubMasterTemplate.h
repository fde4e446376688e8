#pragma once

#include <QString>

#include "shell/NumericCheck.h"

// The sub-master template: the texts of the item on view when Add Find was last pressed,
// copied into a new item while "Sub Master Records" is ticked. Held for the window's lifetime,
// never stored.
struct SubMasterTemplate {
    QString cost;
    QString retail;
    QString supplier;
    QString description;
    QString location;
    QString quantity;

    // A numeric text as a new item takes it: a template made while nothing was on view holds
    // empty texts, and those (like anything that is not a number) give 0.
    static QString numberOrZero(const QString& text) {
        return NumericCheck::isNumeric(text) ? text : QStringLiteral("0");
    }
};
