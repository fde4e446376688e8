#include "store/sqlite/KeyCollation.h"

#include <QString>
#include <QStringView>
#include <algorithm>

namespace KeyCollation {

int compare(QByteArrayView left, QByteArrayView right) {
    const qsizetype common = std::min(left.size(), right.size());
    qsizetype i = 0;
    // Plain ASCII, the common case: an ASCII character is one byte in UTF-8 and one unit in
    // UTF-16, and folding it only turns A-Z into a-z, so the bytes decide as the units would.
    for (; i < common; ++i) {
        unsigned char a = static_cast<unsigned char>(left[i]);
        unsigned char b = static_cast<unsigned char>(right[i]);
        if ((a | b) & 0x80)
            break;
        if (a == b)
            continue;
        if (a >= 'A' && a <= 'Z')
            a = static_cast<unsigned char>(a + ('a' - 'A'));
        if (b >= 'A' && b <= 'Z')
            b = static_cast<unsigned char>(b + ('a' - 'A'));
        if (a != b)
            return int(a) - int(b);
    }
    if (i == common && ((i == left.size()) || (i == right.size()))) {
        if (left.size() == right.size())
            return 0;
        return left.size() < right.size() ? -1 : 1;
    }
    // From the first character beyond ASCII on, the rest of both texts is compared as Qt
    // compares UTF-16 texts (the equal ASCII prefix leaves no surrogate pending).
    const QString a = QString::fromUtf8(left.sliced(i));
    const QString b = QString::fromUtf8(right.sliced(i));
    return QStringView(a).compare(QStringView(b), Qt::CaseInsensitive);
}

int compareStored(void*, int leftBytes, const void* left, int rightBytes, const void* right) {
    return compare(QByteArrayView(static_cast<const char*>(left), leftBytes),
                   QByteArrayView(static_cast<const char*>(right), rightBytes));
}

} // namespace KeyCollation
