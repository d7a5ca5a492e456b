/*
 * Runs the built feed tool as a child process on fixture files, generated feeds and the shipped
 * programme, and checks its exit code, standard output and standard error. Tests get their
 * arguments from runTool(), which collects the results in a Run; JSON output is then parsed by
 * readJson() and compared by firstDifference(). The exit codes form the contract under test: 0 for
 * a clean result, 1 for warnings or changes found, 2 for unusable arguments or input, and 3 for a
 * newer programme that would not be taken. The diff tests also start the real application in this
 * process against a local HTTP server, so that the tool's claims about it are measured and not
 * assumed.
 */
#include "Conference.h"
#include "FixedNetwork.h"
#include "HostileFeeds.h"
#include "HTML.h"
#include "HttpRequest.h"
#include "ListCollection.h"
#include "ProgrammeFeed.h"
#include "ProcessMemory.h"
#include "ProgrammeDiff.h"
#include "QuorvexConference.h"
#include "Scheduled.h"
#include "Session.h"
#include "TestApplication.h"

#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QHttpServer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QTest>

#include <sys/resource.h>

namespace {

// What one run of the tool left behind. The two streams stay raw bytes, because some tests compare
// them byte for byte and others decode them first.
struct Run
{
    // Stays -1 when the tool did not finish normally. The tests expect codes from 0 to 3, so a
    // crash or a hang can never match an expected code.
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the tool to its end and returns what it wrote. A tool that cannot be started, crashes or
// takes longer than 60 seconds gives a default Run, with exit code -1 and both streams empty. On a
// timeout the QProcess destructor kills the child, so nothing is left running for the next test.
Run runTool(const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Qt warns on stderr under a non-UTF-8 locale, which would spoil the one-line checks.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    // Has to come before start(), since a process takes its environment at launch.
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QUORVEX_FEED_TOOL), arguments);
    // waitForFinished() is also false when the program could not be started. A crash does finish,
    // which is why the exit status is asked as well: exitCode() means nothing after a crash.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return {};
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

// Joins by plain concatenation, so an empty name gives the fixture folder itself with its trailing
// slash. The refusal tests pass that as a directory, and the reader comparison lists its files.
QString fixture(const QString &name)
{
    return QStringLiteral(QUORVEX_TEST_DATA "/feedtool/") + name;
}

// Bytes that are not JSON give a warning and an empty object, as does a document whose root is an
// array. Callers comparing with a golden file must therefore check that the golden object is not
// empty, or two unreadable documents would count as equal.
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
    // Types are compared first, because toObject() and toArray() on another type give an empty
    // value and would hide the difference.
    if (actual.type() != expected.type())
        return path + QStringLiteral(" (type)");
    if (actual.isObject()) {
        const QJsonObject a = actual.toObject(), e = expected.toObject();
        // QJsonObject returns its keys sorted, so the order of members in the text does not
        // matter. Once the key lists are equal, walking the expected keys covers the actual ones
        // too, and a surplus member has already been reported.
        if (a.keys() != e.keys())
            return path + QStringLiteral(" (keys: ") + a.keys().join(u',') + u')';
        for (const QString &key : e.keys()) {
            // The root has an empty path, so its members start without a dot: "schedule", then
            // "schedule[3]" from the array branch, then "schedule[3].day".
            const QString inner = path.isEmpty() ? key : path + u'.' + key;
            if (const QString d = firstDifference(a.value(key), e.value(key), inner); !d.isEmpty())
                return d;
        }
        return {};
    }
    if (actual.isArray()) {
        const QJsonArray a = actual.toArray(), e = expected.toArray();
        // Checking the length first keeps a.at(i) in range below and reports a missing entry as
        // such, not as a shift of all that follow it.
        if (a.size() != e.size())
            return path + QStringLiteral(" (length %1, expected %2)").arg(a.size()).arg(e.size());
        for (qsizetype i = 0; i < e.size(); ++i) {
            const QString inner = path + QStringLiteral("[%1]").arg(i);
            if (const QString d = firstDifference(a.at(i), e.at(i), inner); !d.isEmpty())
                return d;
        }
        return {};
    }
    // A differing plain value is reported with what the tool wrote, as in "schedule[3].day:
    // Friday". The expected value is not in the message and has to be looked up in the golden
    // file.
    return actual == expected ? QString()
                              : path + QStringLiteral(": ") + actual.toVariant().toString();
}

} // namespace

// Qt Test pairs each slot ending in _data with the slot of the same name, runs the latter once per
// row, and goes through the slots in the order declared here. That order matters to the memory
// test, whose figure covers the children run before it as well: a memory-hungry run declared
// earlier counts against its limit.
class TestFeedTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void convertsAsGolden_data();
    void convertsAsGolden();
    void writesEveryCharacterAsBefore();
    void writesLongTextsWhole_data();
    void writesLongTextsWhole();
    void sameOutputWhicheverReaderReads_data();
    void sameOutputWhicheverReaderReads();
    void embeddedFeedConvertsAndIsClean();
    void embeddedTextsLoseNoCharacterToTheStripping();
    void searchListsWhatTheTabsList_data();
    void searchListsWhatTheTabsList();
    void refusesWithOneLine_data();
    void refusesWithOneLine();
    void checkWarns_data();
    void checkWarns();
    void checkQuietOnIntendedVariations();
    void checkWarnsOfTextTheStrippingCuts_data();
    void checkWarnsOfTextTheStrippingCuts();
    void hostileFeedsEndInTime_data();
    void hostileFeedsEndInTime();
    void feedsWithinTheSizeLimitFitInMemory_data();
    void feedsWithinTheSizeLimitFitInMemory();
    void helpNamesModesAndExitCodes();
    void diffSaysWhatTheAppWouldShow_data();
    void diffSaysWhatTheAppWouldShow();
    void diffOfAnEndlessFileIsRefused();
    void diffJsonForScripts();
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

// Compares the parsed values, so indentation and the order of members may change without failing
// here; writesEveryCharacterAsBefore() is the test that holds the exact bytes.
void TestFeedTool::convertsAsGolden()
{
    QFETCH(QString, feed);
    QFETCH(QString, golden);

    const Run run = runTool({fixture(feed)});
    QCOMPARE(run.exitCode, 0);
    // A conversion that succeeds must also be silent: a stray warning from Qt or from the tool
    // fails the test.
    QCOMPARE(run.err, QByteArray());

    QFile expectedFile(fixture(golden));
    QVERIFY(expectedFile.open(QIODevice::ReadOnly));
    const QJsonObject expected = readJson(expectedFile.readAll());
    // Guards against an unreadable golden file, for which readJson() gives an empty object.
    QVERIFY(!expected.isEmpty());
    const QJsonObject actual = readJson(run.out);
    QCOMPARE(firstDifference(actual, expected, {}), QString());
}

// Byte for byte, as scripts that compare outputs see it: every escape and every length of
// UTF-8, in attributes and in stripped texts, from texts held in one byte a character or two.
void TestFeedTool::writesEveryCharacterAsBefore()
{
    const Run run = runTool({fixture(u"characters.xml"_qs)});
    QCOMPARE(run.exitCode, 0);
    QFile expected(fixture(u"characters.json"_qs));
    QVERIFY(expected.open(QIODevice::ReadOnly));
    QCOMPARE(run.out, expected.readAll());
}

// Texts far longer than the writer's buffer takes in one piece, with characters of every
// length of UTF-8 (a pair of surrogates among them) and escapes on the boundaries of its
// pieces, held in one byte a character or in two.
void TestFeedTool::writesLongTextsWhole_data()
{
    QTest::addColumn<QString>("unit");
    // Both units are seven UTF-16 code units long. The first stays below U+0100, so each character
    // fits in one byte; the euro sign and the surrogate pair in the second do not. Neither holds
    // "<" or "&", which lets the test put them into XML unescaped.
    QTest::newRow("one byte a character") << u"\u00e9\"ab\\\n\u00fc"_qs;
    QTest::newRow("two bytes a character") << u"\u00e9\"\u20ac\\\U0001F600\n"_qs;
}

