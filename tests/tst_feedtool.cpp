#include "Conference.h"
#include "HostileFeeds.h"
#include "ListCollection.h"
#include "Model.h"
#include "ProcessMemory.h"
#include "ProgrammeDiff.h"
#include "QuorvexAndroidPhone.h"
#include "Scheduled.h"
#include "Session.h"

#include <QDir>
#include <QElapsedTimer>
#include <QDomDocument>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

namespace {

struct Run
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run runTool(const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Qt warns on stderr under a non-UTF-8 locale, which would spoil the one-line checks.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QUORVEX_FEED_TOOL), arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

QString fixture(const QString &name)
{
    return QStringLiteral(QUORVEX_TEST_DATA "/feedtool/") + name;
}

QJsonObject readJson(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        qWarning("not JSON: %s", qPrintable(error.errorString()));
    return document.object();
}

// Where two JSON values first differ, as a path such as "schedule[3].day"; empty when equal.
QString firstDifference(const QJsonValue &actual, const QJsonValue &expected, const QString &path)
{
    if (actual.type() != expected.type())
        return path + QStringLiteral(" (type)");
    if (actual.isObject()) {
        const QJsonObject a = actual.toObject(), e = expected.toObject();
        if (a.keys() != e.keys())
            return path + QStringLiteral(" (keys: ") + a.keys().join(u',') + u')';
        for (const QString &key : e.keys()) {
            const QString inner = path.isEmpty() ? key : path + u'.' + key;
            if (const QString d = firstDifference(a.value(key), e.value(key), inner); !d.isEmpty())
                return d;
        }
        return {};
    }
    if (actual.isArray()) {
        const QJsonArray a = actual.toArray(), e = expected.toArray();
        if (a.size() != e.size())
            return path + QStringLiteral(" (length %1, expected %2)").arg(a.size()).arg(e.size());
        for (qsizetype i = 0; i < e.size(); ++i) {
            const QString inner = path + QStringLiteral("[%1]").arg(i);
            if (const QString d = firstDifference(a.at(i), e.at(i), inner); !d.isEmpty())
                return d;
        }
        return {};
    }
    return actual == expected ? QString()
                              : path + QStringLiteral(": ") + actual.toVariant().toString();
}

} // namespace

class TestFeedTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void convertsAsGolden_data();
    void convertsAsGolden();
    void sameOutputWhicheverReaderReads_data();
    void sameOutputWhicheverReaderReads();
    void embeddedFeedConvertsAndIsClean();
    void searchListsWhatTheTabsList_data();
    void searchListsWhatTheTabsList();
    void refusesWithOneLine_data();
    void refusesWithOneLine();
    void checkWarns_data();
    void checkWarns();
    void checkQuietOnIntendedVariations();
    void hostileFeedsEndInTime_data();
    void hostileFeedsEndInTime();
    void feedsWithinTheSizeLimitFitInMemory_data();
    void feedsWithinTheSizeLimitFitInMemory();
    void helpNamesModesAndExitCodes();
    void diffTellsWhatChanged_data();
    void diffTellsWhatChanged();
    void demoProgrammeMovesOneTalkAndAddsOne();
};

void TestFeedTool::convertsAsGolden_data()
{
    QTest::addColumn<QString>("feed");
    QTest::addColumn<QString>("golden");

    // Slots, talks and speakers each listed out of their sorted order, a slot outside the
    // conference, types that are not talks, a speaker twin and a slot without a session.
    QTest::newRow("small programme") << "small.xml" << "small.json";
    QTest::newRow("no version, no slots") << "empty.xml" << "empty.json";
}

void TestFeedTool::convertsAsGolden()
{
    QFETCH(QString, feed);
    QFETCH(QString, golden);

    const Run run = runTool({fixture(feed)});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());

    QFile expectedFile(fixture(golden));
    QVERIFY(expectedFile.open(QIODevice::ReadOnly));
    const QJsonObject expected = readJson(expectedFile.readAll());
    QVERIFY(!expected.isEmpty());
    const QJsonObject actual = readJson(run.out);
    QCOMPARE(firstDifference(actual, expected, {}), QString());
}

