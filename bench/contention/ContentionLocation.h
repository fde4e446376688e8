#pragma once

#include "store/DatabaseLocation.h"

// The database of a contention run: a file by its path, or a database on a server by its URI.
namespace ContentionLocation {

inline DatabaseLocation of(const QString& text) {
    return DatabaseLocation::isServerText(text) ? DatabaseLocation::server(text)
                                                : DatabaseLocation::file(text);
}

} // namespace ContentionLocation