void TestFeedTool::writesLongTextsWhole()
{
    QFETCH(QString, unit);
    // One text per place of the unit on the pieces' first boundary.
    QStringList descriptions;
    // Qt defines "slots" as a keyword macro unless told not to, so a variable of this name needs a
    // build with those keywords switched off, as QT_NO_KEYWORDS does.
    QString slots;
    // Each text starts with one more "x" than the one before, which moves the repeated unit along
    // by one. Over the seven shifts, a fixed offset beyond the leading letters falls once on each
    // place of the unit, between the halves of the surrogate pair included.
    for (qsizetype shift = 0; shift < unit.size(); ++shift) {
        // With a unit of 7 this is 65536 / 7 + 2 = 9364 repeats, or 65548 code units. The two
        // extra repeats make up for the rounding down, so that each text runs past 65536 whatever
        // its shift.
        descriptions.append(u"x"_qs.repeated(shift) + unit.repeated(65536 / unit.size() + 2));
        slots += u"<scheduled sessionType=\"session\"><session title=\"T%1\">%2</session></scheduled>"_qs
                     .arg(shift)
                     .arg(descriptions.last());
    }
    QTemporaryDir dir;
    QFile feed(dir.filePath(u"long.xml"_qs));
    QVERIFY(feed.open(QIODevice::WriteOnly));
    feed.write((u"<p>"_qs + slots + u"</p>"_qs).toUtf8());
    // Closing flushes the buffered bytes to disk; the tool, being another process, would otherwise
    // read a shortened file.
    feed.close();

    const Run run = runTool({feed.fileName()});
    QCOMPARE(run.exitCode, 0);
    QStringList written;
    for (const QJsonValue session : readJson(run.out).value(u"sessions"_qs).toArray())
        written.append(session[u"description"_qs].toString());
    // The slots carry no date or time, so this also expects slots that tie to come out in the
    // feed's order. Comparing the whole lists catches a lost or doubled session along with a
    // damaged text.
    QCOMPARE(written, descriptions);
}

// A plain feed is read by the fast reader; one with a document type, even an empty one, by
// Qt's, which the app holds every feed to. Every test feed gives the same output both ways.
void TestFeedTool::sameOutputWhicheverReaderReads_data()
{
    QTest::addColumn<QString>("feed");
    QTest::addColumn<QStringList>("mode");
    // The second folder is the feedtool fixtures themselves. Files are found by listing, so a feed
    // added to either folder is covered without a new row, and feeds that the tool refuses are
    // compared as well.
    const QStringList folders{QStringLiteral(QUORVEX_TEST_DATA), fixture({})};
    for (const QString &folder : folders) {
        const QDir dir(folder);
        for (const QString &name : dir.entryList({QStringLiteral("*.xml")}, QDir::Files)) {
            QTest::addRow("%s", qPrintable(name)) << dir.filePath(name) << QStringList();
            QTest::addRow("%s, --check", qPrintable(name))
                << dir.filePath(name) << QStringList{QStringLiteral("--check")};
        }
    }
    QTest::newRow("embedded programme") << QuorvexApplication::embeddedFeedPath() << QStringList();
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
    // The inserted text has no line break, so the line numbers in error messages stay as they
    // were. Columns shift only on the line that receives it, so a feed whose error lies on that
    // very line would not compare equal.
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
    // Messages name the file they are about, and the two runs read different paths. Both are
    // replaced by one word so that only the wording and the positions are compared; standard
    // output is compared untouched.
    QCOMPARE(QString::fromUtf8(plain.err).replace(feed, u"FEED"_qs),
             QString::fromUtf8(viaQt.err).replace(copy.fileName(), u"FEED"_qs));
}

