// The database location rule: the stored text of VUDavarUdo.ini, resolved for a program folder;
// and what messages show of a server location.
#include "FuzzInput.h"
#include "store/DatabaseLocation.h"

namespace {

const QString secret = QStringLiteral("Pa55-w0rd");

bool plainPart(const QString& text) {
    for (const QChar c : text) {
        if (c == u'/' || c == u'?' || c == u'#' || c == u'@' || c == u'&' || c == u':' || c == u'=')
            return false;
    }
    return !text.contains(secret);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [stored, rest] = twoTextsOf(data, size);
    const QString programFolder = rest.isEmpty() ? QStringLiteral("/home/user/stock") : rest;
    const DatabaseLocation location = DatabaseLocation::resolve(programFolder, stored);
    FUZZ_CHECK(location.isServer() == DatabaseLocation::isServerText(stored));
    if (location.isServer()) {
        FUZZ_CHECK(location.text() == stored);
    } else {
        // The stored text itself, or inside the program folder; never a built-in resource.
        FUZZ_CHECK(location.text().endsWith(stored));
        FUZZ_CHECK(!location.text().startsWith(u':'));
    }
    (void)location.shown();

    // A password in the user part or in a parameter of a server URI never shows in messages,
    // whatever host, database and further parameters come with it.
    if (plainPart(stored)) {
        const QString inUser = QStringLiteral("postgresql://") + stored + u':' + secret + u'@' + rest;
        FUZZ_CHECK(!DatabaseLocation::server(inUser).shown().contains(secret));
        const QString inParameter = QStringLiteral("postgresql://host/") + stored +
                                    QStringLiteral("?sslmode=require&password=") + secret + u'&' + rest;
        FUZZ_CHECK(!DatabaseLocation::server(inParameter).shown().contains(secret));
    }
    return 0;
}
