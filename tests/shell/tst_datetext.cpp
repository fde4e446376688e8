// Reading the dates users type, and the date check of the date field.

#include <QtTest>

#include "shell/DateText.h"

using namespace Qt::StringLiterals;

class DateTextTest : public QObject {
    Q_OBJECT
private slots:
    void read_data();
    void read();
    void check_data();
    void check();
};

void DateTextTest::read_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written"); // empty: not a date

    QTest::newRow("yyyy/mm/dd") << "en_US"
                                << "2013/01/20"
                                << "2013/01/20";
    QTest::newRow("one-digit month and day") << "en_US"
                                             << "2013/1/5"
                                             << "2013/01/05";
    QTest::newRow("blanks around") << "en_US"
                                   << " 2013/01/20 "
                                   << "2013/01/20";
    QTest::newRow("ISO") << "de_DE"
                         << "2013-01-20"
                         << "2013/01/20";
    QTest::newRow("leap day") << "en_US"
                              << "2012/02/29"
                              << "2012/02/29";
    QTest::newRow("short form, month first") << "en_US"
                                             << "1/5/13"
                                             << "2013/01/05";
    QTest::newRow("short form, day first") << "de_DE"
                                           << "5.1.13"
                                           << "2013/01/05";
    QTest::newRow("short form, four-digit year") << "de_DE"
                                                 << "05.01.2013"
                                                 << "2013/01/05";
    QTest::newRow("short form, two-digit year of the 1900s") << "en_US"
                                                             << "12/31/45"
                                                             << "1945/12/31";
    QTest::newRow("short form, year first") << "ja_JP"
                                            << "2013/01/20"
                                            << "2013/01/20";
    QTest::newRow("impossible day") << "en_US"
                                    << "2013/02/30"
                                    << "";
    QTest::newRow("impossible month") << "en_US"
                                      << "2013/13/01"
                                      << "";
    QTest::newRow("not a leap year") << "en_US"
                                     << "2013/02/29"
                                     << "";
    QTest::newRow("impossible in the short form") << "de_DE"
                                                  << "31.02.13"
                                                  << "";
    QTest::newRow("other locale's form") << "en_US"
                                         << "31.01.13"
                                         << "";
    QTest::newRow("year zero") << "en_US"
                               << "0000/01/01"
                               << "";
    QTest::newRow("three-digit year") << "en_US"
                                      << "213/01/01"
                                      << "";
    QTest::newRow("words") << "en_US"
                           << "tomorrow"
                           << "";
    QTest::newRow("empty") << "en_US"
                           << ""
                           << "";
}

void DateTextTest::read() {
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    const std::optional<QDate> date = DateText::read(typed, QLocale(locale));
    QCOMPARE(date ? DateText::written(*date) : QString(), written);
}

void DateTextTest::check_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::addColumn<QString>("message");
    QTest::newRow("stands as it is") << "2013/01/20"
                                     << ""
                                     << "";
    QTest::newRow("written afresh") << "2013-1-5"
                                    << "2013/01/05"
                                    << "";
    QTest::newRow("no date: today") << "2013/02/30"
                                    << "2014/06/07"
                                    << "Invalid Date entered today used";
}

void DateTextTest::check() {
    QFETCH(QString, typed);
    QFETCH(QString, after);
    QFETCH(QString, message);
    const FieldCheck::Rule rule = DateText::rule([] { return QDate(2014, 6, 7); });
    const std::optional<FieldCheck::Correction> correction = rule(typed);
    QCOMPARE(correction.has_value(), !after.isEmpty());
    if (correction) {
        QCOMPARE(correction->text, after);
        QCOMPARE(correction->message, message);
    }
}

QTEST_MAIN(DateTextTest)
#include "tst_datetext.moc"