// Counts slots and talks with Qt's own XML reader and holds the tool's output to those counts, so
// the shipped programme can be edited without changing this test.
void TestFeedTool::embeddedFeedConvertsAndIsClean()
{
    const QString feed = QStringLiteral(QUORVEX_SOURCE_DIR "/data/quorvex.xml");
    QFile file(feed);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QDomDocument document;
    QVERIFY(bool(document.setContent(file.readAll())));
    int slotCount = 0, talkCount = 0;
    // Only direct children of the root are counted, one element after another, whatever the root
    // is called.
    for (QDomElement s = document.documentElement().firstChildElement(QStringLiteral("scheduled"));
         !s.isNull(); s = s.nextSiblingElement(QStringLiteral("scheduled"))) {
        ++slotCount;
        // The comparison adds 1 for a talk and 0 for other types, such as a break. Only talks are
        // expected in "sessions", while "schedule" holds each slot.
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
    // A missing or non-numeric position becomes -1, which is not among the expected ones. As the
    // schedule has slotCount entries, a set equal to 0 up to slotCount - 1 also proves that no
    // position is used twice.
    for (const QJsonValue &slot : schedule)
        positions.insert(slot.toObject().value(QStringLiteral("position")).toInt(-1));
    QCOMPARE(positions, expectedPositions);
    QCOMPARE(json.value(QStringLiteral("sessions")).toArray().size(), talkCount);
    // Parallel slots list in the feed's order, and the feed keeps one order of rooms
    // across the days: no two rooms come one way at one time and the other way at another.
    QSet<std::pair<QString, QString>> before;
    // Records, for slots at one time, which room was listed before which. If Room 1 precedes Room
    // 2 at nine, the pair (Room 1, Room 2) is kept, and a later time listing Room 2 first finds
    // its reverse and fails. The set lives across both days, so the order is held for the whole
    // programme.
    for (qsizetype i = 0; i < schedule.size(); ++i) {
        const QJsonObject a = schedule.at(i).toObject();
        for (qsizetype j = i + 1; j < schedule.size(); ++j) {
            const QJsonObject b = schedule.at(j).toObject();
            // The output is sorted by day and time, so slots at the same time stand next to each
            // other and the first one that differs ends the group.
            if (a.value(u"day"_qs) != b.value(u"day"_qs) || a.value(u"time"_qs) != b.value(u"time"_qs))
                break;
            const QString first = a.value(u"room"_qs).toString();
            const QString second = b.value(u"room"_qs).toString();
            QVERIFY2(!before.contains({second, first}),
                     qPrintable(first + u" before "_qs + second + u" at "_qs
                                + b.value(u"time"_qs).toString()));
            before.insert({first, second});
        }
    }

    const Run check = runTool({QStringLiteral("--check"), feed});
    // Compared before the exit code, so that a failure prints the warnings themselves and not
    // merely a 1 where a 0 was expected.
    QCOMPARE(QString::fromUtf8(check.out), QString());
    QCOMPARE(check.exitCode, 0);
}

// Each description and biography of the shipped programme, stripped as the app strips it,
// holds every character that an HTML reader finds in it: only the markup goes.
void TestFeedTool::embeddedTextsLoseNoCharacterToTheStripping()
{
    QFile file(QuorvexApplication::embeddedFeedPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QDomDocument document;
    QVERIFY(bool(document.setContent(file.readAll())));
    // Keeps only the characters that are not white space. An HTML reader folds runs of spaces and
    // starts new lines at paragraphs, so the two texts may differ in spacing without having lost
    // anything. QChar::isSpace() also holds for the no-break space, which is therefore left out on
    // both sides.
    const auto visible = [](const QString &text) {
        QString characters;
        for (const QChar c : text) {
            if (!c.isSpace())
                characters.append(c);
        }
        return characters;
    };
    int texts = 0;
    for (QDomElement slot = document.documentElement().firstChildElement(u"scheduled"_qs);
         !slot.isNull(); slot = slot.nextSiblingElement(u"scheduled"_qs)) {
        for (QDomElement text = slot.firstChildElement(); !text.isNull();
             text = text.nextSiblingElement()) {
            if (text.tagName() != u"speaker" && text.tagName() != u"session")
                continue;
            // text() joins the element's character data with CDATA sections included, and leaves
            // the HTML inside them as written. That is the form the stripping has to work on.
            const QString written = text.text();
            const QString read = QTextDocumentFragment::fromHtml(written).toPlainText();
            QCOMPARE(visible(HTML::stripTags(written)), visible(read));
            ++texts;
        }
    }
    // Without this the test would pass on a programme in which no speaker or session element was
    // found.
    QVERIFY(texts > 0);
}

void TestFeedTool::searchListsWhatTheTabsList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("golden");

    // The rows differ in the kind of text typed: part of a name, nothing at all, and "(BETA",
    // whose unclosed parenthesis would make it an invalid regular expression if it were used as
    // one.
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

    // The text is an argument of its own even when empty, so the tool must tell an empty search
    // from a missing one; the refusal rows cover the missing one.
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

    // The patterns are matched against the message after the program's name, so "^" stands for the
    // start of the path. Paths go through QRegularExpression::escape() because a dot in one would
    // otherwise match any character.
    const QString broken = fixture(QStringLiteral("broken.xml"));
    const QString brokenAt = u'^' + QRegularExpression::escape(broken) + QStringLiteral(":5:14: \\S");
    const QString truncated = fixture(QStringLiteral("truncated.xml"));
    const QString missing = fixture(QStringLiteral("no-such-feed.xml"));
    const QString directory = fixture(QString());

    QTest::newRow("mismatched tag") << QStringList{broken} << brokenAt;
    QTest::newRow("mismatched tag, checking") << QStringList{QStringLiteral("--check"), broken}
                                              << brokenAt;
    // Only the presence of a line and column is asked for, since where a cut-off file stops making
    // sense is up to the reader.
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
    // Two modes at once are refused even though the feed is a good one, so it is the combination
    // of options that is turned down. The pattern only asks for some message.
    QTest::newRow("search and check at once")
        << QStringList{QStringLiteral("--search"), QStringLiteral("x"), QStringLiteral("--check"),
                       fixture("small.xml")}
        << QStringLiteral("\\S");
    QTest::newRow("diff with one feed")
        << QStringList{QStringLiteral("--diff"), fixture("small.xml")}
        << QStringLiteral("--diff needs two feed files");
    // The older feed is held to the same rule as a feed to convert: if it is not well-formed the
    // run ends in exit code 2 with its position. A malformed newer feed is a result of the
    // comparison instead and gives 3.
    QTest::newRow("diff from a broken feed")
        << QStringList{QStringLiteral("--diff"), broken, fixture("small.xml")} << brokenAt;
    QTest::newRow("diff to a missing feed")
        << QStringList{QStringLiteral("--diff"), fixture("small.xml"), missing}
        << u'^' + QRegularExpression::escape(missing) + QStringLiteral(": \\S");
    QTest::newRow("diff and check at once")
        << QStringList{QStringLiteral("--diff"), fixture("small.xml"), fixture("small.xml"),
                       QStringLiteral("--check")}
        << QStringLiteral("\\S");
    QTest::newRow("diff to a directory")
        << QStringList{QStringLiteral("--diff"), fixture("small.xml"), directory}
        << u'^' + QRegularExpression::escape(directory) + QStringLiteral(": \\S");
    QTest::newRow("json without diff")
        << QStringList{QStringLiteral("--json"), fixture("small.xml")}
        << QStringLiteral("--json goes with --diff only");
    QTest::newRow("unknown option")
        << QStringList{QStringLiteral("--xml"), fixture("small.xml")} << QStringLiteral("\\S");
}

// Holds the refusals to one shape: exit code 2, nothing on standard output, and a single line on
// standard error that starts with the program's name. A script can thus rely on standard output
// being empty when nothing was converted.
void TestFeedTool::refusesWithOneLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, pattern);

    const Run run = runTool(arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    // Ending in a newline and holding exactly one of them together mean one complete line. The raw
    // output serves as the failure message, so extra lines can be seen.
    QVERIFY2(run.err.endsWith('\n') && run.err.count('\n') == 1, run.err.constData());
    const QString line = QString::fromUtf8(run.err).chopped(1);
    QVERIFY2(line.startsWith(u"quorvex-feed: "), qPrintable(line));
    // "quorvex-feed: " is 14 characters long, so mid(14) starts at the message itself and the
    // patterns' "^" anchors there.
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
    // The quoted value begins with a space, so the warning has to show the stream as it was
    // written and not a trimmed form, in which the space would go unnoticed.
    QTest::newRow("stream mistyped") << "check-stream.xml" << "slot 1 \"Lower Case Stream\""
                                     << "\" mobile\"";
    // A slot without a session has no title to quote, so the place in the feed is followed by
    // "(untitled)" without quotation marks.
    QTest::newRow("talk without session") << "check-nosession.xml" << "slot 1 (untitled)"
                                          << "session element";
    QTest::newRow("speaker first in keynote") << "check-speaker.xml" << "slot 1 \"Eve Again\""
                                              << "\"Eve Stone\" was first named in slot 0 \"Keynote\"";
    // The speaker appears in three slots here, yet checkWarns() accepts one line only: it belongs
    // to slot 2 and names slot 0 as the place where the speaker was first seen.
    QTest::newRow("speaker first in two other slots")
        << "check-speaker-twice.xml" << "slot 2 \"Eve Again\""
        << "\"Eve Stone\" was first named in slot 0 \"Keynote\"";
    // The value starts with a complete time, so this row fails a check that reads only the
    // beginning of the attribute.
    QTest::newRow("time with trailing text") << "check-time-trailing.xml" << "slot 1 \"Trailing Text\""
                                             << "\"09:30 AM x\"";
}

// Findings are the result of a check, so they belong on standard output with exit code 1, and
// standard error stays empty.
void TestFeedTool::checkWarns()
{
    QFETCH(QString, feed);
    QFETCH(QString, slot);
    QFETCH(QString, detail);

    const Run run = runTool({QStringLiteral("--check"), fixture(feed)});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err, QByteArray());
    const QStringList lines = QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts);
    // Exactly one line: each fixture has one fault, and a second warning would be a false alarm
    // about the slots around it.
    QCOMPARE(lines.size(), 1);
    // The colon closes the slot's description, so the line must name the slot exactly as expected,
    // with nothing between it and the message.
    QVERIFY2(lines.first().startsWith(slot + u':'), qPrintable(lines.first()));
    QVERIFY2(lines.first().contains(detail), qPrintable(lines.first()));
}

// The counterpart of checkWarns(): a fixture of unusual but acceptable slots must give no output
// and exit code 0. Output is compared first so that a failure shows the unwanted warning.
void TestFeedTool::checkQuietOnIntendedVariations()
{
    const Run run = runTool({QStringLiteral("--check"), fixture(QStringLiteral("check-quiet.xml"))});
    QCOMPARE(QString::fromUtf8(run.out), QString());
    QCOMPARE(run.exitCode, 0);
}

void TestFeedTool::checkWarnsOfTextTheStrippingCuts_data()
{
    QTest::addColumn<bool>("inBio");      // the text is the speaker's, else the session's
    QTest::addColumn<QString>("text");    // as written in the feed, inside CDATA
    QTest::addColumn<QString>("lost");    // what the warning must quote; none: no warning
    QTest::addColumn<QString>("advice");  // what it must tell the organiser to write

    QTest::newRow("named entity") << false << "<p>don&rsquo;t</p>" << "\"&rsquo;\""
                                  << u"write \u2019 itself"_qs;
    // The stripping drops the whole reference, so the reader would see "dont". The warning shows
    // both forms, and the advice names the character that 8217 stands for, U+2019.
    QTest::newRow("numeric reference")
        << false << "don&#8217;t" << "\"don&#8217;t\" reads \"dont\"" << u"write \u2019 itself"_qs;
    QTest::newRow("hexadecimal reference") << false << "a &#x2014; b" << "\"&#x2014;\""
                                           << u"write \u2014 itself"_qs;
    QTest::newRow("accent in a biography") << true << "Ren&eacute; Roux" << "\"Ren&eacute;\""
                                           << u"write \u00E9 itself"_qs;
    QTest::newRow("name no one knows") << false << "a &zork; b" << "\"&zork;\""
                                       << "write the character itself";
    // The stripping takes everything from an ampersand to the next semicolon for an entity, so
    // plain words are lost here: "&A with the panel;" disappears and "Q bring questions" remains.
    QTest::newRow("ampersand before a semicolon")
        << false << "Q&A with the panel; bring questions" << "\"&A with the panel;\""
        << "write \"&amp;\" for an ampersand";
    // The lost piece spans two lines of the feed. The warning must show the break as a backslash
    // and an "n", which keeps it on one line for scripts that count lines.
    QTest::newRow("ampersand and semicolon lines apart")
        << true << "Tom & Jerry\nand more; the end" << "\"& Jerry\\nand more;\""
        << "write \"&amp;\" for an ampersand";
    QTest::newRow("less-than before a greater-than")
        << false << "<p>when a < b and c > d</p>" << "\"< b and c >\"" << "\"less than\"";
    // The cut runs from the first "<" to the next ">", so the opening tag that follows is
    // swallowed as part of it.
    QTest::newRow("less-than before a tag")
        << false << "1 < 2 <b>x</b>" << "\"< 2 <b>\"" << "\"less than\"";

    // From here on nothing is lost that a reader should see, so no warning is expected: ordinary
    // tags, a comment, the two entities that are kept, and lone "&" or "<" signs with nothing
    // after them to close the cut.
    QTest::newRow("markup and the two kept entities")
        << false << "<p>A &amp; B&nbsp;C</p><br /><a href=\"https://x.example\">x</a><!-- note -->"
        << "" << "";
    QTest::newRow("ampersand with no semicolon after") << true << "Tom & Jerry" << "" << "";
    QTest::newRow("less-than with no greater-than after") << false << "1 < 2" << "" << "";
    QTest::newRow("characters written as themselves")
        << false << u"don\u2019t \u2014 \"quoted\" caf\u00E9"_qs << "" << "";
}