// A plain feed is read by the fast reader; one with a document type, even an empty one, by
// Qt's, which the app holds every feed to. Every test feed gives the same output both ways.
void TestFeedTool::sameOutputWhicheverReaderReads_data()
{
    QTest::addColumn<QString>("feed");
    QTest::addColumn<QStringList>("mode");
    const QStringList folders{QStringLiteral(QUORVEX_TEST_DATA), fixture({})};
    for (const QString &folder : folders) {
        const QDir dir(folder);
        for (const QString &name : dir.entryList({QStringLiteral("*.xml")}, QDir::Files)) {
            QTest::addRow("%s", qPrintable(name)) << dir.filePath(name) << QStringList();
            QTest::addRow("%s, --check", qPrintable(name))
                << dir.filePath(name) << QStringList{QStringLiteral("--check")};
        }
    }
    QTest::newRow("embedded programme") << QuorvexAndroidPhone::embeddedFeedPath() << QStringList();
}

void TestFeedTool::sameOutputWhicheverReaderReads()
{
    QFETCH(QString, feed);
    QFETCH(QStringList, mode);
    QFile file(feed);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray typed = file.readAll();
    // After the declaration, if any: the document type comes before the root.
    const qsizetype declared = typed.startsWith("<?xml") ? typed.indexOf("?>") + 2 : 0;
    typed.insert(declared, "<!DOCTYPE feed>");
    QTemporaryDir dir;
    QFile copy(dir.filePath(QStringLiteral("typed.xml")));
    QVERIFY(copy.open(QIODevice::WriteOnly));
    QCOMPARE(copy.write(typed), typed.size());
    copy.close();

    const Run plain = runTool(mode + QStringList{feed});
    const Run viaQt = runTool(mode + QStringList{copy.fileName()});
    QCOMPARE(plain.exitCode, viaQt.exitCode);
    QCOMPARE(plain.out, viaQt.out);
    QCOMPARE(QString::fromUtf8(plain.err).replace(feed, u"FEED"_qs),
             QString::fromUtf8(viaQt.err).replace(copy.fileName(), u"FEED"_qs));
}

void TestFeedTool::embeddedFeedConvertsAndIsClean()
{
    const QString feed = QStringLiteral(QUORVEX_SOURCE_DIR "/data/quorvex.xml");
    QFile file(feed);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QDomDocument document;
    QVERIFY(bool(document.setContent(file.readAll())));
    int slotCount = 0, talkCount = 0;
    for (QDomElement s = document.documentElement().firstChildElement(QStringLiteral("scheduled"));
         !s.isNull(); s = s.nextSiblingElement(QStringLiteral("scheduled"))) {
        ++slotCount;
        talkCount += s.attribute(QStringLiteral("sessionType")) == u"session";
    }
    QVERIFY(talkCount > 0);

    const Run run = runTool({feed});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    const QJsonObject json = readJson(run.out);
    const QJsonArray schedule = json.value(QStringLiteral("schedule")).toArray();
    QCOMPARE(schedule.size(), slotCount);
    // Every slot once, each at a place of its own.
    QSet<int> positions, expectedPositions;
    for (int i = 0; i < slotCount; ++i)
        expectedPositions.insert(i);
    for (const QJsonValue &slot : schedule)
        positions.insert(slot.toObject().value(QStringLiteral("position")).toInt(-1));
    QCOMPARE(positions, expectedPositions);
    QCOMPARE(json.value(QStringLiteral("sessions")).toArray().size(), talkCount);

    const Run check = runTool({QStringLiteral("--check"), feed});
    QCOMPARE(QString::fromUtf8(check.out), QString());
    QCOMPARE(check.exitCode, 0);
}

void TestFeedTool::searchListsWhatTheTabsList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("golden");

    QTest::newRow("a speaker's name, in any case") << "Och"
                                                   << "search-och.json";
    QTest::newRow("nothing typed") << ""
                                   << "search-everything.json";
    QTest::newRow("not a pattern: taken literally") << "(BETA"
                                                    << "search-literal.json";
}

