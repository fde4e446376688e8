#include "utilities/AboutBox.h"

#include <array>

// The title and details of the About box, taken from the lines of the project description.
namespace AboutBox {

namespace {

constexpr std::array<const char*, 10> detailKeys = {
    "VersionComments",
    "VersionCompanyName",
    "MajorVer",
    "MinorVer",
    "RevisionVer",
    "VersionDescription",
    "VersionLegalCopyright",
    "VersionLegalTrademarks",
    "VersionProductName",
    "VersionFileDescription",
};

} // namespace

Text compose(const QStringList& lines) {
    Text about;
    for (const QString& line : lines) {
        if (line.contains(QLatin1String("Title")))
            about.title = QStringLiteral("This Software ") + line;
        for (const char* key : detailKeys) {
            if (line.contains(QLatin1String(key)))
                about.text += line + QLatin1String(lineSeparator);
        }
    }
    return about;
}

} // namespace AboutBox