void TestFeedTool::checkWarnsOfTextTheStrippingCuts()
{
    QFETCH(bool, inBio);
    QFETCH(QString, text);
    QFETCH(QString, lost);
    QFETCH(QString, advice);

    // Inside CDATA the XML reader leaves references alone, so "&rsquo;" reaches the stripping as
    // written. Outside it the reader would resolve "&#8217;" itself and refuse "&rsquo;" as an
    // undeclared entity.
    const QString cdata = u"<![CDATA["_qs + text + u"]]>"_qs;
    // The text under test goes into either the biography or the description, and the other one
    // gets harmless words, so a warning can only be about the one meant. Passing both values to a
    // single arg() call fills the two places in one pass, so a percent sign in a text would not be
    // taken for a place marker.
    const QString feed = uR"(<?xml version="1.0" encoding="UTF-8"?>
<programme version="1">
  <scheduled date="01/11/2012" time="09:00 AM" room="Main Hall" sessionType="session">
    <speaker name="Ada Lee" twitter="" email="" photoURL="">%1</speaker>
    <session title="The Talk" stream="Flex">%2</session>
  </scheduled>
</programme>
)"_qs.arg(inBio ? cdata : u"Ada."_qs, inBio ? u"Text."_qs : cdata);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("feed.xml")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(feed.toUtf8());
    file.close();

    const Run run = runTool({QStringLiteral("--check"), file.fileName()});
    QCOMPARE(run.err, QByteArray());
    const QStringList lines = QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts);
    // An empty "lost" marks the rows that must stay quiet; their advice is not looked at.
    if (lost.isEmpty()) {
        QCOMPARE(lines, QStringList());
        QCOMPARE(run.exitCode, 0);
        return;
    }
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(lines.size(), 1);
    // The warning has to say which text is meant: a biography is named by its speaker, while a
    // description needs only the slot.
    const QString field = inBio ? u"bio of \"Ada Lee\""_qs : u"description"_qs;
    QVERIFY2(lines.first().startsWith(u"slot 0 \"The Talk\": "_qs + field), qPrintable(lines.first()));
    QVERIFY2(lines.first().contains(lost), qPrintable(lines.first()));
    QVERIFY2(lines.first().contains(advice), qPrintable(lines.first()));
}

// The feeds that once froze the app, through the tool: each read in a bounded time.
void TestFeedTool::hostileFeedsEndInTime_data()
{
    // The field column also chooses the kind of run: "check" runs with --check and compares the
    // start of the output, "refused" expects exit code 2 and a message, and any other name is a
    // JSON field of the first slot or session.
    QTest::addColumn<QByteArray>("feed");
    QTest::addColumn<QString>("field"); // of the first slot, or of the first check line
    QTest::addColumn<QString>("value");

    QTest::newRow("100,000 elements deep") << HostileFeeds::deep("2") << "description" << "bottom";
    // The expected text is 1048576 / 11 = 95325 lines of "word". The figure has to agree with the
    // number of paragraphs that HostileFeeds::markup() writes, so the two must be changed
    // together.
    QTest::newRow("1 MB of paragraphs") << HostileFeeds::markup("2") << "description"
                                        << QString(u"word\n"_qs).repeated((1 << 20) / 11);
    // The expected room is 100,000 characters long and ends in a space, so the value must come
    // through neither shortened nor trimmed.
    QTest::newRow("long fields") << HostileFeeds::longFields("2") << "room"
                                 << QString(u"Room "_qs).repeated(20000);
    QTest::newRow("no slot") << HostileFeeds::noSlots("2") << "check" << "feed: no <scheduled> slot";
    // Every opening without its close, then a text cut at every word: a pass, not one per
    // opening, and one line per cut.
    QTest::newRow("1 MB of markup the stripping cuts, checked")
        << HostileFeeds::slotFeed("2",
               "<scheduled date=\"01/11/2012\" time=\"09:00 AM\" sessionType=\"session\">"
               "<session title=\"Cut\" stream=\"Flex\"><![CDATA["
                   + QByteArray("don&#8217;t ").repeated((1 << 19) / 12)
                   + QByteArray("<&").repeated((1 << 19) / 2) + "]]></session></scheduled>")
        << "check" << "slot 0 \"Cut\": description loses \"&#8217;\"";
    // Counted from 0, v249999 belongs to the last of the 250,000 entities, so the declarations
    // have to be read to the end.
    QTest::newRow("250,000 entity declarations")
        << HostileFeeds::manyEntities("2", 250000) << "description"
        << "v249999";
    QTest::newRow("100,000 root attributes")
        << HostileFeeds::manyAttributes("2", 100000) << "refused"
        << "more than 1000 attributes";
}

// Bounds the time and then checks the result, so that a tool which gives up early on such a feed
// does not pass for a fast one.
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
    // Ten seconds, process start included, is well below the 60 after which runTool() gives up. A
    // run that hangs therefore fails here, and the message gives the milliseconds it took.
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
    // The field may belong to the slot, like "room", or to the talk, like "description". The slot
    // is asked first, and the talk only when the slot has no such member.
    QCOMPARE(first.contains(field) ? first.value(field).toString() : talk.value(field).toString(),
             value);
}

void TestFeedTool::feedsWithinTheSizeLimitFitInMemory_data()
{
    QTest::addColumn<QByteArray>("feed");
    QTest::addColumn<QString>("refusal"); // empty: converted

    using namespace HostileFeeds;
    const qint64 limit = 8 * 1024 * 1024; // the app's, which the README holds the tool to
    // The rows work from both sides of the limits: 20,000 slots or speakers must still be
    // converted, while far larger numbers must be refused by name. Each accepted feed is near 8
    // MB, so the memory bound is tested at its hardest for both outcomes.
    QTest::newRow("690,000 empty slots") << emptySlots("2", 690000) << "more than 20000 slots";
    QTest::newRow("20,000 talks in 8 MB") << fullSlots("2", 20000, limit - 4096) << QString();
    QTest::newRow("one talk of 370,000 speakers")
        << distinctSpeakers("2", 370000) << "more than 20000 speakers";
    // 8388608 / 20000 gives 419 bytes for each speaker after rounding down, and 40 less, 379, is
    // what the generator is asked for.
    QTest::newRow("20,000 speakers in 8 MB")
        << distinctSpeakers("2", 20000, int(limit / 20000) - 40) << QString();
    QTest::newRow("20,000 slots and 20,000 speakers in 8 MB")
        << crowdedProgramme("2", 20000, 20000, limit - 4096) << QString();
    QTest::newRow("2,700,000 elements never closed")
        << unclosed("2", 2700000) << "nested more than 250000 deep";
}

