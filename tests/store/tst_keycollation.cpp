/*
 * Checks that KeyCollation::compare, given UTF-8 bytes, orders keys the same way as Qt's
 * case-insensitive comparison of the UTF-16 texts. Both results are reduced to -1, 0 or 1 before
 * comparing, since only the direction has to match. One test checks every ordered pair from a
 * fixed list of awkward keys; the other checks many random short texts.
 */
#include <QRandomGenerator>
#include <QtTest>

#include "store/sqlite/KeyCollation.h"

namespace {

int sign(int value) {
    // Each comparison gives 0 or 1, so the difference is -1, 0 or 1; for example, 7 gives 1 - 0 =
    // 1.
    return (value > 0) - (value < 0);
}

// The order the keys must have: Qt's own comparison of the UTF-16 texts.
int expected(const QString& a, const QString& b) {
    return sign(QStringView(a).compare(QStringView(b), Qt::CaseInsensitive));
}

int actual(const QString& a, const QString& b) {
    return sign(KeyCollation::compare(a.toUtf8(), b.toUtf8()));
}

} // namespace

class KeyCollationTest : public QObject {
    Q_OBJECT
private slots:
    void sameOrderAsQtForEveryLetter_data() {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("right");
        // The list mixes case pairs, letters whose case forms differ in length, characters outside
        // the BMP (surrogate pairs in UTF-16), punctuation on both sides of the letters,
        // precomposed and decomposed accents, and full-width forms. Every ordered pair becomes a
        // row, each key with itself included.
        const char16_t* keys[] = {u"",        u"k100",    u"K100",    u"K1000",   u"k10",      u"ä100",
                                  u"Ä100",    u"a100",    u"Z9",      u"Ö",       u"ö1",       u"straße",
                                  u"STRASSE", u"ΣΊΣΥΦΟΣ", u"σίσυφος", u"ς",       u"İstanbul", u"istanbul",
                                  u"ǅ",       u"ǆ",       u"Ǆ",       u"𐐀x",      u"𐐨x",       u"𐐨",
                                  u"😀",       u"A😀",      u"a😁",      u"K 100",   u"K|100",    u"k_100",
                                  u"[",       u"~",       u"\u00e9",  u"E\u0301", u"ｆｕｌｌ", u"ＦＵＬＬ"};
        for (const char16_t* a : keys)
            for (const char16_t* b : keys)
                QTest::addRow("%s vs %s", qPrintable(QString::fromUtf16(a)),
                              qPrintable(QString::fromUtf16(b)))
                    << QString::fromUtf16(a) << QString::fromUtf16(b);
    }
    void sameOrderAsQtForEveryLetter() {
        QFETCH(QString, left);
        QFETCH(QString, right);
        QCOMPARE(actual(left, right), expected(left, right));
    }

    void sameOrderOnRandomTexts() {
        // Letters of several scripts, ASCII among them, so the fast path and the full path meet
        // at every position.
        const QString alphabet = QStringLiteral(u"aAbBzZ09 |_äÄöÖßσΣςİiıIǅǆǄ😀𐐀𐐨ＦｆéÉ");
        const QList<uint> letters = alphabet.toUcs4();
        // A fixed seed makes every run draw the same texts, so a failure can be repeated.
        QRandomGenerator random(20261213);
        const auto text = [&] {
            QString made;
            // Lengths run from 0 to 5, so empty texts and texts that are prefixes of one another
            // come up often.
            const int length = int(random.bounded(6));
            for (int i = 0; i < length; ++i) {
                const char32_t code = letters.at(random.bounded(int(letters.size())));
                made += QString::fromUcs4(&code, 1);
            }
            return made;
        };
        for (int i = 0; i < 20000; ++i) {
            const QString a = text();
            // One time in four, b is the upper-case form of a, which tests case folding directly.
            const QString b = random.bounded(4) == 0 ? a.toUpper() : text();
            if (actual(a, b) != expected(a, b))
                QFAIL(qPrintable(QStringLiteral("%1 vs %2").arg(a, b)));
        }
    }
};

QTEST_APPLESS_MAIN(KeyCollationTest)
#include "tst_keycollation.moc"
