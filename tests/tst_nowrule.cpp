/*
 * Checks NowRule::at() against a table of moments. The data function adds one row for each case: a
 * zone, a date, slot starts in minutes, a moment in UTC and the answer expected for it. Qt Test
 * then runs the test function once for each row, which fetches the row by column name, builds the
 * zone, calls at() and compares. Slots are named by their index in the row's list of starts, so
 * reordering a list changes the expected answers as well.
 */
#include "NowRule.h"

#include <QTest>
#include <QTimeZone>

// Which slots of a day are under way at a moment, which start next, and when that changes, in zones
// whose clocks go forward or back on the day.
class TestNowRule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs this with the test function by name plus "_data", so the two must be renamed
    // together.
    void slotsUnderWayAndNextChange_data();
    void slotsUnderWayAndNextChange();
};

namespace {

// The trailing Z in the text makes the result UTC, and the WithMs format lets a row give
// 09:59:59.999. A text that fails to parse gives an invalid QDateTime, which in the "next" column
// would read as "nothing changes any more".
QDateTime utc(const char *moment)
{
    return QDateTime::fromString(QString::fromLatin1(moment), Qt::ISODateWithMs);
}

// Minutes on the clock face since 00:00, so minutes(11, 30) is 690. It is not time elapsed since
// midnight, which differs on days when the clocks change.
int minutes(int hours, int minutes = 0)
{
    return hours * 60 + minutes;
}

} // namespace

