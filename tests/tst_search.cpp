#include "Conference.h"
#include "EcmaRegExp.h"
#include "ListCollection.h"
#include "ProgrammeFeed.h"
#include "QuorvexApplication.h"
#include "SearchFilter.h"
#include "Session.h"
#include "SessionEvent.h"
#include "FilteredCollection.h"
#include "SearchDisplay.h"
#include "Speaker.h"
#include "SpeakerEvent.h"

#include "AppWindow.h"
#include "HoldMeter.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQuickStyle>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <random>

// Statically linked QML plugins need a reference from the executable, or the linker may drop them
// and the QML imports fail at run time.
Q_IMPORT_QML_PLUGIN(Quorvex_BehaviourPlugin)
Q_IMPORT_QML_PLUGIN(QuorvexPlugin)

namespace {

// The sessions and speakers of tests/data/search.xml, converted as the app converts them.
struct Programme
{
    // The lists exist before the constructor body runs, since convertData() fills them through
    // references.
    std::shared_ptr<ListCollection> sessions = ListCollection::create();
    std::shared_ptr<ListCollection> schedule = ListCollection::create();
    std::shared_ptr<ListCollection> speakers = ListCollection::create();

    Programme()
    {
        QFile file(QStringLiteral(QUORVEX_TEST_DATA "/search.xml"));
        const std::unique_ptr<Conference> conference(QuorvexApplication::makeConferenceInfo());
        if (!file.open(QIODevice::ReadOnly)
            || !ProgrammeFeed::convertData(*conference, file.readAll(), *sessions, *schedule, *speakers))
            qFatal("search.xml is missing or broken");
    }
};

// Iterating the collection gives the items that pass its current filter, in sort order, while
// source() gives the unfiltered items in their own order. The property is read by name through the
// meta-object, so one helper serves sessions and speakers.
QStringList listed(const ListCollection &collection, const char *field)
{
    QStringList result;
    for (const QVariant &item : collection)
        result.append(item.value<QObject *>()->property(field).toString());
    return result;
}

// How long a test waits for work that ends by itself, far past what the slowest machine
// takes: the wait ends as soon as the work does.
constexpr int waitForWork = 5 * 60 * 1000;

// Waits for the search under way, if any, to show its verdicts.
bool settled(const SearchDisplay &display)
{
    return QTest::qWaitFor([&] { return !display.searching(); }, waitForWork);
}

// An edit of the input, the list as it shows once its verdicts are in.
void edit(SearchDisplay &display, const QString &text)
{
    display.filterSessions(text);
    QVERIFY(settled(display));
}

// What the lists show for text, searched through the components themselves.
struct Search
{
    QStringList sessions;
    QStringList speakers;
};

Search searchFor(Programme &programme, const QString &text)
{
    SearchDisplay sessions(SearchDisplay::Sessions);
    sessions.setCollection(programme.sessions.get());
    sessions.filterSessions(text);
    SearchDisplay speakers(SearchDisplay::Speakers);
    speakers.setCollection(programme.speakers.get());
    speakers.filterSessions(text);
    if (!settled(sessions) || !settled(speakers))
        qFatal("a search did not end");
    return {listed(*sessions.rows(), "title"), listed(*speakers.rows(), "name")};
}

// Comparisons with these lists check order as well as content. The session with an empty title
// sorts first, and the one starting with Ü sorts after the ASCII titles.
const QStringList allSessions = {"",        "Apps Everywhere", "Big Data Diaries", "Colour Theory",
                                 "Keynote", "Runaway Field",   "ÜBER Capitals"};
const QStringList allSpeakers = {"Ana Lopes", "Kenji Morioka", "Rosa Quiñones", "Zed Ochoa"};

// Sessions and speakers made by the test, in collections sorted by title and by name as
// the app sorts them.
struct Made
{
    std::vector<std::unique_ptr<QObject>> records;
    ListCollection sessions;
    ListCollection speakers;
    // The rows the lists show of them.
    FilteredCollection shown;
    FilteredCollection shownSpeakers;

    Made()
    {
        sessions.setSortField(QStringLiteral("title"));
        shown.setSourceCollection(&sessions);
        speakers.setSortField(QStringLiteral("name"));
        shownSpeakers.setSourceCollection(&speakers);
    }

    // A speaker of the Speakers list, in no session.
    void addSpeaker(const QString &name, const QString &bio, const QString &twitter = {})
    {
        records.push_back(
            std::make_unique<Speaker>(name, twitter, QString(), bio, QString(), nullptr));
        speakers.addItem(QVariant::fromValue(records.back().get()));
    }

    // Builds a session with its own list of speakers, and returns a pointer that stays valid as
    // long as this Made does: the vector may move its unique_ptrs when it grows, but not the
    // objects they own.
    Session *add(const QString &title, const QString &description, const QString &stream = {},
                 const QStringList &speakerNames = {})
    {
        QVariantList speakers;
        for (const QString &name : speakerNames) {
            records.push_back(
                std::make_unique<Speaker>(name, QString(), QString(), QString(), QString(), nullptr));
            speakers.append(QVariant::fromValue(records.back().get()));
        }
        records.push_back(std::make_unique<Session>(title, new ListCollection(speakers),
                                                    description, stream));
        auto *session = static_cast<Session *>(records.back().get());
        // Stored explicitly as QObject *, the type that listed() and the other helpers take out of
        // the variant.
        sessions.addItem(QVariant::fromValue<QObject *>(session));
        return session;
    }
};

// The session fields a search is expected to look at, in one place for the helpers that work out
// expected results. The speaker list is dereferenced unchecked, so it must not be null; a session
// without speakers needs an empty list.
QStringList fieldsOf(const Session &session)
{
    QStringList fields = {session.title(), session.description(), session.stream()};
    fields += listed(*session.speakers(), "name");
    return fields;
}

QStringList fieldsOf(const Speaker &speaker)
{
    return {speaker.name(), speaker.bio(), speaker.twitter()};
}

// The searched fields of each record of a collection, in its source's order.
template <typename Record> QList<QStringList> fieldsOfAll(const ListCollection &collection)
{
    QList<QStringList> records;
    for (const QVariant &item : collection.source())
        records.append(fieldsOf(*qobject_cast<Record *>(item.value<QObject *>())));
    return records;
}

// The titles whose lower-cased fields hold text literally, in the collection's order.
QStringList holdingLiterally(const ListCollection &sessions, const QString &text)
{
    QStringList titles;
    // Goes through source(), because the collection itself is already narrowed by the filter under
    // test and would hide items that were wrongly left out.
    for (const QVariant &item : sessions.source()) {
        const auto *session = qobject_cast<Session *>(item.value<QObject *>());
        for (const QString &field : fieldsOf(*session)) {
            if (field.toLower().contains(text.toLower())) {
                titles.append(session->title());
                // One matching field is enough. Without the break, a session with the text in both
                // title and description would be listed twice.
                break;
            }
        }
    }
    return titles;
}

// The titles for which the engine itself finds the lower-cased pattern in a field, each
// search given steps; ranOut tells whether any needed more.
QStringList foundByEngine(const ListCollection &sessions, const QString &pattern, qint64 steps,
                          bool *ranOut)
{
    // Lower-casing the whole pattern also changes its escapes: \S becomes \s and then matches
    // white space. The expected results have to follow the same rule as the search.
    const EcmaRegExp regExp(pattern.toLower());
    QStringList titles;
    *ranOut = false;
    for (const QVariant &item : sessions.source()) {
        const auto *session = qobject_cast<Session *>(item.value<QObject *>());
        for (const QString &field : fieldsOf(*session)) {
            // Refilled for each field, so a costly field leaves the next one its full allowance.
            qint64 left = steps;
            const EcmaRegExp::Outcome outcome = regExp.search(field.toLower(), left);
            *ranOut = *ranOut || outcome == EcmaRegExp::Outcome::OutOfSteps;
            if (outcome == EcmaRegExp::Outcome::Match) {
                titles.append(session->title());
                break;
            }
        }
    }
    return titles;
}

// A programme of 10,000 sessions shaped like the real one, the same on every run, with
// Greek capitals among the speakers and words.
struct LargeProgramme
{
    Made made;

