/*
 * Tests NumberText: format() writes a double as the locale would with 'f', shortest digits and no
 * grouping, limited to 15 significant digits so that floating-point artefacts vanish. parse()
 * reads locale text back and returns nothing for anything but a finite number, while valueOf()
 * gives 0 for such text. The data functions list locales and values, and readsBackWhatItShows
 * reuses the locale list with one locale added.
 */
#include <QTest>
#include <limits>

#include "store/NumberText.h"

Q_DECLARE_METATYPE(QLocale)

class TestNumberText : public QObject {
    Q_OBJECT
private slots:
    void formatMatchesTheLocale_data();
    void formatMatchesTheLocale();
    void formatDropsArtefacts_data();
    void formatDropsArtefacts();
    void parse_data();
    void parse();
    void readsBackWhatItShows_data();
    void readsBackWhatItShows();
};

void TestNumberText::formatMatchesTheLocale_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::newRow("C") << QLocale::c();
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany);
    QTest::newRow("Swiss German") << QLocale(QLocale::German, QLocale::Switzerland);
    QTest::newRow("Arabic digits") << QLocale(QLocale::Arabic, QLocale::Egypt);
    QTest::newRow("Persian") << QLocale(QLocale::Persian, QLocale::Iran);
}

void TestNumberText::formatMatchesTheLocale() {
    // What the locale itself writes ('f', shortest, no grouping), for numbers of up to 15
    // significant digits; the format only writes it faster.
    QFETCH(QLocale, locale);
    // Grouping is switched off on the reference locale because the format writes none.
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    const NumberText::Format format(locale);
    // The values stay within 15 significant digits, where the locale's shortest form and the
    // format agree; 1e20 and 7e300 check long runs of zeros.
    const double values[] = {0,         1,          -1,       12.5, 0.1,     19.05, -3.25,
                             1e6,       1234567.89, 1e20,     1e-6, 2.5e-10, 1e15,  999999999999999,
                             -0.000123, 7e300,      123456.75};
    for (double value : values)
        QCOMPARE(format.format(value), plain.toString(value, 'f', QLocale::FloatingPointShortest));
}

void TestNumberText::formatDropsArtefacts_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("shown");
    // 0.1 + 0.2 is 0.30000000000000004 as a double; rounded to 15 significant digits it shows as
    // 0.3.
    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << "0.3";
    QTest::newRow("0.7 * 3") << 0.7 * 3 << "2.1";
    QTest::newRow("1 - 0.9") << 1 - 0.9 << "0.1";
    // Seventeen digits are cut to 15 significant digits and padded with zeros: 123456789012345678
    // shows as 123456789012346000.
    QTest::newRow("17 digits") << 123456789012345678.0 << "123456789012346000";
    QTest::newRow("negative zero") << -0.0 << "0";
    // The largest double shows its first 15 significant digits, 179769313486232, then zeros out to
    // its 309 digits: the 17 characters given plus 292 zeros.
    QTest::newRow("largest") << std::numeric_limits<double>::max()
                             << QStringLiteral("17976931348623200") + QString(292, u'0');
}

void TestNumberText::formatDropsArtefacts() {
    QFETCH(double, value);
    QFETCH(QString, shown);
    QCOMPARE(NumberText::format(value, QLocale::c()), shown);
}

void TestNumberText::parse_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value"); // NaN: not a number
    const double no = std::numeric_limits<double>::quiet_NaN();
    const QLocale german(QLocale::German, QLocale::Germany);

    QTest::newRow("C plain") << QLocale::c() << "42" << 42.0;
    QTest::newRow("C blanks") << QLocale::c() << " \t-3.5  " << -3.5;
    // Grouping separators and an exponent are accepted in the C locale.
    QTest::newRow("C grouping") << QLocale::c() << "1,000.5" << 1000.5;
    QTest::newRow("C exponent") << QLocale::c() << "2.5E3" << 2500.0;
    QTest::newRow("C letters") << QLocale::c() << "12 pcs" << no;
    QTest::newRow("C empty") << QLocale::c() << "  " << no;
    // Infinity, and a number that overflows to it, are rejected like letters.
    QTest::newRow("C infinity") << QLocale::c() << "inf" << no;
    QTest::newRow("C too large") << QLocale::c() << "1e999" << no;
    QTest::newRow("German decimal comma") << german << "12,5" << 12.5;
    QTest::newRow("German grouping") << german << "1.000,5" << 1000.5;
}

void TestNumberText::parse() {
    QFETCH(QLocale, locale);
    QFETCH(QString, text);
    QFETCH(double, value);
    const std::optional<double> parsed = NumberText::parse(text, locale);
    if (std::isnan(value)) {
        // The failure message prints the value that was wrongly accepted.
        QVERIFY2(!parsed, qPrintable(QString::number(parsed.value_or(0))));
        // A rejected text counts as 0 through valueOf().
        QCOMPARE(NumberText::valueOf(text, locale), 0.0);
    } else {
        QVERIFY(parsed);
        QCOMPARE(*parsed, value);
    }
}

void TestNumberText::readsBackWhatItShows_data() {
    formatMatchesTheLocale_data();
    // Appends Hebrew to the rows of formatMatchesTheLocale_data, which defines the same locale
    // column.
    QTest::newRow("Hebrew") << QLocale(QLocale::Hebrew, QLocale::Israel);
}

// A number the program shows passes the numeric check as that number, also where the locale
// writes its minus sign with a direction mark.
void TestNumberText::readsBackWhatItShows() {
    QFETCH(QLocale, locale);
    // Negatives and long digit runs such as 1e20 and -7e300 pass through the locale's minus sign
    // and back through parse().
    for (double value : {-6.0, -1234.5, 0.001, 19.05, 1e20, -7e300}) {
        const QString shown = NumberText::format(value, locale);
        QCOMPARE(NumberText::parse(shown, locale), std::optional<double>(value));
    }
}

QTEST_GUILESS_MAIN(TestNumberText)
#include "tst_numbertext.moc"