void TestNowRule::slotsUnderWayAndNextChange_data()
{
    // Each row streams its values in the order of these columns, and names and types must match
    // the QFETCH lines in the test function.
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QList<int>>("starts");
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QList<int>>("underWay");
    QTest::addColumn<QDateTime>("next"); // invalid: nothing changes any more
    // Stays empty when the next change starts no slot, such as the end of the last one or the
    // beginning of the day.
    QTest::addColumn<QList<int>>("upNext");

    // A day of 09:00, two at 10:00 and 11:30, in a zone without summer time.
    const QDate day(2012, 11, 1);
    // Index 0 is 09:00, 1 and 2 are the parallel pair at 10:00, and 3 is 11:30.
    const QList<int> programme = {minutes(9), minutes(10), minutes(10), minutes(11, 30)};
    const QByteArray plain = "UTC";
    QTest::newRow("before the first start")
        << plain << day << programme << utc("2012-11-01T08:30:00Z") << QList<int>()
        << utc("2012-11-01T09:00:00Z") << QList<int>{0};
    // A start belongs to its own slot: at exactly 09:00 slot 0 is already under way.
    QTest::newRow("at a start") << plain << day << programme << utc("2012-11-01T09:00:00Z")
                                << QList<int>{0} << utc("2012-11-01T10:00:00Z") << QList<int>{1, 2};
    QTest::newRow("a moment before the next start")
        << plain << day << programme << utc("2012-11-01T09:59:59.999Z") << QList<int>{0}
        << utc("2012-11-01T10:00:00Z") << QList<int>{1, 2};
    QTest::newRow("parallel slots")
        << plain << day << programme << utc("2012-11-01T10:00:00Z") << QList<int>{1, 2}
        << utc("2012-11-01T11:30:00Z") << QList<int>{3};
    // No later start ends slot 3, so it runs 60 minutes from 11:30, to 12:30. The row below shows
    // that the end itself no longer counts.
    QTest::newRow("the last lasts an hour")
        << plain << day << programme << utc("2012-11-01T12:29:59Z") << QList<int>{3}
        << utc("2012-11-01T12:30:00Z") << QList<int>{};
    QTest::newRow("the day is over") << plain << day << programme << utc("2012-11-01T12:30:00Z")
                                     << QList<int>() << QDateTime() << QList<int>{};
    // Nothing is next before the day itself: its first moment is the next change.
    QTest::newRow("the evening before")
        << plain << day << programme << utc("2012-10-31T23:00:00Z") << QList<int>()
        << utc("2012-11-01T00:00:00Z") << QList<int>{};
    QTest::newRow("the day's first moment")
        << plain << day << programme << utc("2012-11-01T00:00:00Z") << QList<int>()
        << utc("2012-11-01T09:00:00Z") << QList<int>{0};
    // 10:15 would fall within the 10:00 slots if only the time of day were compared.
    QTest::newRow("a week later, same hour")
        << plain << day << programme << utc("2012-11-08T10:15:00Z") << QList<int>() << QDateTime()
        << QList<int>{};
    // The answer keeps the indices of the list as given: 10:00 is index 2, and 11:30, next by
    // time, is index 0.
    QTest::newRow("starts in any order")
        << plain << day << QList<int>{minutes(11, 30), minutes(9), minutes(10)}
        << utc("2012-11-01T10:15:00Z") << QList<int>{2} << utc("2012-11-01T11:30:00Z")
        << QList<int>{0};
    QTest::newRow("no slots") << plain << day << QList<int>() << utc("2012-11-01T10:00:00Z")
                              << QList<int>() << QDateTime() << QList<int>{};
    QTest::newRow("no date") << plain << QDate() << programme << utc("2012-11-01T10:00:00Z")
                             << QList<int>() << QDateTime() << QList<int>{};

    // Summer time from midnight: the day has no 00:00.
    const QList<int> morning = {minutes(9)};
    QTest::newRow("Amman, the night before a day without midnight")
        << QByteArray("Asia/Amman") << QDate(2021, 3, 26) << morning
        << utc("2021-03-25T21:00:00Z") /* 23:00 +02 */ << QList<int>()
        << utc("2021-03-25T22:00:00Z") /* 01:00 +03, where the day begins */
        << QList<int>{};
    // Slot 0 will begin at that same moment, yet from the evening before only the start of the day
    // is announced, so upNext stays empty.
    QTest::newRow("Amman, a slot at the midnight that is skipped")
        << QByteArray("Asia/Amman") << QDate(2021, 3, 26) << QList<int>{0, minutes(9)}
        << utc("2021-03-25T21:30:00Z") << QList<int>()
        << utc("2021-03-25T22:00:00Z") /* 01:00 +03, where the day begins */
        << QList<int>{};
    QTest::newRow("Amman, under way from the day's first moment")
        << QByteArray("Asia/Amman") << QDate(2021, 3, 26) << QList<int>{0, minutes(9)}
        << utc("2021-03-25T22:00:00Z") << QList<int>{0} << utc("2021-03-26T06:00:00Z")
        << QList<int>{1};
    QTest::newRow("Beirut, the night before a day without midnight")
        << QByteArray("Asia/Beirut") << QDate(2021, 3, 28) << morning << utc("2021-03-27T21:00:00Z")
        << QList<int>() << utc("2021-03-27T22:00:00Z") << QList<int>{};
    QTest::newRow("Santiago, a day without midnight")
        << QByteArray("America/Santiago") << QDate(2021, 9, 5) << QList<int>{0, minutes(9)}
        << utc("2021-09-05T03:30:00Z") /* 23:30 -04 */ << QList<int>()
        << utc("2021-09-05T04:00:00Z") /* 01:00 -03 */
        << QList<int>{};
    // Back from summer time at midnight: 23:00 to 24:00 comes twice, and counts the first time.
    QTest::newRow("Santiago, an hour read twice")
        << QByteArray("America/Santiago") << QDate(2021, 4, 3) << QList<int>{minutes(23)}
        << utc("2021-04-04T01:59:00Z") << QList<int>() << utc("2021-04-04T02:00:00Z")
        << QList<int>{0};
    // The hour is elapsed time: from 02:00Z to 03:00Z, when the clock reads 23:00 for the second
    // time.
    QTest::newRow("Santiago, the hour read twice lasts an hour")
        << QByteArray("America/Santiago") << QDate(2021, 4, 3) << QList<int>{minutes(23)}
        << utc("2021-04-04T02:30:00Z") << QList<int>{0} << utc("2021-04-04T03:00:00Z")
        << QList<int>{};

    // Summer time in the small hours: every later start is an hour nearer than midnight
    // plus its time.
    QTest::newRow("Jerusalem, the morning after the clocks go forward")
        << QByteArray("Asia/Jerusalem") << QDate(2021, 3, 26) << QList<int>{minutes(9), minutes(10)}
        << utc("2021-03-25T22:30:00Z") /* 00:30 +02 */ << QList<int>()
        << utc("2021-03-26T06:00:00Z") /* 09:00 +03 */
        << QList<int>{0};
    QTest::newRow("Jerusalem, under way after the clocks went forward")
        << QByteArray("Asia/Jerusalem") << QDate(2021, 3, 26) << QList<int>{minutes(9), minutes(10)}
        << utc("2021-03-26T06:00:00Z") << QList<int>{0} << utc("2021-03-26T07:00:00Z")
        << QList<int>{1};
    // 01:00 to 03:00 on the clock is a single hour here, 00:00Z to 01:00Z.
    QTest::newRow("Berlin, a slot over the hour that is skipped")
        << QByteArray("Europe/Berlin") << QDate(2021, 3, 28) << QList<int>{minutes(1), minutes(3)}
        << utc("2021-03-28T00:30:00Z") /* 01:30 +01 */ << QList<int>{0}
        << utc("2021-03-28T01:00:00Z") /* 03:00 +02 */
        << QList<int>{1};
    QTest::newRow("Berlin, the first of an hour read twice")
        << QByteArray("Europe/Berlin") << QDate(2021, 10, 31)
        << QList<int>{minutes(2, 30), minutes(4)}
        << utc("2021-10-31T00:00:00Z") /* 02:00 +02 */ << QList<int>()
        << utc("2021-10-31T00:30:00Z") /* 02:30 +02 */
        << QList<int>{0};
    // The slot runs from the first 02:00, at 00:00Z, to 03:00 at 02:00Z. Ninety minutes in it is
    // still under way, because the hour's limit applies to the last slot and not to one with a
    // later start.
    QTest::newRow("Berlin, a slot over the hour read twice")
        << QByteArray("Europe/Berlin") << QDate(2021, 10, 31) << QList<int>{minutes(2), minutes(3)}
        << utc("2021-10-31T01:30:00Z") /* 02:30 +01 */ << QList<int>{0}
        << utc("2021-10-31T02:00:00Z") /* 03:00 +01 */
        << QList<int>{1};

    // A conference morning with the clocks changed in the middle of it: 08:00, 09:00, two
    // at 10:00, the break at 10:45, two at 11:15, lunch at 12:30.
    const QList<int> morningOfTalks = {minutes(8),      minutes(9),      minutes(10),
                                       minutes(10),     minutes(10, 45), minutes(11, 15),
                                       minutes(11, 15), minutes(12, 30)};
    // Forward at 10:00 on the Thursday: 10:00 to 11:00 never comes. The break, the last
    // start the clocks jumped over, runs from the jump on.
    const QByteArray forward = "XST3XDT,M11.1.4/10,M3.2.0";
    // The talks at 10:00, indices 2 and 3, are jumped over too but never appear, as the break at
    // 10:45 replaces them.
    QTest::newRow("forward at ten, a moment before the jump")
        << forward << day << morningOfTalks << utc("2012-11-01T12:59:00Z") /* 09:59 -03 */
        << QList<int>{1} << utc("2012-11-01T13:00:00Z") /* 11:00 -02 */
        << QList<int>{4};
    QTest::newRow("forward at ten, at 11:00")
        << forward << day << morningOfTalks << utc("2012-11-01T13:00:00Z") << QList<int>{4}
        << utc("2012-11-01T13:15:00Z") /* 11:15 -02 */
        << QList<int>{5, 6};
    QTest::newRow("forward at ten, at 11:50")
        << forward << day << morningOfTalks << utc("2012-11-01T13:50:00Z") << QList<int>{5, 6}
        << utc("2012-11-01T14:30:00Z") /* 12:30 -02 */
        << QList<int>{7};
    // The 10:30 slot begins at the jump, 13:00Z, and gives way at 11:30 -02.
    QTest::newRow("forward at ten, one slot jumped over")
        << forward << day << QList<int>{minutes(9), minutes(10, 30), minutes(11, 30)}
        << utc("2012-11-01T13:10:00Z") /* 11:10 -02 */ << QList<int>{1}
        << utc("2012-11-01T13:30:00Z")
        << QList<int>{2};
    // Back at 11:00 on the Thursday: 10:00 to 11:00 comes twice, and a slot begins the
    // first time.
    const QByteArray back = "XST3XDT,M3.2.0,M11.1.4/11";
    QTest::newRow("back at eleven, the first 10:50")
        << back << day << morningOfTalks << utc("2012-11-01T12:50:00Z") /* 10:50 -02 */
        << QList<int>{4} << utc("2012-11-01T14:15:00Z") /* 11:15 -03 */
        << QList<int>{5, 6};
    // Going by the clock alone, 10:15 would bring back the 10:00 talks. The break began at 12:45Z
    // and holds for ninety minutes, until 14:15Z.
    QTest::newRow("back at eleven, the second 10:15")
        << back << day << morningOfTalks << utc("2012-11-01T13:15:00Z") /* 10:15 -03 */
        << QList<int>{4} << utc("2012-11-01T14:15:00Z")
        << QList<int>{5, 6};
    QTest::newRow("back at eleven, at 11:50")
        << back << day << morningOfTalks << utc("2012-11-01T14:50:00Z") /* 11:50 -03 */
        << QList<int>{5, 6} << utc("2012-11-01T15:30:00Z") /* 12:30 -03 */
        << QList<int>{7};
}