void TestFeedTool::searchListsWhatTheTabsList()
{
    QFETCH(QString, text);
    QFETCH(QString, golden);

    const Run run = runTool(
        {QStringLiteral("--search"), text, QStringLiteral(QUORVEX_TEST_DATA "/search.xml")});
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    QFile expectedFile(fixture(golden));
    QVERIFY(expectedFile.open(QIODevice::ReadOnly));
    const QJsonObject expected = readJson(expectedFile.readAll());
    QVERIFY(!expected.isEmpty());
    QCOMPARE(firstDifference(readJson(run.out), expected, {}), QString());
}

void TestFeedTool::refusesWithOneLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("pattern");

    const QString broken = fixture(QStringLiteral("broken.xml"));
    const QString brokenAt = u'^' + QRegularExpression::escape(broken) + QStringLiteral(":5:14: \\S");
    const QString truncated = fixture(QStringLiteral("truncated.xml"));
    const QString missing = fixture(QStringLiteral("no-such-feed.xml"));
    const QString directory = fixture(QString());

    QTest::newRow("mismatched tag") << QStringList{broken} << brokenAt;
    QTest::newRow("mismatched tag, checking") << QStringList{QStringLiteral("--check"), broken}
                                              << brokenAt;
    QTest::newRow("cut off mid-download")
        << QStringList{truncated}
        << u'^' + QRegularExpression::escape(truncated) + QStringLiteral(":\\d+:\\d+: \\S");
    QTest::newRow("missing file") << QStringList{missing}
                                  << u'^' + QRegularExpression::escape(missing) + QStringLiteral(": \\S");
    QTest::newRow("missing file, checking")
        << QStringList{QStringLiteral("--check"), missing}
        << u'^' + QRegularExpression::escape(missing) + QStringLiteral(": \\S");
    QTest::newRow("directory") << QStringList{directory}
                               << u'^' + QRegularExpression::escape(directory) + QStringLiteral(": \\S");
    QTest::newRow("no feed named") << QStringList{} << QStringLiteral("\\S");
    QTest::newRow("search without a text")
        << QStringList{QStringLiteral("--search")} << QStringLiteral("--search needs a text");
    QTest::newRow("search in a missing file")
        << QStringList{QStringLiteral("--search"), QStringLiteral("x"), missing}
        << u'^' + QRegularExpression::escape(missing) + QStringLiteral(": \\S");
    QTest::newRow("search and check at once")
        << QStringList{QStringLiteral("--search"), QStringLiteral("x"), QStringLiteral("--check"),
                       fixture("small.xml")}
        << QStringLiteral("\\S");
    QTest::newRow("diff with one feed")
        << QStringList{QStringLiteral("--diff"), fixture("small.xml")}
        << QStringLiteral("--diff needs two feed files");
    QTest::newRow("diff from a broken feed")
        << QStringList{QStringLiteral("--diff"), broken, fixture("small.xml")} << brokenAt;
    QTest::newRow("diff to a missing feed")
        << QStringList{QStringLiteral("--diff"), fixture("small.xml"), missing}
        << u'^' + QRegularExpression::escape(missing) + QStringLiteral(": \\S");
    QTest::newRow("diff and check at once")
        << QStringList{QStringLiteral("--diff"), fixture("small.xml"), fixture("small.xml"),
                       QStringLiteral("--check")}
        << QStringLiteral("\\S");
    QTest::newRow("unknown option") << QStringList{QStringLiteral("--json"), fixture("small.xml")}
                                    << QStringLiteral("\\S");
}

void TestFeedTool::refusesWithOneLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, pattern);

    const Run run = runTool(arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(run.err.endsWith('\n') && run.err.count('\n') == 1, run.err.constData());
    const QString line = QString::fromUtf8(run.err).chopped(1);
    QVERIFY2(line.startsWith(u"quorvex-feed: "), qPrintable(line));
    QVERIFY2(QRegularExpression(pattern).match(line.mid(14)).hasMatch(), qPrintable(line));
}

