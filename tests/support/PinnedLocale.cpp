// Every test program runs in the C locale however it is started (CTest sets it, a run by hand or
// from an editor may not): numbers, dates and letter case then read the same on every machine.
// Set before main(), so before the application object takes the locale from the environment.

#include <QByteArray>
#include <QtGlobal>
#include <clocale>

namespace {

[[maybe_unused]] const bool localePinned = [] {
    qputenv("LC_ALL", QByteArrayLiteral("C.UTF-8"));
    qunsetenv("LANGUAGE");
    std::setlocale(LC_ALL, "C.UTF-8");
    return true;
}();

} // namespace