    LargeProgramme()
    {
        const QStringList words
            = {"React",     "Angular",   "Vue",     "cache",        "query",   "graph",
               "design",    "async",     "testing", "mobile",       "data",    "security",
               "cloud",     "streaming", "Apps",    "the",          "the",     "engine",
               "rendering", "ΟΔΥΣΣΕΥΣ",  "Σοφία",   "ΘΕΣΣΑΛΟΝΙΚΗΣ", "layouts", "binding"};
        const QStringList names = {"ΝΙΚΟΣ ΠΑΠΑΣ", "Ada Quill",    "Ben Ortiz",     "ΕΛΕΝΗ ΚΩΣΤΑ",
                                   "Cleo Marsh",  "Dmitri Stone", "Rosa Quiñones", "Zed Ochoa"};
        const QStringList streams = {"Mobile", "Data", "Design", "General", "Frameworks"};
        std::mt19937 random(2012);
        auto pick = [&](const QStringList &from) {
            return from.at(std::uniform_int_distribution<qsizetype>(0, from.size() - 1)(random));
        };
        // Sorted once at the end, not again at each of the 10,000 additions.
        made.sessions.clearSort();
        for (int i = 0; i < 10'000; ++i) {
            QString title = pick(words) + u' ' + pick(words) + u' ' + pick(words);
            QString description;
            for (int w = std::uniform_int_distribution<int>(5, 25)(random); w > 0; --w)
                description += pick(words) + (w % 9 == 0 ? u'\n' : u' ');
            made.add(title, description, pick(streams), {pick(names)});
        }
        // A capital before a surrogate without its other half, in a session and a speaker.
        made.add(u"Lone A"_qs + QChar(0xde00) + u" Half"_qs, QStringLiteral("Surrogates"));
        made.sessions.setSortField(QStringLiteral("title"));
        // The Speakers list: 3,000 speakers with bios and handles.
        made.speakers.clearSort();
        for (int i = 0; i < 3'000; ++i) {
            QString bio;
            for (int w = std::uniform_int_distribution<int>(0, 30)(random); w > 0; --w)
                bio += pick(words) + (w % 7 == 0 ? u'\n' : u' ');
            const QString name = pick(names);
            made.addSpeaker(name + u' ' + QString::number(i), bio,
                            i % 3 ? u"@"_qs + pick(words) + QString::number(i) : QString());
        }
        made.addSpeaker(QStringLiteral("Lone Half"), u"Wrote ΣA"_qs + QChar(0xde00));
        made.speakers.setSortField(QStringLiteral("name"));
    }
};

QString nodeProgram()
{
    for (const char *name : {"node", "nodejs"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

// A text as its UTF-16 code units, so that a surrogate without its other half survives.
QJsonArray units(const QString &text)
{
    QJsonArray array;
    for (const QChar c : text)
        array.append(int(c.unicode()));
    return array;
}

// For each pattern, the places of the records (each its searched fields) a JavaScript list
// shows, or null.
QJsonArray askNode(const QStringList &patterns, const QList<QStringList> &records)
{
    QProcess node;
    node.start(nodeProgram(), {QStringLiteral(QUORVEX_SOURCE_DIR "/tests/search-reference.js")});
    if (!node.waitForStarted(30'000))
        return {};
    QJsonArray patternArray, recordArray;
    for (const QString &pattern : patterns)
        patternArray.append(units(pattern));
    for (const QStringList &fields : records) {
        QJsonArray fieldArray;
        for (const QString &field : fields)
            fieldArray.append(units(field));
        recordArray.append(fieldArray);
    }
    node.write(QJsonDocument(QJsonObject{{"patterns", patternArray}, {"records", recordArray}})
                   .toJson(QJsonDocument::Compact));
    node.closeWriteChannel();
    if (!node.waitForFinished(waitForWork) || node.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(node.readAllStandardOutput()).array();
}

// The patterns for which a list (the rows shown of its collection, searched as records),
// is not what JavaScript lists, each with both counts.
QStringList differencesFromJavaScript(FilteredCollection &rows, SearchFilter::Records records,
                                      const QStringList &patterns)
{
    const bool sessions = records == SearchFilter::Records::Sessions;
    const ListCollection &collection = *rows.sourceCollection();
    const QJsonArray answers = askNode(patterns, sessions ? fieldsOfAll<Session>(collection)
                                                          : fieldsOfAll<Speaker>(collection));
    if (answers.size() != patterns.size())
        return {QStringLiteral("node gave no answers")};
    QStringList differences;
    const QVariantList all = collection.source();
    for (qsizetype p = 0; p < patterns.size(); ++p) {
        if (answers[p].isNull())
            continue;
        QSet<const QObject *> expected;
        for (const QJsonValue &at : answers[p].toArray())
            expected.insert(all.at(at.toInt()).value<QObject *>());
        const auto verdicts
            = SearchFilter::apply(rows, std::make_shared<SearchFilter>(records, patterns[p]));
        QSet<const QObject *> shown;
        for (const QVariant &item : rows)
            shown.insert(item.value<QObject *>());
        const bool asText = verdicts->ranAway() || verdicts->fieldsAsText() > 0;
        if (asText || shown != expected)
            differences += QStringLiteral("%1 /%2/: %3 listed%4, %5 in JavaScript")
                               .arg(sessions ? "Sessions" : "Speakers")
                               .arg(patterns[p].size() > 80 ? patterns[p].left(80) + u"…"_qs
                                                            : patterns[p])
                               .arg(shown.size())
                               .arg(asText ? " partly as plain text" : "")
                               .arg(expected.size());
    }
    return differences;
}

// The same for both lists of made.
QStringList differencesFromJavaScript(Made &made, const QStringList &patterns)
{
    return differencesFromJavaScript(made.shown, SearchFilter::Records::Sessions, patterns)
        + differencesFromJavaScript(made.shownSpeakers, SearchFilter::Records::Speakers,
                                    patterns);
}

// Patterns that JavaScript answers in well under a second on any programme, where the
// work of an engine that goes branch by branch or start by start grows with the pattern.
QStringList longPatterns()
{
    return {u"qz|"_qs.repeated(999) + u"mobile"_qs,
            u"(?:[^x]*x){0,3}"_qs.repeated(666),
            u"(?:"_qs.repeated(401) + u"e"_qs + u")"_qs.repeated(401),
            u"(?:"_qs.repeated(1000) + u"e"_qs + u")"_qs.repeated(1000),
            u"("_qs.repeated(1000) + u"mob"_qs + u")"_qs.repeated(1000) + u"ile"_qs,
            u"(?=(?:"_qs.repeated(1000) + u"app"_qs + u"))"_qs.repeated(1000),
            u"(?:ux|"_qs.repeated(1000) + u"data"_qs + u")"_qs.repeated(1000)};
}

// The everyday patterns of the search, those once far slower than JavaScript, and texts
// whose lower-casing differs from Qt's plain one (final sigma, a lone surrogate after a
// changed character).
QStringList everydayPatterns()
{
    return {"s.*s.*s",
            "cache|query|graph",
            "^.*design.*$",
            "(\\w+)\\s\\1",
            "\\b\\w{9,}\\b",
            "^(?!.*async)",
            ".*ing$",
            "e.*e.*e.*e",
            "react|angular|vue",
            "[a-z]+ [a-z]+ [a-z]+",
            "a{1,}b{1,}",
            "(?:ab|cd)*e",
            "(data|cloud)+ (mobile|stream)",
            "mob.*app.*s",
            "(?<=i)c",
            "^[^aeiou]*$",
            "\\w+ing \\w+",
            "(.)(.).?\\2\\1",
            "[aeiou]{3}",
            "^.{0,20}$",
            "\\s{2,}",
            "^re",
            "mobile",
            "οδυσσευς",
            "ΟΔΥΣΣΕΥΣ",
            "νικος",
            "σσευσ",
            "ς$",
            "σ\\n",
            "θεσσαλονικης",
            "quiñones|straße|İ",
            "(?<name>ko)\\k<name>",
            "s{2,}",
            u"A"_qs + QChar(0xde00),
            u"σa"_qs + QChar(0xde00)};
}

// The collection sorts by title while source() keeps insertion order. Sorting both sides the same
// way leaves just the content to compare.
QStringList sortedTitles(QStringList titles)
{
    std::sort(titles.begin(), titles.end());
    return titles;
}

} // namespace

class TestSearch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void patterns_data();
    void patterns();
    void searchTexts_data();
    void searchTexts();
    void everyValidPatternGetsItsAnswer_data();
    void everyValidPatternGetsItsAnswer();
    void plainTextFindsWhatThePatternFinds();
    void editedRecordIsSearchedAsItIsNow();
    void largeProgrammeListsWhatJavaScriptLists();
    void longFieldListsWhatJavaScriptLists();
    void costlyFieldIsJudgedAlone_data();
    void costlyFieldIsJudgedAlone();
    void runawayEditIsFinishedAsText();
    void laterRefreshesKeepThePatternsVerdicts();
    void searchingLineShowsWhileASlowSearchRuns();
    void stoppedSearchGivesWay_data();
    void stoppedSearchGivesWay();
    void supersededSearchNeverShows();
    void compilingIsPartOfTheBudget_data();
    void compilingIsPartOfTheBudget();
    void fieldsAreTriedInTheirOrder_data();
    void fieldsAreTriedInTheirOrder();
    void runawayPatternsEndOnLongFields_data();
    void runawayPatternsEndOnLongFields();
    void typingFastOverALargeProgramme();
    void noteShowsWhileTheListIsPlainText_data();
    void noteShowsWhileTheListIsPlainText();
    void searchForNotifiesOnlyOnChange();
    void searchLeavesTheSharedCollectionAlone();
    void handedOverCollectionIsFilteredAtOnce();
    void tapRaisesTheRecordsEvent();
};

void TestSearch::initTestCase()
{
    // The style has to be chosen before any QML that imports Qt Quick Controls is loaded, so it is
    // set here and not in the test that opens the window.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QDir().mkpath(QStringLiteral(QUORVEX_SCREENSHOTS));
}

// Rows for the engine wrapper alone, which neither lower-cases nor falls back to literal text.
void TestSearch::patterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");

    QTest::newRow("anywhere, not whole") << "ob" << true << "mobile" << true;
    QTest::newRow("case matters") << "Mob" << true << "mobile" << false;
    // In ECMAScript without the multiline flag, $ matches at the very end and nowhere else.
    // Perl-style engines, QRegularExpression among them, also accept it before a final line feed
    // and would find this.
    QTest::newRow("dollar before final line feed") << "e$" << true << "mobile\n" << false;
    QTest::newRow("caret after inner line feed") << "^b" << true << "a\nb" << false;
    QTest::newRow("dot and line feed") << "." << true << "\n" << false;
    // The empty branch after the bar matches at position 0 of whatever text is given.
    QTest::newRow("empty alternative") << "x|" << true << "abc" << true;
    QTest::newRow("lone closing bracket") << "]" << true << "a]" << true;
    // In the invalid rows the text equals the pattern, yet nothing is found: an invalid EcmaRegExp
    // matches nothing, and literal matching is left to the search filter.
    QTest::newRow("unclosed group") << "(beta" << false << "(beta" << false;
    QTest::newRow("nothing to repeat") << "c++" << false << "c++" << false;
    QTest::newRow("unclosed class") << "[" << false << "[" << false;
    // Forty a's can be divided among the nested repetitions in 2^39 ways, and each fails at the b.
    // The search has to give up, and running out of steps counts as no match here.
    QTest::newRow("runaway ends as no match")
        << "(a+)+$" << true << QString(40, u'a') + u'b' << false;
}

void TestSearch::patterns()
{
    QFETCH(QString, pattern);
    QFETCH(bool, valid);
    QFETCH(QString, text);
    QFETCH(bool, found);

    const EcmaRegExp regExp(pattern);
    QCOMPARE(regExp.isValid(), valid);
    QCOMPARE(regExp.errorString().isEmpty(), valid);
    QCOMPARE(regExp.search(text), found);
    QCOMPARE(regExp.search(text), found); // a second search starts from the start again
}

// Each row gives the text as typed and the titles and names expected from search.xml. The rows
// that list nothing matter as much as the others, as they show which fields and which matches are
// excluded.
void TestSearch::searchTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("sessions");
    QTest::addColumn<QStringList>("speakers");

    const QStringList none;
    QTest::newRow("empty") << "" << allSessions << allSpeakers;
    QTest::newRow("stream") << "mobile" << QStringList{"Apps Everywhere"} << none;
    QTest::newRow("capitals") << "MOBILE" << QStringList{"Apps Everywhere"} << none;
    QTest::newRow("capitals beyond ASCII") << "über" << QStringList{"ÜBER Capitals"} << none;
    QTest::newRow("only a speaker's name")
        << "ochoa" << QStringList{"Colour Theory"} << QStringList{"Zed Ochoa"};
    // The speakers list searches bio and handle, but a session matches a speaker by name alone, so
    // this row and the next list no session.
    QTest::newRow("bio") << "indexes" << none << QStringList{"Kenji Morioka"};
    QTest::newRow("handle") << "kmorioka" << none << QStringList{"Kenji Morioka"};
    QTest::newRow("not the e-mail") << "mail.example" << none << none;
    QTest::newRow("not the photo") << "photos" << none << none;
    QTest::newRow("not the room") << "atrium" << none << none;
    QTest::newRow("not the time") << "11:00" << none << none;
    // The session with the empty title is missing here but listed for \S below. Its fields hold
    // line breaks and no other character, which the dot does not match and \s does.
    QTest::newRow("one full stop") << "." << allSessions.mid(1) << allSpeakers;
    // The empty alternative matches even an empty field, so this lists the same as an empty text.
    QTest::newRow("trailing vertical bar") << "keynote|" << allSessions << allSpeakers;
    QTest::newRow("caret at the start") << "^build" << QStringList{"Apps Everywhere"} << none;
    // The words are there, after a line break inside a field. Without the multiline flag, ^
    // matches just at the start of the field.
    QTest::newRow("caret after a line break") << "^for" << none << none;
    QTest::newRow("dollar before a line break") << "apps$" << none << none;
    QTest::newRow("dollar before the final line feed") << "phones\\.$" << none << none;
    QTest::newRow("dollar after the final line feed")
        << "phones\\.\\n$" << QStringList{"Apps Everywhere"} << none;
    // The text is lower-cased to \s, so this lists records with white space in some field. Keynote
    // has none in its fields and drops out.
    QTest::newRow("escaped capital S is white space") << "\\S" << QStringList{"",
                                                                              "Apps Everywhere",
                                                                              "Big Data Diaries",
                                                                              "Colour Theory",
                                                                              "Runaway Field",
                                                                              "ÜBER Capitals"}
                                                      << allSpeakers;
    QTest::newRow("one space") << " "
                               << QStringList{"Apps Everywhere", "Big Data Diaries",
                                              "Colour Theory", "Runaway Field", "ÜBER Capitals"}
                               << allSpeakers;
    // The text is not trimmed. Three spaces are looked for as they stand, and are not treated as
    // an empty search that lists everything.
    QTest::newRow("spaces only") << "   " << none << none;
    // Lower-cased to c++, where the second plus has nothing to repeat. The invalid pattern is then
    // looked for as the literal text c++.
    QTest::newRow("invalid: taken literally") << "C++" << QStringList{"Big Data Diaries"} << none;
    QTest::newRow("invalid: half a group") << "(beta" << QStringList{"ÜBER Capitals"} << none;
    // Once the bracket is closed the parentheses are syntax again, so this looks for beta and not
    // for the brackets around it.
    QTest::newRow("valid again: the group") << "(beta)" << QStringList{"ÜBER Capitals"} << none;
    QTest::newRow("invalid: a bracket") << "[" << none << none;
    // The long run of b's exhausts the steps, and the literal text (b+)+$ that is looked for
    // instead occurs in no record.
    QTest::newRow("runaway on a long field") << "(b+)+$" << none << none;
}

void TestSearch::searchTexts()
{
    QFETCH(QString, text);
    QFETCH(QStringList, sessions);
    QFETCH(QStringList, speakers);

    Programme programme;
    const Search found = searchFor(programme, text);
    QCOMPARE(found.sessions, sessions);
    QCOMPARE(found.speakers, speakers);

    // Whatever came before, an empty text brings every item back, in order.
    const Search cleared = searchFor(programme, QString());
    QCOMPARE(cleared.sessions, allSessions);
    QCOMPARE(cleared.speakers, allSpeakers);
}

// Expected titles are in the collection's title order, not in the order the test adds the
// sessions.
void TestSearch::everyValidPatternGetsItsAnswer_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("titles");

    const QStringList all = {"Basic", "Big Data", "Building Apps", "Colour Theory"};
    QTest::newRow("two repetitions") << "\\w+ing \\w+" << QStringList{"Building Apps"};
    QTest::newRow("three repetitions") << "mob.*app.*s" << QStringList{"Building Apps"};
    QTest::newRow("repeated classes")
        << "[a-z]+ [a-z]+ [a-z]+" << QStringList{"Big Data", "Building Apps"};
    QTest::newRow("counted repetitions") << "a{1,}b{1,}" << QStringList{"Basic"};
    // The group may repeat zero times, so a single e in a field is enough, and each of the four
    // sessions has one.
    QTest::newRow("repeated group of alternatives") << "(?:ab|cd)*e" << all;
    QTest::newRow("repeated alternatives") << "(data|cloud)+ (mobile|stream)"
                                           << QStringList{"Big Data"};
    // The captured text need not be a whole word. In "aab abcde" the group takes the ab before the
    // space, and \1 finds it again at the start of abcde.
    QTest::newRow("back-reference") << "(\\w+)\\s\\1" << QStringList{"Basic", "Big Data"};
    QTest::newRow("look-ahead") << "da(?=ta m)" << QStringList{"Big Data"};
    QTest::newRow("look-behind") << "(?<=i)c" << QStringList{"Basic"};
    QTest::newRow("a speaker's name") << "^z\\w+ o" << QStringList{"Colour Theory"};
    QTest::newRow("capitals in the pattern") << "^BIG\\b" << QStringList{"Big Data"};
    // A brace that opens no quantifier is an ordinary character, so this needs a literal { after
    // an a, and no field has one.
    QTest::newRow("a brace that quantifies nothing") << "(.*a){" << QStringList{};
}

void TestSearch::everyValidPatternGetsItsAnswer()
{
    // What a JavaScript engine answers for each lower-cased field, whatever the pattern's
    // shape: no pattern is taken for plain text because of how it looks.
    QFETCH(QString, text);
    QFETCH(QStringList, titles);

    Made made;
    made.add(QStringLiteral("Building Apps"), QStringLiteral("Mobile apps for phones"),
             QStringLiteral("Mobile"), {QStringLiteral("Ana Lopes")});
    made.add(QStringLiteral("Big Data"), QStringLiteral("data data mobile and the the end"),
             QStringLiteral("Data"));
    made.add(QStringLiteral("Colour Theory"), QString(), QStringLiteral("Design"),
             {QStringLiteral("Zed Ochoa")});
    made.add(QStringLiteral("Basic"), QStringLiteral("aab abcde"));

    SearchDisplay display(SearchDisplay::Sessions);
    display.setCollection(&made.sessions);
    edit(display, text);
    QCOMPARE(listed(*display.rows(), "title"), titles);
    QVERIFY(!display.patternTooSlow());
}

void TestSearch::plainTextFindsWhatThePatternFinds()
{
    // Texts without pattern syntax skip the engine; they must list exactly what the
    // engine lists for them.
    Programme programme;
    // Includes capitals, a character beyond ASCII, a text across a line break and one that occurs
    // nowhere. The entry everywherebuild would be found just if a title and the field after it
    // were joined without a separator.
    const QStringList texts
        = {"a",  "Apps",    "e ",     "Ü", "über cap",        "ochoa", "rosaq", " ",
           "\n", "es\nfor", "lower,", "!", "everywherebuild", "ti",    "zzz"};
    for (const QString &text : texts) {
        const QString pattern = text.toLower();
        const EcmaRegExp regExp(pattern);
        QVERIFY(regExp.isValid());
        QStringList expected;
        for (const QVariant &item : programme.sessions->source()) {
            const auto *session = qobject_cast<Session *>(item.value<QObject *>());
            for (const QString &field : fieldsOf(*session)) {
                if (regExp.search(field.toLower())) {
                    expected.append(session->title());
                    break;
                }
            }
        }
        SearchFilter search(SearchFilter::Records::Sessions, text);
        // Confirms that the filter took the route without the engine. Otherwise the comparison
        // below would set the engine against itself.
        QCOMPARE(search.method(), SearchFilter::Method::Text);
        QStringList actual;
        for (const QVariant &item : programme.sessions->source()) {
            if (search.accepts(item))
                actual.append(item.value<QObject *>()->property("title").toString());
        }
        QVERIFY2(actual == expected, qPrintable(text));
    }
}

void TestSearch::editedRecordIsSearchedAsItIsNow()
{
    Programme programme;
    SearchDisplay display(SearchDisplay::Sessions);
    display.setCollection(programme.sessions.get());
    edit(display, QStringLiteral("keynote"));
    QCOMPARE(listed(*display.rows(), "title"), QStringList{"Keynote"});

    auto *keynote = display.rows()->objectAt<Session>(0);
    keynote->setTitle(QStringLiteral("Opening Words"));
    edit(display, QStringLiteral("keynote"));
    QCOMPARE(display.rows()->length(), 0);
    edit(display, QStringLiteral("opening"));
    QCOMPARE(listed(*display.rows(), "title"), QStringList{"Opening Words"});

    // A speaker's new name, and a session's changed list of speakers, are found at once.
    edit(display, QStringLiteral("ochoa"));
    QCOMPARE(listed(*display.rows(), "title"), QStringList{"Colour Theory"});
    Speaker *zed = programme.speakers->objectAt<Speaker>(3);
    zed->setName(QStringLiteral("Zed Ibarra"));
    edit(display, QStringLiteral("ibarra"));
    QCOMPARE(listed(*display.rows(), "title"), QStringList{"Colour Theory"});
    auto *apps = programme.sessions->source().at(0).value<Session *>();
    QCOMPARE(apps->title(), u"Apps Everywhere"_qs);
    apps->speakers()->addItem(QVariant::fromValue<QObject *>(zed));
    edit(display, QStringLiteral("ibarra"));
    QCOMPARE(listed(*display.rows(), "title"),
             QStringList({"Apps Everywhere", "Colour Theory"}));
    apps->setSpeakers(new ListCollection);
    edit(display, QStringLiteral("ibarra"));
    QCOMPARE(listed(*display.rows(), "title"), QStringList{"Colour Theory"});

    // The same on the Speakers list, through a field a session does not search.
    SearchDisplay speakers(SearchDisplay::Speakers);
    speakers.setCollection(programme.speakers.get());
    edit(speakers, QStringLiteral("@zed"));
    QCOMPARE(speakers.rows()->length(), 0);
    zed->setTwitter(QStringLiteral("@Zed"));
    edit(speakers, QStringLiteral("@zed"));
    QCOMPARE(listed(*speakers.rows(), "name"), QStringList{"Zed Ibarra"});
}

void TestSearch::largeProgrammeListsWhatJavaScriptLists()
{
    if (nodeProgram().isEmpty())
        QSKIP("node is not installed (tools/install-deps.sh installs it)");
    LargeProgramme programme;
    const QStringList differences
        = differencesFromJavaScript(programme.made, everydayPatterns() + longPatterns());
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u"; ")));
}