void TestFeedTool::checkWarns_data()
{
    QTest::addColumn<QString>("feed");
    QTest::addColumn<QString>("slot");   // how the line must begin
    QTest::addColumn<QString>("detail"); // what else it must name

    // Each faulty slot is the feed's second but sorts elsewhere, so "slot 1" can only be
    // its place in the feed.
    QTest::newRow("date of neither day") << "check-date.xml" << "slot 1 \"Wrong Date\"" << "\"2012-11-01\"";
    QTest::newRow("no date") << "check-nodate.xml" << "slot 1 \"No Date\"" << "no date";
    QTest::newRow("one-digit hour") << "check-time.xml" << "slot 1 \"Short Hour\"" << "\"7:30 AM\"";
    QTest::newRow("stream mistyped") << "check-stream.xml" << "slot 1 \"Lower Case Stream\""
                                     << "\" mobile\"";
    QTest::newRow("talk without session") << "check-nosession.xml" << "slot 1 (untitled)"
                                          << "session element";
    QTest::newRow("speaker first in keynote") << "check-speaker.xml" << "slot 1 \"Eve Again\""
                                              << "\"Eve Stone\" was first named in slot 0 \"Keynote\"";
    QTest::newRow("speaker first in two other slots")
        << "check-speaker-twice.xml" << "slot 2 \"Eve Again\""
        << "\"Eve Stone\" was first named in slot 0 \"Keynote\"";
    QTest::newRow("time with trailing text") << "check-time-trailing.xml" << "slot 1 \"Trailing Text\""
                                             << "\"09:30 AM x\"";
}

void TestFeedTool::checkWarns()
{
    QFETCH(QString, feed);
    QFETCH(QString, slot);
    QFETCH(QString, detail);

    const Run run = runTool({QStringLiteral("--check"), fixture(feed)});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QByteArray());
    const QStringList lines = QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().startsWith(slot + u':'), qPrintable(lines.first()));
    QVERIFY2(lines.first().contains(detail), qPrintable(lines.first()));
}

void TestFeedTool::checkQuietOnIntendedVariations()
{
    const Run run = runTool({QStringLiteral("--check"), fixture(QStringLiteral("check-quiet.xml"))});
    QCOMPARE(QString::fromUtf8(run.out), QString());
    QCOMPARE(run.exitCode, 0);
}

// The feeds that once froze the app, through the tool: each read in a bounded time.
void TestFeedTool::hostileFeedsEndInTime_data()
{
    QTest::addColumn<QByteArray>("feed");
    QTest::addColumn<QString>("field"); // of the first slot, or of the first check line
    QTest::addColumn<QString>("value");

    QTest::newRow("100,000 elements deep") << HostileFeeds::deep("2") << "description" << "bottom";
    QTest::newRow("1 MB of paragraphs") << HostileFeeds::markup("2") << "description"
                                        << QString(u"word\n"_qs).repeated((1 << 20) / 11);
    QTest::newRow("long fields") << HostileFeeds::longFields("2") << "room"
                                 << QString(u"Room "_qs).repeated(20000);
    QTest::newRow("no slot") << HostileFeeds::noSlots("2") << "check" << "feed: no <scheduled> slot";
    QTest::newRow("250,000 entity declarations")
        << HostileFeeds::manyEntities("2", 250000) << "description"
        << "v249999";
    QTest::newRow("100,000 root attributes")
        << HostileFeeds::manyAttributes("2", 100000) << "refused"
        << "more than 1000 attributes";
}

void TestFeedTool::hostileFeedsEndInTime()
{
    QFETCH(QByteArray, feed);
    QFETCH(QString, field);
    QFETCH(QString, value);

    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("feed.xml")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(feed), feed.size());
    file.close();

    QElapsedTimer clock;
    clock.start();
    const bool checking = field == u"check";
    const Run run = checking ? runTool({QStringLiteral("--check"), file.fileName()})
                             : runTool({file.fileName()});
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    if (field == u"refused") {
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(value.toUtf8()), run.err.constData());
        return;
    }
    QCOMPARE(run.err, QByteArray());
    if (checking) {
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.out.startsWith(value.toUtf8()), run.out.constData());
        return;
    }
    QCOMPARE(run.exitCode, 0);
    const QJsonObject json = readJson(run.out);
    const QJsonObject first = json.value(u"schedule"_qs).toArray().first().toObject();
    const QJsonObject talk = json.value(u"sessions"_qs).toArray().first().toObject();
    QCOMPARE(first.contains(field) ? first.value(field).toString() : talk.value(field).toString(),
             value);
}

