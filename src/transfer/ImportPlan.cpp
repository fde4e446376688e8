/*
 * Decides what an import does with a checked line by comparing its shown values, column by column,
 * with those of the stored record.
 */
#include "transfer/ImportPlan.h"

Verdict classify(const ImportTarget& target, const LineCheck& check, const CheckedLine& line,
                 const StoredRecord* stored) {
    if (stored == nullptr)
        return Verdict::New;
    for (int c = 0; c < target.columns.size(); ++c) {
        if (c == target.keyAt)
            continue;
        if (check.shown(line, c) != stored->shown.value(c))
            return Verdict::Changed;
    }
    return Verdict::Same;
}