void TestSearch::longFieldListsWhatJavaScriptLists()
{
    if (nodeProgram().isEmpty())
        QSKIP("node is not installed (tools/install-deps.sh installs it)");
    // A field of 30,000 letters, on which a back-reference tries every start of every
    // word, beside everyday talks and speakers that hold a match.
    Made made;
    QString letters;
    std::mt19937 random(41);
    for (int i = 0; i < 30'000; ++i)
        letters += QChar(u'a' + std::uniform_int_distribution<int>(0, 25)(random));
    made.add(QStringLiteral("Alarms"), QStringLiteral("Apps that wake you up"), "Mobile");
    made.add(QStringLiteral("Long Read"), letters, "Data");
    made.add(QStringLiteral("Keynote"), QStringLiteral("Welcome, and the the week ahead"));
    made.add(QStringLiteral("Tables"), QStringLiteral("Rows of 12 and 12 cells"), "Data");
    made.add(u"Lone A"_qs + QChar(0xde00), QStringLiteral("Half a pair"));
    made.addSpeaker(QStringLiteral("Ana Lopes"), QStringLiteral("Builds apps that wake you up"),
                    QStringLiteral("@ana"));
    made.addSpeaker(QStringLiteral("Long Bio"), letters);
    made.addSpeaker(QStringLiteral("Zed Ochoa"), QStringLiteral("Says it twice twice, 7 and 7"));
    made.addSpeaker(u"Lone ΣA"_qs + QChar(0xde00), QString());
    // On fields without an x, node itself tries each start through all the optional
    // groups: only this programme has x often enough for it to answer quickly.
    const QStringList patterns = QStringList{uR"((\w+)\s\1)"_qs,
                                             uR"((\w+) \1)"_qs,
                                             uR"((\d+)\D+\1)"_qs,
                                             u"(?:the )?"_qs.repeated(1111) + u"x"_qs,
                                             u"(?:the )?"_qs.repeated(1111) + u"wake"_qs}
        + everydayPatterns() + longPatterns();
    const QStringList differences = differencesFromJavaScript(made, patterns);
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u"; ")));
}