void TestFeedTool::feedsWithinTheSizeLimitFitInMemory_data()
{
    QTest::addColumn<QByteArray>("feed");
    QTest::addColumn<QString>("refusal"); // empty: converted

    using namespace HostileFeeds;
    const qint64 limit = 8 * 1024 * 1024; // the app's, which the README holds the tool to
    QTest::newRow("690,000 empty slots") << emptySlots("2", 690000) << "more than 20000 slots";
    QTest::newRow("20,000 talks in 8 MB") << fullSlots("2", 20000, limit - 4096) << QString();
    QTest::newRow("one talk of 370,000 speakers")
        << distinctSpeakers("2", 370000) << "more than 20000 speakers";
    QTest::newRow("20,000 speakers in 8 MB")
        << distinctSpeakers("2", 20000, int(limit / 20000) - 40) << QString();
    QTest::newRow("20,000 slots and 20,000 speakers in 8 MB")
        << crowdedProgramme("2", 20000, 20000, limit - 4096) << QString();
    QTest::newRow("2,700,000 elements never closed")
        << unclosed("2", 2700000) << "nested more than 250000 deep";
}

void TestFeedTool::feedsWithinTheSizeLimitFitInMemory()
{
    QFETCH(QByteArray, feed);
    QFETCH(QString, refusal);

    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("feed.xml")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(feed), feed.size());
    file.close();

    const Run run = runTool({file.fileName()});
    // The largest of the tool's runs so far, this one included: never less than this one's.
    rusage usage{};
    QCOMPARE(getrusage(RUSAGE_CHILDREN, &usage), 0);
    const qint64 peakMb = qint64(usage.ru_maxrss) * 1024 / (1000 * 1000);
    if (ProcessMemory::tellsTheAppsOwn)
        QVERIFY2(peakMb < 300, qPrintable(u"%1 MB resident at the peak"_qs.arg(peakMb)));
    if (refusal.isEmpty()) {
        QCOMPARE(run.exitCode, 0);
        QVERIFY(!readJson(run.out).value(u"schedule"_qs).toArray().isEmpty());
    } else {
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(refusal.toUtf8()), run.err.constData());
    }
}

void TestFeedTool::helpNamesModesAndExitCodes()
{
    const Run run = runTool({QStringLiteral("--help")});
    QCOMPARE(run.exitCode, 0);
    const QString help = QString::fromUtf8(run.out);
    QVERIFY(help.contains(u"--check"));
    QVERIFY(help.contains(u"--search TEXT"));
    QVERIFY(help.contains(u"--diff OLD.xml NEW.xml"));
    QVERIFY(help.contains(u"Exit codes"));
}

namespace {

// Two Thursday talks, a break on each day and a Friday talk, listed out of schedule order.
const QByteArray diffBase = R"(<programme version="1">
  <scheduled date="01/11/2012" time="11:00 AM" room="Room 2" sessionType="session">
    <speaker name="Bo Lindqvist"/><speaker name="Cy Ortiz"/>
    <session title="Data Pipelines" stream="Data"/>
  </scheduled>
  <scheduled date="01/11/2012" time="10:00 AM" room="Room 1" sessionType="session">
    <speaker name="Ada Mwangi"/>
    <session title="Spark Skinning" stream="Flex"/>
  </scheduled>
  <scheduled date="01/11/2012" time="10:45 AM" room="Foyer" sessionType="break">
    <session title="Coffee Break"/>
  </scheduled>
  <scheduled date="02/11/2012" time="10:45 AM" room="Foyer" sessionType="break">
    <session title="Coffee Break"/>
  </scheduled>
  <scheduled date="02/11/2012" time="09:00 AM" room="Main Hall" sessionType="session">
    <speaker name="Dee Okafor"/>
    <session title="Friday Talk" stream="Mobile"/>
  </scheduled>
</programme>
)";

QString placeOf(const QJsonValue &place)
{
    const QJsonObject o = place.toObject();
    return (o.value(u"day"_qs).isNull() ? u"-"_qs : o.value(u"day"_qs).toString()) + u' '
        + o.value(u"time"_qs).toString() + u' ' + o.value(u"room"_qs).toString();
}

} // namespace