// Measures the peak memory of the child process itself and then checks that the feed was converted
// or refused as expected. Refusing must be cheap too, so the memory bound is applied before the
// outcome is looked at.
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
    // RUSAGE_CHILDREN covers children that have ended and been waited for, which holds here
    // because runTool() returns only after the tool has finished.
    QCOMPARE(getrusage(RUSAGE_CHILDREN, &usage), 0);
    // Linux gives ru_maxrss in units of 1024 bytes, so 200000 there is 204,800,000 bytes, or 204
    // MB after the division. Widening to qint64 first keeps the product from overflowing where
    // long has 32 bits.
    const qint64 peakMb = qint64(usage.ru_maxrss) * 1024 / (1000 * 1000);
    // The bound is applied only where ProcessMemory says that a process's own memory can be told;
    // elsewhere the feeds are still run and their outcome checked.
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
    // Help that was asked for is a result: it goes to standard output with exit code 0, unlike the
    // message for a wrong option.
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

// The base feed as version 2, with each pair of texts replaced in turn.
QByteArray edited(const QStringList &edits)
{
    QByteArray feed = diffBase;
    // Each edited feed has the larger version, even with no other edit. Without that the
    // comparison would end at the version and never reach the changes under test.
    feed.replace("version=\"1\"", "version=\"2\"");
    // The list is read as old text, new text, old text, new text. Edits apply one after another,
    // so a later one sees what an earlier one put in.
    for (qsizetype i = 0; i + 1 < edits.size(); i += 2) {
        // Stops the whole test program when a text to replace is not there. A mistyped edit, or a
        // change to the base feed, would otherwise leave the feed as it was and test something
        // else.
        if (!feed.contains(edits.at(i).toUtf8()))
            qFatal("no %s in the base feed", qPrintable(edits.at(i)));
        // Every occurrence is replaced. Texts that repeat need enough around them to be unique:
        // the second date stands in two slots, so the edits give the time along with it.
        feed.replace(edits.at(i).toUtf8(), edits.at(i + 1).toUtf8());
    }
    return feed;
}

// The base feed padded with a comment to exactly this many bytes.
QByteArray paddedTo(qsizetype bytes)
{
    // The comment goes after the closing tag of the root, where XML allows one, so the feed stays
    // well-formed and its programme unchanged.
    const QByteArray feed = edited({});
    const QByteArray open = "<!--", close = "-->\n";
    // Subtracting the feed and the four characters at each end of the comment leaves the number of
    // "x" needed. The size asked for must be at least the feed's plus 8, or that number turns
    // negative.
    return feed + open + QByteArray(bytes - feed.size() - open.size() - close.size(), 'x') + close;
}

// Makes a pattern that matches only this very line, so rows with a fixed first line can share a
// column with those that need a real pattern.
QString exactly(const QString &line)
{
    return u'^' + QRegularExpression::escape(line) + u'$';
}

// True only if each byte was accepted. The file is flushed and closed as the QFile goes out of
// scope, so it can be read by another process once this returns.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// What the app's schedule rows say once it has taken a newer programme, in schedule order.
QStringList marksOf(const ListCollection &schedule)
{
    // Gives lines such as "Spark Skinning: Moved, Was Thursday 10:00 AM in Room 1". Rows without a
    // label are left out, so the list is usually shorter than the schedule, and the comma appears
    // only when there is a note. diffSaysWhatTheAppWouldShow() cuts at that comma, so a title
    // under test must not contain one.
    QStringList marks;
    for (const QVariant &item : schedule) {
        const Session *session = qobject_cast<Scheduled *>(item.value<QObject *>())->session();
        if (!session->changeLabel().isEmpty())
            marks.append(
                session->title() + u": "_qs + session->changeLabel()
                + (session->wasNote().isEmpty() ? QString() : u", "_qs + session->wasNote()));
    }
    return marks;
}

} // namespace