void TestSearch::costlyFieldIsJudgedAlone_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<int>("asText");

    // Every start in the run of b costs a pass over the run: more than a field's share.
    QTest::newRow("found with what the other records left")
        << "(B{1,30000})(?!B)#" << QString(2000, u'b') + u"!b#"_qs
        << QStringList{"Long", "Short b#!"} << 0;
    QTest::newRow("past what was left, as plain text: not holding it")
        << "(B{1,30000})(?!B)(?!$)" << QString(80'000, u'b')
        << QStringList{"Short b#!"} << 1;
    QTest::newRow("past what was left, as plain text: holding it")
        << "(B{1,30000})(?!B)(?!$)" << QString(80'000, u'b') + u" (b{1,30000})(?!b)(?!$)"_qs
        << QStringList{"Long", "Short b#!"} << 1;
}

// A field that needs more than its share of the edit's steps waits for the other
// records, which keep the pattern's own verdicts, and is searched as plain text only
// when what they left is not enough.
void TestSearch::costlyFieldIsJudgedAlone()
{
    QFETCH(QString, pattern);
    QFETCH(QString, description);
    QFETCH(QStringList, listed);
    QFETCH(int, asText);

    Made made;
    made.add(QStringLiteral("Long"), description);
    made.add(QStringLiteral("Short b#!"), QString());
    const auto verdicts = SearchFilter::apply(
        made.shown, std::make_shared<SearchFilter>(SearchFilter::Records::Sessions, pattern,
                                                   20'000'000, 200'000));
    QVERIFY(!verdicts->ranAway());
    QCOMPARE(verdicts->fieldsAsText(), asText);
    QCOMPARE(::listed(made.shown, "title"), listed);
    // The same verdict for one record on its own.
    const SearchFilter alone(SearchFilter::Records::Sessions, pattern, 20'000'000, 200'000);
    QCOMPARE(alone.accepts(made.sessions.source().at(0)), listed.contains(u"Long"_qs));
}

void TestSearch::runawayEditIsFinishedAsText()
{
    // The first session holds a match of the pattern but not its text, and is tested before
    // the pattern runs out of steps on the second one's description; the last holds the
    // text literally. Past its budget, the edit lists what a literal search lists, for
    // every row: the first one too.
    const QString text = QStringLiteral("(B{1,30000})(?!B)(?!$)");
    Made made;
    made.sessions.clearSort();
    made.add(QStringLiteral("Hash b! first"), QString());
    made.add(QStringLiteral("Long"), QString(80000, u'b'));
    made.add(QStringLiteral("About (b{1,30000})(?!b)(?!$) and friends"), QString());

    const qint64 budget = 1'000'000;
    const auto verdicts = SearchFilter::apply(
        made.shown,
        std::make_shared<SearchFilter>(SearchFilter::Records::Sessions, text, budget));
    QVERIFY(verdicts->ranAway());
    QCOMPARE(listed(made.shown, "title"), holdingLiterally(made.sessions, text));
    QCOMPARE(listed(made.shown, "title"), QStringList{"About (b{1,30000})(?!b)(?!$) and friends"});

    // Later refreshes of the same collection keep the edit's verdicts.
    made.sessions.refresh();
    QCOMPARE(listed(made.shown, "title"), QStringList{"About (b{1,30000})(?!b)(?!$) and friends"});
}

void TestSearch::laterRefreshesKeepThePatternsVerdicts()
{
    // An edit that spends most of its budget: the pattern's own answer, not the plain
    // text's, however often the list is refreshed after it.
    const QString text = QStringLiteral("(b{1,30000})(?!b)#");
    Made made;
    made.add(QStringLiteral("Short bb#"), QString());
    made.add(QStringLiteral("Long"), QString(1000, u'b') + u'!' + u'#');
    const qint64 budget = 5'000'000;
    bool ranOut = false;
    QCOMPARE(foundByEngine(made.sessions, text, budget / 2, &ranOut), QStringList{"Short bb#"});
    QVERIFY(ranOut); // more than half the budget on the long description alone
    const auto verdicts = SearchFilter::apply(
        made.shown,
        std::make_shared<SearchFilter>(SearchFilter::Records::Sessions, text, budget));
    QVERIFY(!verdicts->ranAway());
    for (int refresh = 0; refresh < 3; ++refresh) {
        QCOMPARE(listed(made.shown, "title"), QStringList{"Short bb#"});
        made.sessions.refresh();
    }

    // The same records as a new array of items (as when the collection's list is copied
    // or grows) keep their verdicts; a record that came after the search shows until the
    // next search judges it.
    QVariantList copied;
    for (const QVariant &item : made.sessions.source())
        copied.append(QVariant::fromValue(item.value<QObject *>()));
    made.sessions.setSource(copied);
    QCOMPARE(listed(made.shown, "title"), QStringList{"Short bb#"});
    made.add(QStringLiteral("Later bbb#"), QString());
    made.add(QStringLiteral("Literally b{1,30000}(?!b)#"), QString());
    QCOMPARE(listed(made.shown, "title"),
             QStringList({"Later bbb#", "Literally b{1,30000}(?!b)#", "Short bb#"}));
}

void TestSearch::searchingLineShowsWhileASlowSearchRuns()
{
    // A pattern that runs away over these records: its search goes on until the budget,
    // set here to a good part of a second of matching on a quiet machine, is spent.
    const QString slow = QStringLiteral("(\\w+\\s?)+\\1\\d");
    const QString searchingLine = u"Searching…"_qs;
    Made made;
    made.sessions.clearSort();
    for (int i = 0; i < 4'000; ++i)
        made.add(QStringLiteral("Session %1").arg(i), QStringLiteral("1 rosa makes."));
    SearchDisplay display(SearchDisplay::Sessions);
    display.setCollection(&made.sessions);
    display.setStepBudget(40'000'000);
    QSignalSpy noted(&display, &SearchDisplay::noteChanged);

    edit(display, QStringLiteral("session 1$"));
    QCOMPARE(display.note(), QString());
    QCOMPARE(display.rows()->length(), 1);

    // The line shows after a couple of frames, not at once, and goes with the verdicts;
    // the list keeps its rows meanwhile. A busy machine only shows it later.
    QElapsedTimer sinceEdit;
    qint64 shownAfter = -1;
    int rowsWhileSearching = -1;
    QStringList notes;
    QObject watching;
    connect(&display, &SearchDisplay::noteChanged, &watching, [&] {
        notes.append(display.note());
        if (shownAfter < 0 && display.note() == searchingLine) {
            shownAfter = sinceEdit.elapsed();
            rowsWhileSearching = display.rows()->length();
        }
    });
    sinceEdit.start();
    display.filterSessions(slow);
    QCOMPARE(display.note(), QString());
    QVERIFY(display.searching());
    QTRY_VERIFY_WITH_TIMEOUT(!display.searching(), waitForWork);
    // Two frames of 16 ms, less the twentieth a timer may come early by.
    QVERIFY2(shownAfter >= 31, qPrintable(QString::number(shownAfter)));
    QCOMPARE(rowsWhileSearching, 1);
    QCOMPARE(notes.first(), searchingLine);
    QVERIFY2(!notes.contains(QString()), qPrintable(notes.join(u" | ")));
    QVERIFY(display.patternTooSlow());
    QCOMPARE(notes.last(), u"Pattern too slow; showing plain-text matches"_qs);
    QCOMPARE(display.note(), notes.last());
    QCOMPARE(listed(*display.rows(), "title"), holdingLiterally(made.sessions, slow));

    // An edit that needs no search takes the line away at once, and says so; the search
    // under way, with the whole budget, is stopped rather than waited for.
    display.setStepBudget(SearchFilter::budgetSteps);
    display.filterSessions(slow + u' ');
    QTRY_COMPARE_WITH_TIMEOUT(display.note(), searchingLine, waitForWork);
    QCOMPARE(display.rows()->length(), 0);
    noted.clear();
    display.filterSessions(QString());
    QCOMPARE(display.note(), QString());
    QVERIFY(!noted.isEmpty());
    QCOMPARE(display.rows()->length(), 4'000);
}

void TestSearch::stoppedSearchGivesWay_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("description");

    // Each search quicker than the engine's own look at whether to stop, or one long one.
    QTest::newRow("many short searches") << 2'000 << "1 rosa makes.";
    QTest::newRow("one long search") << 1 << QString(80'000, u'b') + u" !"_qs;
}

// A search that the next edit has stopped ends without verdicts, so its thread is free
// for the next one at once, not after the whole programme.
void TestSearch::stoppedSearchGivesWay()
{
    QFETCH(int, records);
    QFETCH(QString, description);

    Made made;
    made.sessions.clearSort();
    for (int i = 0; i < records; ++i)
        made.add(QStringLiteral("Session %1").arg(i), description);
    for (const QString &text : {u"(\\w+\\s?)+\\1\\d"_qs, u"(b{1,30000})(?!b)!"_qs}) {
        const auto search = std::make_shared<SearchFilter>(SearchFilter::Records::Sessions, text);
        const auto table = SearchTable::of(made.sessions, SearchFilter::Records::Sessions);
        QVERIFY(SearchFilter::run(search, *table)); // given the time, it has its answer
        const std::atomic<bool> stop = true;
        QVERIFY(!SearchFilter::run(search, *table, &stop));
    }
}

// A search that has finished, its verdicts on their way to the list, when the next edit
// comes: they never show, not even for a moment.
void TestSearch::supersededSearchNeverShows()
{
    Made made;
    made.sessions.clearSort();
    made.add(QStringLiteral("Apps b#"), QString());
    made.add(QStringLiteral("Other"), QString());
    SearchDisplay display(SearchDisplay::Sessions);
    display.setCollection(&made.sessions);
    QList<QStringList> shown;
    QObject watching;
    connect(display.rows(), &ListCollection::refreshed, &watching,
            [&] { shown.append(listed(*display.rows(), "title")); });

    display.filterSessions(QStringLiteral("b+#"));
    QVERIFY(SearchDisplay::waitForSearchThread(waitForWork));
    display.filterSessions(QStringLiteral("o.her"));
    QVERIFY(settled(display));
    QCOMPARE(listed(*display.rows(), "title"), QStringList{"Other"});
    QCOMPARE(shown, QList<QStringList>{QStringList{"Other"}});
}

void TestSearch::compilingIsPartOfTheBudget_data()
{
    QTest::addColumn<qint64>("shortBy"); // the budget less than what compiling and searching cost
    QTest::addColumn<bool>("ranAway");
    QTest::newRow("the whole cost") << qint64(0) << false;
    QTest::newRow("a step short") << qint64(1) << true;
}

// A pattern that costs far more to make ready than to search: the edit's budget pays for
// both, so the guard holds however large the pattern.
void TestSearch::compilingIsPartOfTheBudget()
{
    QFETCH(qint64, shortBy);
    QFETCH(bool, ranAway);

    const QString text = QStringLiteral("(?:ab?){500}c");
    Made made;
    made.add(QStringLiteral("Title"), QStringLiteral("ab").repeated(500) + u'c');
    const EcmaRegExp regExp(text);
    QVERIFY2(regExp.compileSteps() > 1000, qPrintable(QString::number(regExp.compileSteps())));
    const qint64 plenty = 1'000'000'000;
    qint64 left = plenty;
    for (const QString &field : fieldsOf(*made.sessions.objectAt<Session>(0))) {
        if (regExp.search(field.toLower(), left) == EcmaRegExp::Outcome::Match)
            break;
    }
    const qint64 cost = regExp.compileSteps() + plenty - left;

    const auto verdicts = SearchFilter::apply(
        made.shown,
        std::make_shared<SearchFilter>(SearchFilter::Records::Sessions, text, cost - shortBy));
    QCOMPARE(verdicts->ranAway(), ranAway);
    QCOMPARE(made.shown.length(), ranAway ? 0 : 1);
}

void TestSearch::fieldsAreTriedInTheirOrder_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("stream");
    QTest::addColumn<bool>("ranAway");

    // The description runs away; a title that matches spares it, a stream comes too late.
    QTest::newRow("found in the title first") << "Title bbb!"
                                              << "" << false;
    QTest::newRow("found in the stream, after the description") << "Title"
                                                                << "bbb!" << true;
    QTest::newRow("found nowhere") << "Title"
                                   << "" << true;
}

void TestSearch::fieldsAreTriedInTheirOrder()
{
    QFETCH(QString, title);
    QFETCH(QString, stream);
    QFETCH(bool, ranAway);

    Made made;
    made.add(title, QString(80000, u'b') + u" !"_qs, stream);
    const QString text = QStringLiteral("(b{1,30000})(?!b)!");
    const auto verdicts = SearchFilter::apply(
        made.shown,
        std::make_shared<SearchFilter>(SearchFilter::Records::Sessions, text, 1'000'000));
    QCOMPARE(verdicts->ranAway(), ranAway);
    QCOMPARE(made.shown.length(), ranAway ? 0 : 1);
}

void TestSearch::runawayPatternsEndOnLongFields_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length");

    const QStringList patterns = {
        ".*#",    ".*.*.*#", "(a+)+$",  "(\\w+\\s?)+$", "(.*a){12}",
        "([a ]+)*#", "^(a )*$", "[^#]*#", "a.*#",     "(.*a){",
    };
    // Both lengths are even, which the text built in the test depends on.
    for (const int length : {80000, 100 * 1024}) {
        for (const QString &pattern : patterns)
            QTest::addRow("%s over %d", qPrintable(pattern), length) << pattern << length;
    }
}

void TestSearch::runawayPatternsEndOnLongFields()
{
    // Each edit ends within its budget of steps (how long that takes is the benchmark's
    // business), and the list is wholly the pattern's answer or wholly the plain-text one,
    // never a mix.
    QFETCH(QString, text);
    QFETCH(int, length);

    Made made;
    made.add(QStringLiteral("Hash # tags"), QStringLiteral("a # in a short text"));
    QString words = QStringLiteral("a ").repeated(length / 2);
    words[length - 1] = u'!';
    made.add(QStringLiteral("Long words"), words);
    made.add(QStringLiteral("Aaaa"), QStringLiteral("aaaa"), QString(), {QStringLiteral("A A")});
    made.add(QStringLiteral("Literally ") + text, QString());

    SearchDisplay display(SearchDisplay::Sessions);
    display.setCollection(&made.sessions);
    edit(display, text);

    const QStringList shown = sortedTitles(listed(*display.rows(), "title"));
    if (display.patternTooSlow()) {
        QCOMPARE(shown, sortedTitles(holdingLiterally(made.sessions, text)));
    } else {
        // Within the edit's budget, no field needed more than that budget either.
        bool ranOut = false;
        QCOMPARE(shown,
                 sortedTitles(foundByEngine(made.sessions, text, SearchFilter::budgetSteps, &ranOut)));
        QVERIFY(!ranOut);
    }
}

void TestSearch::typingFastOverALargeProgramme()
{
    if (nodeProgram().isEmpty())
        QSKIP("node is not installed (tools/install-deps.sh installs it)");
    // 10,000 talks in a feed, each with a speaker from a pool of 200.
    const QStringList words
        = {"react",   "angular", "vue",     "cache",  "query",    "graph",    "design",  "testing",
           "data",    "mobile",  "flex",    "spark",  "skins",    "servers",  "caching", "phones",
           "tablets", "layouts", "reports", "rest",   "services", "security", "agile",   "teams",
           "events",  "binding", "charts",  "builds", "modules",  "forms"};
    std::mt19937 random(29);
    auto pick = [&](const QStringList &from) {
        return from.at(std::uniform_int_distribution<qsizetype>(0, from.size() - 1)(random));
    };
    QString xml = QStringLiteral("<programme version=\"1\">\n");
    for (int i = 0; i < 10'000; ++i) {
        QString description;
        for (int w = 0; w < 20; ++w)
            description += pick(words) + u' ';
        xml += QStringLiteral("<scheduled date=\"01/11/2012\" time=\"10:00 AM\" room=\"R\" "
                              "sessionType=\"session\"><speaker name=\"Speaker %1\" twitter=\"\" "
                              "email=\"\" photoURL=\"\"></speaker><session title=\"%2 %3 %4\" "
                              "stream=\"Data\">%5</session></scheduled>\n")
                   .arg(i % 200)
                   .arg(pick(words), pick(words))
                   .arg(i)
                   .arg(description);
    }
    xml += u"</programme>\n"_qs;

    AppWindow window(QDateTime(QDate(2012, 11, 1), QTime(9, 0)), xml.toUtf8());
    QVERIFY(window.window && QTest::qWaitForWindowExposed(window.window));
    QTRY_VERIFY(!window.item(u"splashScreen"_qs));
    QVERIFY(window.tap(u"tab1"_qs));
    QTRY_COMPARE(window.item(u"sessionList"_qs)->property("count").toInt(), 10'000);
    QVERIFY(window.tap(u"search"_qs));
    QTRY_VERIFY(window.item(u"search"_qs)->hasActiveFocus());

    // Keys a few milliseconds apart, each edit a pattern over the whole programme.
    const QString typed = QStringLiteral("(\\w+) \\1\\b|^(react|vue) \\w+ \\d+$");
    HoldMeter held;
    for (const QChar c : typed) {
        QTest::keyClick(window.window, c.toLatin1());
        QTest::qWait(std::uniform_int_distribution<int>(0, 12)(random));
    }
    const SearchDisplay *display = nullptr;
    for (QQuickItem *up = window.item(u"sessionList"_qs); up && !display; up = up->parentItem())
        display = qobject_cast<const SearchDisplay *>(up);
    QVERIFY(display);
    QVERIFY(settled(*display));
    QVERIFY(waitUntilDrawn(window.window));
    held.stop();
    // A tick every 10 ms: a frame of 16 ms held up shows as a gap past 26 ms.
    if (HoldMeter::tellsTheAppsOwn)
        QVERIFY2(held.longest() <= 26, qPrintable(QString::number(held.longest())));

    ListCollection *sessions = window.app->sessions();
    const QJsonArray answers = askNode({typed}, fieldsOfAll<Session>(*sessions));
    QCOMPARE(answers.size(), 1);
    QSet<const QObject *> expected, shown;
    for (const QJsonValue &at : answers[0].toArray())
        expected.insert(sessions->source().at(at.toInt()).value<QObject *>());
    for (const QVariant &item : *display->rows())
        shown.insert(item.value<QObject *>());
    QCOMPARE(shown.size(), expected.size());
    QVERIFY(shown == expected);
}

void TestSearch::noteShowsWhileTheListIsPlainText_data()
{
    QTest::addColumn<QString>("tab");
    QTest::addColumn<QString>("text");

    // A back-reference after nested repetitions over the forty b's of one description,
    // and over the words of one speaker's biography.
    QTest::newRow("sessions") << "tab1"
                              << "(b+)+\\1$";
    QTest::newRow("speakers") << "tab2"
                              << "((\\w|\\s)*)*\\1(?!.)\\w";
}

void TestSearch::noteShowsWhileTheListIsPlainText()
{
    QFETCH(QString, tab);
    QFETCH(QString, text);

    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    AppWindow window(QDateTime(QDate(2012, 11, 1), QTime(9, 0)), "search.xml");
    QVERIFY(window.window && QTest::qWaitForWindowExposed(window.window));
    QTRY_VERIFY(!window.item(u"splashScreen"_qs));
    QVERIFY(window.tap(tab));
    QTRY_VERIFY(window.item(u"search"_qs));
    QVERIFY(!window.item(u"searchNote"_qs));

    // The list's budget made small: the pattern runs it out at once.
    SearchDisplay *display = nullptr;
    for (QQuickItem *up = window.item(u"search"_qs); up && !display; up = up->parentItem())
        display = qobject_cast<SearchDisplay *>(up);
    QVERIFY(display);
    display->setStepBudget(2'000'000);

    QVERIFY(window.tap(u"search"_qs));
    QTRY_VERIFY(window.item(u"search"_qs)->hasActiveFocus());
    for (QChar c : text)
        QTest::keyClick(window.window, c.toLatin1());
    // Found again at each look: an earlier edit's note may come and go on the way.
    QTRY_COMPARE_WITH_TIMEOUT(textOf(window.item(u"searchNote"_qs)),
                              u"Pattern too slow; showing plain-text matches"_qs, waitForWork);
    // Under the input, once the layout has settled.
    const auto underTheInput = [&] {
        const QQuickItem *note = window.item(u"searchNote"_qs);
        const QQuickItem *search = window.item(u"search"_qs);
        return note && search
            && note->mapToScene({0, 0}).y() >= search->mapToScene({0, search->height()}).y() - 1;
    };
    QTRY_VERIFY_WITH_TIMEOUT(underTheInput(), waitForWork);
    QVERIFY(
        window.screenshot(QString::fromLatin1(QTest::currentDataTag()) + u"-pattern-too-slow"_qs));

    // Without its last character the pattern is cheap again (or no pattern): the note goes.
    QTest::keyClick(window.window, Qt::Key_Backspace);
    QTRY_VERIFY_WITH_TIMEOUT(!window.item(u"searchNote"_qs), waitForWork);
}

void TestSearch::searchForNotifiesOnlyOnChange()
{
    SearchDisplay display(SearchDisplay::Speakers);
    QSignalSpy changed(&display, &SearchDisplay::searchForChanged);
    display.filterSessions(QString());
    display.filterSessions(QStringLiteral("ro"));
    display.filterSessions(QStringLiteral("ro"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(display.searchFor(), u"ro"_qs);
}

void TestSearch::searchLeavesTheSharedCollectionAlone()
{
    // Two lists of one collection each show their own search's rows, and the collection
    // itself keeps every row, while they show and after they are gone.
    Programme programme;
    {
        SearchDisplay display(SearchDisplay::Speakers), other(SearchDisplay::Speakers);
        display.setCollection(programme.speakers.get());
        other.setCollection(programme.speakers.get());
        edit(display, QStringLiteral("k"));
        edit(other, QStringLiteral("ana"));
        programme.speakers->refresh();
        QCOMPARE(listed(*display.rows(), "name"), QStringList({"Kenji Morioka", "Rosa Quiñones"}));
        QCOMPARE(listed(*other.rows(), "name"), QStringList({"Ana Lopes"}));
        QCOMPARE(listed(*programme.speakers, "name"), allSpeakers);
    }
    programme.speakers->refresh();
    QCOMPARE(listed(*programme.speakers, "name"), allSpeakers);
}

void TestSearch::handedOverCollectionIsFilteredAtOnce()
{
    Programme programme, refreshed;
    SearchDisplay display(SearchDisplay::Sessions);
    display.setCollection(programme.sessions.get());
    static_cast<QQmlParserStatus &>(display).classBegin();
    static_cast<QQmlParserStatus &>(display).componentComplete();
    edit(display, QStringLiteral("theory"));

    QSignalSpy changed(&display, &SearchDisplay::collectionChanged);
    display.setCollection(refreshed.sessions.get());
    QCOMPARE(changed.count(), 1);
    QVERIFY(settled(display));
    QCOMPARE(listed(*display.rows(), "title"), QStringList{"Colour Theory"});
}

void TestSearch::tapRaisesTheRecordsEvent()
{
    Programme programme;
    SearchDisplay sessions(SearchDisplay::Sessions);
    Session *seen = nullptr;
    sessions.addEventListener(SessionEvent::CHANGE, [&](const Event &event) {
        QVERIFY(event.bubbles());
        seen = static_cast<const SessionEvent &>(event).session();
    });
    sessions.pick(programme.sessions->objectAt<Session>(2));
    QCOMPARE(seen, programme.sessions->objectAt<Session>(2));

    SearchDisplay speakers(SearchDisplay::Speakers);
    Speaker *picked = nullptr;
    speakers.addEventListener(SpeakerEvent::CHANGE, [&](const Event &event) {
        QVERIFY(event.bubbles());
        picked = static_cast<const SpeakerEvent &>(event).speaker();
    });
    speakers.pick(programme.speakers->objectAt<Speaker>(1));
    QCOMPARE(picked, programme.speakers->objectAt<Speaker>(1));
}

// Creates the application object and runs the slots. The class is declared in a .cpp file, so the
// moc output has to be included after it.
QTEST_MAIN(TestSearch)
#include "tst_search.moc"