void TestFeedTool::diffTellsWhatChanged_data()
{
    QTest::addColumn<QStringList>("edits"); // pairs of texts: what the newer feed replaces
    QTest::addColumn<QStringList>("moved"); // "title: from -> to"
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QStringList>("gone");
    QTest::addColumn<QStringList>("marks"); // what the app's rows and session screens say

    QTest::newRow("nothing changed")
        << QStringList() << QStringList() << QStringList() << QStringList() << QStringList();
    QTest::newRow("moved by time")
        << QStringList{R"(time="10:00 AM" room="Room 1")", R"(time="02:00 PM" room="Room 1")"}
        << QStringList{"Spark Skinning: Thurs 10:00 AM Room 1 -> Thurs 02:00 PM Room 1"}
        << QStringList() << QStringList()
        << QStringList{"Spark Skinning: Moved, Was Thursday 10:00 AM in Room 1"};
    QTest::newRow("moved by room")
        << QStringList{R"(room="Room 2")", R"(room="Room 3")"}
        << QStringList{"Data Pipelines: Thurs 11:00 AM Room 2 -> Thurs 11:00 AM Room 3"}
        << QStringList() << QStringList()
        << QStringList{"Data Pipelines: Moved, Was Thursday 11:00 AM in Room 2"};
    QTest::newRow("moved by day")
        << QStringList{R"(date="02/11/2012" time="09:00 AM")",
                       R"(date="01/11/2012" time="09:00 AM")"}
        << QStringList{"Friday Talk: Fri 09:00 AM Main Hall -> Thurs 09:00 AM Main Hall"}
        << QStringList() << QStringList()
        << QStringList{"Friday Talk: Moved, Was Friday 09:00 AM in Main Hall"};
    QTest::newRow("two moved, in the newer schedule order")
        << QStringList{R"(time="10:00 AM" room="Room 1")", R"(time="09:00 AM" room="Room 1")",
                       R"(time="11:00 AM" room="Room 2")", R"(time="03:00 PM" room="Room 2")"}
        << QStringList{"Spark Skinning: Thurs 10:00 AM Room 1 -> Thurs 09:00 AM Room 1",
                       "Data Pipelines: Thurs 11:00 AM Room 2 -> Thurs 03:00 PM Room 2"}
        << QStringList() << QStringList()
        << QStringList{"Spark Skinning: Moved, Was Thursday 10:00 AM in Room 1",
                       "Data Pipelines: Moved, Was Thursday 11:00 AM in Room 2"};
    QTest::newRow("renamed: new and gone")
        << QStringList{R"(title="Spark Skinning")", R"(title="Spark Skinning Revisited")"}
        << QStringList() << QStringList{"Spark Skinning Revisited"} << QStringList{"Spark Skinning"}
        << QStringList{"Spark Skinning Revisited: New"};
    QTest::newRow("a speaker added: new and gone")
        << QStringList{R"(<speaker name="Cy Ortiz"/>)",
                       R"(<speaker name="Cy Ortiz"/><speaker name="Eve Stone"/>)"}
        << QStringList() << QStringList{"Data Pipelines"} << QStringList{"Data Pipelines"}
        << QStringList{"Data Pipelines: New"};
    QTest::newRow("case, blanks and the speakers' order aside")
        << QStringList{R"(title="Spark Skinning")", R"(title=" spark  SKINNING")",
                       R"(<speaker name="Bo Lindqvist"/><speaker name="Cy Ortiz"/>)",
                       R"(<speaker name="cy ortiz "/><speaker name="Bo  Lindqvist"/>)"}
        << QStringList() << QStringList() << QStringList() << QStringList();
    // Matching by order alone would move both: Thursday's to 09:00, Friday's to Thursday.
    QTest::newRow("one of two items of a title moved")
        << QStringList{R"(date="02/11/2012" time="10:45 AM")",
                       R"(date="01/11/2012" time="09:30 AM")"}
        << QStringList{"Coffee Break: Fri 10:45 AM Foyer -> Thurs 09:30 AM Foyer"} << QStringList()
        << QStringList() << QStringList{"Coffee Break: Moved, Was Friday 10:45 AM in Foyer"};
}