void TestNowRule::slotsUnderWayAndNextChange()
{
    QFETCH(QByteArray, zone);
    QFETCH(QDate, date);
    QFETCH(QList<int>, starts);
    QFETCH(QDateTime, now);
    QFETCH(QList<int>, underWay);
    QFETCH(QDateTime, next);
    QFETCH(QList<int>, upNext);
    const QTimeZone timeZone(zone);
    // Stops the row with the zone's name if Qt on this platform doesn't know the zone or can't
    // read the rule, before at() is given an unusable zone.
    QVERIFY2(timeZone.isValid(), zone.constData());

    const NowRule::Answer answer = NowRule::at(now, date, starts, timeZone);
    // Lists are compared element by element, so the order of the indices counts as well.
    QCOMPARE(answer.inProgress, underWay);
    QCOMPARE(answer.upNext, upNext);
    // Validity is compared first, so a change reported where none is expected fails, as does a
    // missing one.
    QCOMPARE(answer.next.isValid(), next.isValid());
    if (next.isValid()) {
        QCOMPARE(answer.next.toUTC(), next);
        // The next change is one wait away, never now or behind.
        QVERIFY(now.msecsTo(answer.next) > 0);
    }
}

// Runs without an application object, as nothing here needs an event loop. The moc file is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(TestNowRule)
#include "tst_nowrule.moc"