void TestFeedTool::diffSaysWhatTheAppWouldShow_data()
{
    QTest::addColumn<QByteArray>("older");
    QTest::addColumn<QByteArray>("newer");
    QTest::addColumn<QString>("first"); // a pattern for the first line
    QTest::addColumn<QStringList>("lines"); // the entries that follow it
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("marks"); // what the app's rows say, in schedule order

    const QString noChanges
        = exactly(u"taken: NEW's version 2 is larger than OLD's 1; no changes"_qs);
    const auto taken = [](const QString &counts) {
        return exactly(u"taken: NEW's version 2 is larger than OLD's 1; "_qs + counts);
    };
    // The line break and the indentation are part of the text and must match the base feed
    // exactly, or edited() finds nothing to replace and stops the program.
    const QString spark = QString::fromUtf8(R"(<speaker name="Ada Mwangi"/>
    <session title="Spark Skinning" stream="Flex"/>)");

    // The exit code column separates three outcomes: 0 when the newer programme is taken and
    // nothing differs, 1 when it is taken with changes, and 3 when it would not be taken.
    QTest::newRow("nothing changed")
        << diffBase << edited({}) << noChanges << QStringList() << 0 << QStringList();
    QTest::newRow("moved by time")
        << diffBase
        << edited({R"(time="10:00 AM" room="Room 1")", R"(time="02:00 PM" room="Room 1")"})
        << taken(u"1 change: 1 moved"_qs)
        << QStringList{R"(moved: Thursday 10:00 AM, Room 1 -> Thursday 02:00 PM, Room 1: "Spark Skinning" (Ada Mwangi))"}
        << 1 << QStringList{"Spark Skinning: Moved, Was Thursday 10:00 AM in Room 1"};
    QTest::newRow("moved by day and room")
        << diffBase
        << edited({R"(date="02/11/2012" time="09:00 AM" room="Main Hall")",
                   R"(date="01/11/2012" time="09:00 AM" room="Room 4")"})
        << taken(u"1 change: 1 moved"_qs)
        << QStringList{R"(moved: Friday 09:00 AM, Main Hall -> Thursday 09:00 AM, Room 4: "Friday Talk" (Dee Okafor))"}
        << 1 << QStringList{"Friday Talk: Moved, Was Friday 09:00 AM in Main Hall"};
    // The third of November is not a day of the conference, so the new place reads "(no day)". The
    // talk still counts as moved, and its mark still tells the old place.
    QTest::newRow("moved to neither day")
        << diffBase
        << edited({R"(date="02/11/2012" time="09:00 AM")", R"(date="03/11/2012" time="09:00 AM")"})
        << taken(u"1 change: 1 moved"_qs)
        << QStringList{R"(moved: Friday 09:00 AM, Main Hall -> (no day) 09:00 AM, Main Hall: "Friday Talk" (Dee Okafor))"}
        << 1 << QStringList{"Friday Talk: Moved, Was Friday 09:00 AM in Main Hall"};
    // Replacing the closing tag adds a slot at the end without touching the others. Its empty room
    // must be written out as "(no room)".
    QTest::newRow("new")
        << diffBase
        << edited({"</programme>",
                   R"(<scheduled date="02/11/2012" time="02:00 PM" room="" sessionType="session">
    <speaker name="Eve Stone"/><speaker name="Fay Wu"/><session title="Late Addition"/>
  </scheduled></programme>)"})
        << taken(u"1 change: 1 new"_qs)
        << QStringList{R"(new: Friday 02:00 PM, (no room): "Late Addition" (Eve Stone, Fay Wu))"}
        << 1 << QStringList{"Late Addition: New"};
    // A talk that is gone has no row left to carry a mark, so the tool reports it while the app's
    // rows say nothing.
    QTest::newRow("gone")
        << diffBase
        << edited(
               {QString::fromUtf8(
                    R"(<scheduled date="02/11/2012" time="09:00 AM" room="Main Hall" sessionType="session">
    <speaker name="Dee Okafor"/>
    <session title="Friday Talk" stream="Mobile"/>
  </scheduled>)"),
                ""})
        << taken(u"1 change: 1 gone"_qs)
        << QStringList{R"(gone: Friday 09:00 AM, Main Hall: "Friday Talk" (Dee Okafor))"} << 1
        << QStringList();
    QTest::newRow("speaker changed")
        << diffBase << edited({R"(<speaker name="Ada Mwangi"/>)", R"(<speaker name="Eve Stone"/>)"})
        << taken(u"1 change: 1 changed in place"_qs)
        << QStringList{R"(changed: Thursday 10:00 AM, Room 1: "Spark Skinning" (Eve Stone): speakers were Ada Mwangi; the app marks it Changed)"}
        << 1 << QStringList{"Spark Skinning: Changed, Listed before: Ada Mwangi"};
    // One talk gives one entry even when two things changed. It is listed as moved, with the
    // speakers after it, while the app's label for the pair is Changed and its note has a line for
    // each.
    QTest::newRow("speaker added and moved")
        << diffBase
        << edited({R"(<speaker name="Bo Lindqvist"/><speaker name="Cy Ortiz"/>)",
                   R"(<speaker name="Bo Lindqvist"/><speaker name="Cy Ortiz"/><speaker name="Eve Stone"/>)",
                   R"(time="11:00 AM" room="Room 2")", R"(time="11:00 AM" room="Room 5")"})
        << taken(u"1 change: 1 moved"_qs)
        << QStringList{R"(moved: Thursday 11:00 AM, Room 2 -> Thursday 11:00 AM, Room 5: "Data Pipelines" (Bo Lindqvist, Cy Ortiz, Eve Stone); speakers were Bo Lindqvist, Cy Ortiz; the app marks it Changed)"}
        << 1
        << QStringList{"Data Pipelines: Changed, Was Thursday 11:00 AM in Room 2\nListed before: Bo Lindqvist, Cy Ortiz"};
    // Two talks of one title, each recast in its own place: neither takes the other's.
    QTest::newRow("one title twice, both recast in place")
        << diffBase
        << edited({spark, QString::fromUtf8(R"(<speaker name="Eve Stone"/>
    <session title="Data Pipelines" stream="Flex"/>)"),
                   R"(<speaker name="Bo Lindqvist"/><speaker name="Cy Ortiz"/>)",
                   R"(<speaker name="Fay Wu"/>)"})
        << taken(u"2 changes: 2 changed in place"_qs)
        << QStringList{R"(changed: Thursday 10:00 AM, Room 1: "Data Pipelines" (Eve Stone): title was "Spark Skinning"; speakers were Ada Mwangi; the app marks it New)",
                       R"(changed: Thursday 11:00 AM, Room 2: "Data Pipelines" (Fay Wu): speakers were Bo Lindqvist, Cy Ortiz; the app marks it Changed)"}
        << 1 << QStringList{"Data Pipelines: New", "Data Pipelines: Changed, Listed before: Bo Lindqvist, Cy Ortiz"};
    QTest::newRow("speakers dropped")
        << diffBase << edited({R"(<speaker name="Ada Mwangi"/>)", ""})
        << taken(u"1 change: 1 changed in place"_qs)
        << QStringList{R"(changed: Thursday 10:00 AM, Room 1: "Spark Skinning": speakers were Ada Mwangi; the app marks it Changed)"}
        << 1 << QStringList{"Spark Skinning: Changed, Listed before: Ada Mwangi"};
    // The tool pairs the two by their place and speaker and calls it a change in place. The app
    // shows the new title as New, and the entry has to say so, since the two views differ.
    QTest::newRow("renamed in its place")
        << diffBase << edited({R"(title="Spark Skinning")", R"(title="Spark Skinning Revisited")"})
        << taken(u"1 change: 1 changed in place"_qs)
        << QStringList{R"(changed: Thursday 10:00 AM, Room 1: "Spark Skinning Revisited" (Ada Mwangi): title was "Spark Skinning"; the app marks it New)"}
        << 1 << QStringList{"Spark Skinning Revisited: New"};
    // Title, speaker and room all differ, so nothing ties the two talks together although the time
    // is the same. They must come out as one new and one gone, not as a change.
    QTest::newRow("replaced by another talk elsewhere")
        << diffBase
        << edited({spark, QString::fromUtf8(R"(<speaker name="Eve Stone"/>
    <session title="Something Else" stream="Flex"/>)"),
                   R"(time="10:00 AM" room="Room 1")", R"(time="10:00 AM" room="Room 9")"})
        << taken(u"2 changes: 1 new, 1 gone"_qs)
        << QStringList{R"(new: Thursday 10:00 AM, Room 9: "Something Else" (Eve Stone))",
                       R"(gone: Thursday 10:00 AM, Room 1: "Spark Skinning" (Ada Mwangi))"}
        << 1 << QStringList{"Something Else: New"};
    // Differences in letter case, in the order of speakers, in stream and in description are
    // listed for the organiser, and give exit code 1, but the app marks none of them: the entries
    // name no mark and the last column is empty.
    QTest::newRow("title, names and room in another case, stream and description changed")
        << diffBase
        << edited({R"(title="Spark Skinning")", R"(title="Spark skinning")",
                   R"(<speaker name="Bo Lindqvist"/><speaker name="Cy Ortiz"/>)",
                   R"(<speaker name="cy ortiz"/><speaker name="Bo Lindqvist"/>)",
                   R"(room="Room 2")", R"(room="room 2")",
                   R"(stream="Mobile"/>)", R"(stream="Process">Now with demos.</session>)"})
        << taken(u"3 changes: 3 changed in place"_qs)
        << QStringList{R"(changed: Thursday 10:00 AM, Room 1: "Spark skinning" (Ada Mwangi): title was "Spark Skinning")",
                       R"(changed: Thursday 11:00 AM, room 2: "Data Pipelines" (cy ortiz, Bo Lindqvist): speakers were Bo Lindqvist, Cy Ortiz; room was written "Room 2")",
                       R"(changed: Friday 09:00 AM, Main Hall: "Friday Talk" (Dee Okafor): stream was "Mobile"; description changed)"}
        << 1 << QStringList();
    // Matching by order alone would move both: Thursday's to 09:30, Friday's to Thursday.
    QTest::newRow("repeated titles: one moved")
        << diffBase
        << edited({R"(date="02/11/2012" time="10:45 AM")", R"(date="01/11/2012" time="09:30 AM")"})
        << taken(u"1 change: 1 moved"_qs)
        << QStringList{R"(moved: Friday 10:45 AM, Foyer -> Thursday 09:30 AM, Foyer: "Coffee Break")"}
        << 1 << QStringList{"Coffee Break: Moved, Was Friday 10:45 AM in Foyer"};
    // Both breaks have the same title and room, and only Friday's is removed. Thursday's must stay
    // paired with itself, or it would be reported as moved.
    QTest::newRow("repeated titles: one gone")
        << diffBase
        << edited(
               {QString::fromUtf8(
                    R"(<scheduled date="02/11/2012" time="10:45 AM" room="Foyer" sessionType="break">
    <session title="Coffee Break"/>
  </scheduled>)"),
                ""})
        << taken(u"1 change: 1 gone"_qs)
        << QStringList{R"(gone: Friday 10:45 AM, Foyer: "Coffee Break")"} << 1 << QStringList();

    // The refused rows use a feed with a real change in it, so an empty list of entries shows that
    // a refusal holds the changes back, not that there were none.
    const QByteArray moved
        = edited({R"(time="10:00 AM" room="Room 1")", R"(time="02:00 PM" room="Room 1")"});
    // Works on a copy, as replace() edits in place and the same feed serves several rows.
    const auto versioned = [&moved](const QByteArray &version) {
        return QByteArray(moved).replace("version=\"2\"", "version=\"" + version + "\"");
    };
    // The ending for a version that is not larger or not a number: the app stays silent. Feeds
    // that are broken or too large end in the alert text defined further down, and the test checks
    // the app for that difference.
    const QString unchanged = u"; the app keeps OLD and tells nobody"_qs;
    QTest::newRow("equal version")
        << diffBase << versioned("1")
        << exactly(u"refused: NEW's version 1 is not larger than OLD's 1"_qs + unchanged)
        << QStringList() << 3 << QStringList();
    QTest::newRow("lower version")
        << diffBase << versioned("0.5")
        << exactly(u"refused: NEW's version 0.5 is not larger than OLD's 1"_qs + unchanged)
        << QStringList() << 3 << QStringList();
    QTest::newRow("version not a number")
        << diffBase << versioned("abc")
        << exactly(u"refused: NEW's version \"abc\" is not a number"_qs + unchanged)
        << QStringList() << 3 << QStringList();
    QTest::newRow("OLD's version not a number")
        << QByteArray(diffBase).replace("version=\"1\"", "version=\"one\"") << moved
        << exactly(u"refused: OLD's version \"one\" is not a number, so the app takes no "
                   "programme over it"_qs
                   + unchanged)
        << QStringList() << 3 << QStringList();
    // Compared as text, "9" would come after "10" and the programme would be taken. Compared as
    // numbers it is older, so this row fails if the comparison ever falls back to strings.
    QTest::newRow("larger only as text")
        << QByteArray(diffBase).replace("version=\"1\"", "version=\"10\"") << versioned("9")
        << exactly(u"refused: NEW's version 9 is not larger than OLD's 10"_qs + unchanged)
        << QStringList() << 3 << QStringList();

    const QString alerted
        = u"; the app keeps OLD and shows its \"Schedule may be out of date\" alert"_qs;
    QTest::newRow("no slots")
        << diffBase << HostileFeeds::noSlots("2")
        << exactly(
               u"refused: NEW has no <scheduled> slot at all, which the app takes for a broken export"_qs
               + alerted)
        << QStringList() << 3 << QStringList();
    // The reader's wording is left open, but the file, line and column must be there. The name
    // new.xml comes from the test, which writes the newer feed under it.
    QTest::newRow("not well-formed")
        << diffBase << edited({"</programme>", "</programm>"})
        << u"^refused: NEW is not well-formed XML \\(.*new\\.xml:\\d+:\\d+: .+\\)"_qs
            + QRegularExpression::escape(alerted) + u'$'
        << QStringList() << 3 << QStringList();
    // The limit itself is still accepted: 8388608 bytes are taken and 8388609 are refused. Both
    // feeds are well-formed and hold the same programme, so only the size can make the difference.
    const qsizetype limit = 8 * 1024 * 1024; // the figure the README gives
    QTest::newRow("at the size limit")
        << diffBase << paddedTo(limit) << noChanges << QStringList() << 0 << QStringList();
    QTest::newRow("over the size limit")
        << diffBase << paddedTo(limit + 1)
        << exactly(
               u"refused: NEW is larger than the 8 MiB (8388608 bytes) the app reads of an update"_qs
               + alerted)
        << QStringList() << 3 << QStringList();

    // Against nothing, everything would read as new: the app marks nothing.
    QTest::newRow("OLD without slots")
        << HostileFeeds::noSlots("1") << moved
        << exactly(u"taken: NEW's version 2 is larger than OLD's 1; OLD has no slots, so the app "
                   "marks nothing Moved or New; 5 changes: 5 new"_qs)
        << QStringList{R"(new: Thursday 10:45 AM, Foyer: "Coffee Break")",
                       R"(new: Thursday 11:00 AM, Room 2: "Data Pipelines" (Bo Lindqvist, Cy Ortiz))",
                       R"(new: Thursday 02:00 PM, Room 1: "Spark Skinning" (Ada Mwangi))",
                       R"(new: Friday 09:00 AM, Main Hall: "Friday Talk" (Dee Okafor))",
                       R"(new: Friday 10:45 AM, Foyer: "Coffee Break")"}
        << 1 << QStringList();
}

// Checks one pair of feeds in three ways: the text for people, the JSON for scripts, and the
// application's own behaviour when it starts with the older feed and fetches the newer. The tool
// promises what the app would do, so a change in either one alone must fail here.
void TestFeedTool::diffSaysWhatTheAppWouldShow()
{
    QFETCH(QByteArray, older);
    QFETCH(QByteArray, newer);
    QFETCH(QString, first);
    QFETCH(QStringList, lines);
    QFETCH(int, exitCode);
    QFETCH(QStringList, marks);

    QTemporaryDir dir;
    const QString olderPath = dir.filePath(u"old.xml"_qs), newerPath = dir.filePath(u"new.xml"_qs);
    QVERIFY(writeFile(olderPath, older) && writeFile(newerPath, newer));

    // What the organiser reads.
    const Run run = runTool({QStringLiteral("--diff"), olderPath, newerPath});
    QCOMPARE(run.err, QByteArray());
    // Output that ends in a newline splits into its lines and one empty text at the end. That is
    // why at least two parts are required, and why the last is removed before the entries are
    // compared.
    QStringList seen = QString::fromUtf8(run.out).split(u'\n');
    QVERIFY2(run.out.endsWith('\n') && seen.size() >= 2, run.out.constData());
    seen.removeLast();
    const QString firstSeen = seen.takeFirst();
    QVERIFY2(QRegularExpression(first).match(firstSeen).hasMatch(), qPrintable(firstSeen));
    QCOMPARE(seen, lines);
    QCOMPARE(run.exitCode, exitCode);

    // What a script reads says the same.
    const Run scripted = runTool({QStringLiteral("--diff"), olderPath, newerPath, u"--json"_qs});
    QCOMPARE(scripted.exitCode, exitCode);
    const QJsonObject json = readJson(scripted.out);
    QCOMPARE(json.value(u"summary"_qs).toString(), firstSeen);
    // Whether the newer programme is taken must follow from the exit code alone: only 3 means that
    // it is not.
    QCOMPARE(json.value(u"taken"_qs).toBool(), exitCode != 3);
    QStringList badges;
    qsizetype entries = 0;
    for (const char *kind : {"moved", "new", "gone", "changed"}) {
        for (const QJsonValue &entry : json.value(QLatin1StringView(kind)).toArray()) {
            // Counted whether or not the entry has a badge, so that the total can be held to the
            // number of lines in the text output.
            ++entries;
            // The badge is null where the app marks nothing, as for a change of letter case, and a
            // talk that is gone shows none either. Only real badges are gathered, for comparison
            // with the labels on the app's rows.
            if (entry[u"badge"_qs].isString())
                badges.append(entry[u"title"_qs].toString() + u": "_qs
                              + entry[u"badge"_qs].toString());
        }
    }
    QCOMPARE(entries, lines.size());

    // What the app makes of the same pair: OLD embedded, NEW fetched by its update check.
    QHttpServer server;
    // The route refers to the test's own copy of the feed, which was declared before the server
    // and so outlives it.
    server.route("/feed.xml", [&newer] { return QHttpServerResponse("application/xml", newer); });
    // Port 0 lets the system choose a free one, so test programs running side by side do not
    // collide. A result of 0 means that listening failed.
    const quint16 port = server.listen(QHostAddress::LocalHost, 0);
    QVERIFY(port);
    FixedNetwork::online();
    // Declared before the application, so it runs after the application is destroyed: the network
    // state set for this test stays in place for as long as the app can ask for it.
    const auto offline = qScopeGuard([] { NetworkInfo::setCurrent(nullptr); });
    // Time enough for 8 MiB on a loaded machine: only the cap may turn a reply away here.
    TestApplication app(QString::fromUtf8(older),
                        QUrl(u"http://127.0.0.1:%1/feed.xml"_qs.arg(port)),
                        std::chrono::seconds(30));
    // The spies are attached before start(), so an answer that comes at once is not missed.
    QSignalSpy answered(app.updateRequest(), &HttpRequest::result);
    QSignalSpy faulted(app.updateRequest(), &HttpRequest::fault);
    app.start();
    // The request ends in a result or in a fault, and a refused feed may come by either way.
    // Waiting for the sum covers both and fails if the request ends twice.
    QTRY_VERIFY_WITH_TIMEOUT(answered.count() + faulted.count() == 1, 30000);
    if (exitCode == 3) {
        QTest::qWait(300); // a dropped reply leaves no trace to wait for
        QCOMPARE(app.updates, 0);
    } else {
        // The update is waited for separately, as the reply can arrive before the programme has
        // been taken over.
        QTRY_COMPARE_WITH_TIMEOUT(app.updates, 1, 30000);
    }
    // The alert is shown when the first line says so.
    QCOMPARE(app.alerts().isEmpty(), !first.contains(u"alert"));
    const QStringList marksSeen = marksOf(*app.schedule());
    QCOMPARE(marksSeen, marks);
    QStringList labels;
    // Keeps the part before the first comma, so "Spark Skinning: Moved, Was Thursday 10:00 AM in
    // Room 1" becomes "Spark Skinning: Moved", the form in which the badges were gathered.
    for (const QString &mark : marksSeen)
        labels.append(mark.section(u',', 0, 0));
    // Badges were gathered kind by kind and labels in schedule order, so both are sorted before
    // they are compared.
    labels.sort();
    badges.sort();
    QCOMPARE(badges, labels);
}

// A file that never ends is read no further than the app would read an update.
void TestFeedTool::diffOfAnEndlessFileIsRefused()
{
    QElapsedTimer clock;
    clock.start();
    // /dev/zero gives bytes without end and reports no useful size, so the limit must hold while
    // reading and cannot rest on asking for the file's size beforehand.
    const Run run = runTool({QStringLiteral("--diff"), fixture("small.xml"), u"/dev/zero"_qs});
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    // An endless newer feed is an update the app would turn away, hence 3 with a line on standard
    // output, and not the 2 of a file that cannot be read.
    QCOMPARE(run.exitCode, 3);
    QVERIFY2(run.out.startsWith("refused: NEW is larger than the 8 MiB"), run.out.constData());
}

void TestFeedTool::diffJsonForScripts()
{
    QTemporaryDir dir;
    const QString olderPath = dir.filePath(u"old.xml"_qs), newerPath = dir.filePath(u"new.xml"_qs);
    // Three kinds of change in one feed: a talk moved to a day outside the conference, a speaker
    // replaced, and a title changed only in letter case. They give the JSON a null day, a badge
    // with its list of changes, and a null badge.
    const QByteArray newer
        = edited({R"(date="02/11/2012" time="09:00 AM")", R"(date="03/11/2012" time="09:30 AM")",
                  R"(<speaker name="Ada Mwangi"/>)", R"(<speaker name="Eve Stone"/>)",
                  R"(<session title="Data Pipelines" stream="Data"/>)",
                  R"(<session title="Data pipelines" stream="Data"/>)"});
    QVERIFY(writeFile(olderPath, diffBase) && writeFile(newerPath, newer));

    const Run run = runTool({QStringLiteral("--diff"), olderPath, newerPath, u"--json"_qs});
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(run.exitCode, 1);
    // The adjacent literals join into one JSON text. Missing values are written as null and not
    // left out, and firstDifference() compares the key lists, so a member that vanishes or is
    // added fails the test.
    const QJsonObject expected = readJson(
        R"({)"
        R"("taken": true, "refusal": null, "oldVersion": "1", "newVersion": "2",)"
        R"("moved": [{"from": {"day": "Friday", "time": "09:00 AM", "room": "Main Hall"},)"
        R"("to": {"day": null, "time": "09:30 AM", "room": "Main Hall"},)"
        R"("title": "Friday Talk", "speakers": ["Dee Okafor"], "badge": "Moved",)"
        R"("changes": []}],)"
        R"("new": [], "gone": [],)"
        R"("changed": [{"day": "Thursday", "time": "10:00 AM", "room": "Room 1", "title": "Spark Skinning",)"
        R"("speakers": ["Eve Stone"], "badge": "Changed",)"
        R"("changes": [{"field": "speakers", "from": ["Ada Mwangi"], "to": ["Eve Stone"]}]},)"
        R"({"day": "Thursday", "time": "11:00 AM", "room": "Room 2", "title": "Data pipelines",)"
        R"("speakers": ["Bo Lindqvist", "Cy Ortiz"], "badge": null,)"
        R"("changes": [{"field": "title", "from": "Data Pipelines", "to": "Data pipelines"}]}])"
        R"(})");
    QJsonObject json = readJson(run.out);
    const QString summary
        = u"taken: NEW's version 2 is larger than OLD's 1; 3 changes: 1 moved, 2 changed in place"_qs;
    // take() removes the summary as it reads it, which lets the rest be compared with an expected
    // object that has no such member.
    QCOMPARE(json.take(u"summary"_qs).toString(), summary);
    QCOMPARE(firstDifference(json, expected, {}), QString());

    // Refused: what would change is not listed, since the app shows none of it.
    QVERIFY(writeFile(newerPath, QByteArray(newer).replace("version=\"2\"", "version=\"1\"")));
    const Run refused = runTool({QStringLiteral("--diff"), olderPath, newerPath, u"--json"_qs});
    QCOMPARE(refused.exitCode, 3);
    // On a refusal the reason is a short fixed text for scripts, where a programme that is taken
    // has null.
    json = readJson(refused.out);
    QCOMPARE(json.value(u"taken"_qs), QJsonValue(false));
    QCOMPARE(json.value(u"refusal"_qs), QJsonValue(u"version not larger"_qs));
    for (const char *kind : {"moved", "new", "gone", "changed"})
        QCOMPARE(json.value(QLatin1StringView(kind)).toArray().size(), 0);
}

// The dev server's newer programme, which the demo serves, shows every badge.
void TestFeedTool::demoProgrammeMovesOneTalkAndAddsOne()
{
    QTemporaryDir dir;
    const QString newer = dir.filePath(u"newer.xml"_qs);
    QProcess script;
    // The script writes its feed to the path given as its first argument; the second is the
    // address it is to use. It is started through sh, so the file needs no execute permission.
    script.start(u"sh"_qs,
                 {QStringLiteral(QUORVEX_SOURCE_DIR "/tools/devserver/newer-feed.sh"), newer,
                  u"http://127.0.0.1:9"_qs});
    QVERIFY(script.waitForFinished(60000));
    QCOMPARE(script.exitCode(), 0);

    const QString embedded = QStringLiteral(QUORVEX_SOURCE_DIR "/data/quorvex.xml");
    const Run run = runTool({QStringLiteral("--diff"), embedded, newer});
    QCOMPARE(run.exitCode, 1);
    const QStringList lines = QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts);
    // One summary line and three entries. A talk added to or changed in the shipped programme
    // leaves this alone, as both feeds come from the same data, but a fourth change made by the
    // script does not.
    QCOMPARE(lines.size(), 4);
    QVERIFY2(lines.at(0).startsWith(u"taken: NEW's version 2 is larger than OLD's 1; 3 changes"),
             qPrintable(lines.at(0)));
    // All at the same time on the first day, so that one screen shows them together.
    const QRegularExpression moved(QString::fromUtf8(
        R"(^moved: Thursday \d\d:\d\d [AP]M, [^,]+ -> Thursday 04:45 PM, Room 1: "[^"]+" \(.+\)$)"));
    // The title, the speakers and the old place are left open, so another talk may be the one
    // moved. Only the new time and room are fixed.
    QVERIFY2(moved.match(lines.at(1)).hasMatch(), qPrintable(lines.at(1)));
    const QString added = QString::fromUtf8(
        R"(new: Thursday 04:45 PM, Room 3: "Lightning Talks: Ten Ideas in Fifty Minutes" (Noor Haddad))");
    QCOMPARE(lines.at(2), added);
    const QString recast = QString::fromUtf8(
        R"(changed: Thursday 04:45 PM, Room 2: "Code Review as a Team Sport" (Sunniva Rask, Mateo Quispe): speakers were Sunniva Rask; the app marks it Changed)");
    QCOMPARE(lines.at(3), recast);

    // Against itself the programme is no newer, which the exit code says.
    const Run itself = runTool({QStringLiteral("--diff"), embedded, embedded});
    // Equal versions are refused before the contents matter, so comparing a programme with itself
    // gives 3 and not the 0 of a newer one without changes.
    QCOMPARE(itself.exitCode, 3);
    QVERIFY2(itself.out.startsWith("refused: NEW's version 1 is not larger than OLD's 1"),
             itself.out.constData());
}

// Supplies main(), with the application object the tests need. The include after it brings in the
// meta-object code for a class declared in a source file; without it the program would not link,
// and Qt Test finds the slots through that same code.
QTEST_MAIN(TestFeedTool)
#include "tst_feedtool.moc"