void TestFeedTool::diffTellsWhatChanged()
{
    QFETCH(QStringList, edits);
    QFETCH(QStringList, moved);
    QFETCH(QStringList, added);
    QFETCH(QStringList, gone);
    QFETCH(QStringList, marks);

    QByteArray newer = diffBase;
    for (qsizetype i = 0; i + 1 < edits.size(); i += 2) {
        QVERIFY2(newer.contains(edits.at(i).toUtf8()), qPrintable(edits.at(i)));
        newer.replace(edits.at(i).toUtf8(), edits.at(i + 1).toUtf8());
    }
    newer.replace("version=\"1\"", "version=\"2\"");

    // Through the tool.
    QTemporaryDir dir;
    const QString olderPath = dir.filePath(u"older.xml"_qs),
                  newerPath = dir.filePath(u"newer.xml"_qs);
    for (const auto &[path, bytes] :
         {std::pair{olderPath, diffBase}, std::pair{newerPath, newer}}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    const Run run = runTool({QStringLiteral("--diff"), olderPath, newerPath});
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 0);
    const QJsonObject json = readJson(run.out);
    QCOMPARE(json.keys(), QStringList({"gone", "moved", "new"}));
    QStringList movedSeen;
    for (const QJsonValue &move : json.value(u"moved"_qs).toArray()) {
        movedSeen.append(move[u"title"_qs].toString() + u": "_qs + placeOf(move[u"from"_qs])
                         + u" -> "_qs + placeOf(move[u"to"_qs]));
    }
    QCOMPARE(movedSeen, moved);
    QCOMPARE(json.value(u"new"_qs).toVariant().toStringList(), added);
    QCOMPARE(json.value(u"gone"_qs).toVariant().toStringList(), gone);

    // Through the app's marking of a newer programme, in the newer schedule order.
    const std::unique_ptr<Conference> conference(QuorvexAndroidPhone::makeConferenceInfo());
    ListCollection olderSessions, olderSchedule, olderSpeakers, sessions, schedule, speakers;
    QVERIFY(Model::convertData(*conference, diffBase, olderSessions, olderSchedule, olderSpeakers));
    QVERIFY(Model::convertData(*conference, newer, sessions, schedule, speakers));
    ProgrammeDiff::compare(olderSchedule.source(), schedule.source()).markSessions();
    QStringList marksSeen;
    for (const QVariant &item : schedule) {
        const Session *session = qobject_cast<Scheduled *>(item.value<QObject *>())->session();
        if (!session->changeLabel().isEmpty())
            marksSeen.append(
                session->title() + u": "_qs + session->changeLabel()
                + (session->wasNote().isEmpty() ? QString() : u", "_qs + session->wasNote()));
    }
    QCOMPARE(marksSeen, marks);
}

// The dev server's newer programme, which the demo serves, shows both badges.
void TestFeedTool::demoProgrammeMovesOneTalkAndAddsOne()
{
    QTemporaryDir dir;
    const QString newer = dir.filePath(u"newer.xml"_qs);
    QProcess script;
    script.start(u"sh"_qs,
                 {QStringLiteral(QUORVEX_SOURCE_DIR "/tools/devserver/newer-feed.sh"), newer,
                  u"http://127.0.0.1:9"_qs});
    QVERIFY(script.waitForFinished(60000));
    QCOMPARE(script.exitCode(), 0);

    const Run run = runTool(
        {QStringLiteral("--diff"), QStringLiteral(QUORVEX_SOURCE_DIR "/data/quorvex.xml"), newer});
    QCOMPARE(run.exitCode, 0);
    const QJsonObject json = readJson(run.out);
    QCOMPARE(json.value(u"moved"_qs).toArray().size(), 1);
    QCOMPARE(json.value(u"new"_qs).toArray().size(), 1);
    QCOMPARE(json.value(u"gone"_qs).toArray().size(), 0);
    // Both at the same time on the first day, so that one screen shows them together.
    const QJsonObject to = json.value(u"moved"_qs)[0][u"to"_qs].toObject();
    QCOMPARE(to.value(u"day"_qs).toString(), u"Thurs"_qs);
    QCOMPARE(to.value(u"time"_qs).toString(), u"04:45 PM"_qs);
}

QTEST_GUILESS_MAIN(TestFeedTool)
#include "tst_feedtool.moc"
