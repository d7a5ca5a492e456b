/*
 * Feeds short XML programmes to ProgrammeFeed and checks the sessions, slots and speakers that
 * come out, their order and links, and which feeds are refused. Most tests build a Converted,
 * which runs one conversion into three fresh collections, and then look records up either in shown
 * order or in feed order. The same bytes can also be read through readByQt and through the tree
 * reading in Reference, and Reference::describe turns each result into text so that the readings
 * can be compared. Refusal tests start from collections that already hold a record, so that a
 * partial replacement would show. Limits are tested in pairs, one feed at the bound and one just
 * past it.
 */
#include "Conference.h"
#include "FeedReader.h"
#include "ListCollection.h"
#include "HostileFeeds.h"
#include "ProgrammeFeed.h"
#include "OnceThrough.h"
#include "QuorvexConference.h"
#include "ReferenceConversion.h"
#include "Scheduled.h"
#include "Session.h"
#include "StreamImages.h"
#include "SharedStore.h"
#include "Speaker.h"

#include <QFile>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>
#include <QTest>

namespace {

// Every call makes a new conference owned by the returned pointer. Written as *quorvexConference()
// inside an argument list, it lives until the whole expression ends, so the callee may use it
// during the call but must not keep a reference to it.
std::unique_ptr<Conference> quorvexConference()
{
    return std::unique_ptr<Conference>(QuorvexConference::make());
}

// The three collections of one conversion.
struct Converted
{
    // Created by member initialisers, so all three exist before the constructor body hands them to
    // the conversion.
    std::shared_ptr<ListCollection> sessions = ListCollection::create();
    std::shared_ptr<ListCollection> schedule = ListCollection::create();
    std::shared_ptr<ListCollection> speakers = ListCollection::create();

    // Holds what convertData returned. Tests that expect records should check it, because a
    // refused feed leaves the collections as empty as a feed without slots does.
    bool converted = false;

    explicit Converted(const QByteArray &feed)
    {
        converted = ProgrammeFeed::convertData(*quorvexConference(), feed, *sessions, *schedule, *speakers);
    }
    // Encodes as UTF-8, so XML given as a QString must not declare another encoding; tests of
    // encodings build their bytes themselves.
    explicit Converted(const QString &xml) : Converted(xml.toUtf8()) {}

    // This and the next two accessors count in the order the collection shows, after sorting and
    // filtering. That order may change at a refresh, so an index is not a lasting name for a
    // record.
    Speaker *speaker(int i) const { return speakers->objectAt<Speaker>(i); }
    Session *session(int i) const { return sessions->objectAt<Session>(i); }
    Scheduled *slot(int i) const { return schedule->objectAt<Scheduled>(i); }
    // The slot that the feed lists at position i.
    Scheduled *feedSlot(int i) const
    {
        // Goes by source(), which sorting does not touch, so a test can name a slot by its place
        // in the XML. The index must exist, and the cast gives null for an item that is not a
        // Scheduled.
        return qobject_cast<Scheduled *>(schedule->source().at(i).value<QObject *>());
    }
};

// The records of a feed as Qt's reader gives them; empty when it is not well-formed.
QString readByQt(const QByteArray &feed)
{
    // The reader is given a pointer to this object, so it is declared first and destroyed last.
    OnceThrough bytes(feed);
    FeedReader reader(&bytes);
    ProgrammeFeed::Programme programme;
    // A feed that cannot be read comes back as a null string, which decidedAsQtsReaderDecides
    // compares with the empty string it uses for a refused conversion.
    if (!ProgrammeFeed::readFeed(ProgrammeFeed::Days::of(*quorvexConference()), reader, programme))
        return {};
    auto sessions = ListCollection::create(), schedule = ListCollection::create(),
         speakers = ListCollection::create();
    // The programme is moved from here and must not be used afterwards; the description is made
    // from the collections it filled.
    ProgrammeFeed::install(std::move(programme), *sessions, *schedule, *speakers);
    return Reference::describe(*sessions, *schedule, *speakers);
}

// Reads the field through Qt's property system, in iteration order. A misspelt field gives empty
// strings rather than an error, and each item must hold a QObject.
QStringList names(const ListCollection &collection, const char *field)
{
    QStringList result;
    for (const QVariant &item : collection)
        result.append(item.value<QObject *>()->property(field).toString());
    return result;
}

} // namespace

// QTest runs the private slots in the order they are declared, and calls the one with the _data
// suffix first to get the rows for its namesake. A new test must therefore be declared in this
// section to run at all. The class has no fields, so no test depends on what an earlier one left
// behind.
class TestModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void minuteKey_data();
    void minuteKey();
    void slotsOrderedByDayAndTime();
    void sessionsAndSpeakersInCollationOrder();
    void installedOrderIsAFreshSortsAfterChanges();
    void slotFields();
    void sameSpeakerTwiceInOneTalk();
    void talkSpeakerLaterInOtherSlotIsOneRecord();
    void otherSlotSpeakerLaterInTalkIsTwoRecords();
    void speakersOnlyInOtherSlotsAreNotCollected();
    void nameTwinsAreDistinctSpeakers();
    void speakersWithoutNameMatchNobody();
    void sameTitleGivesTwoSessions();
    void onlyDirectChildrenOfAnyRootAreRead();
    void emptyFeedGivesEmptyCollections();
    void conversionReplacesItemsAndKeepsFilter();
    void recordsOutliveReplacedCollections();
    void embeddedFeedIsAProgramme();
    void sameAsTreeReading_data();
    void sameAsTreeReading();
    void decidedAsQtsReaderDecides_data();
    void decidedAsQtsReaderDecides();
    void refusedDocumentsLeaveCollections_data();
    void refusedDocumentsLeaveCollections();
    void outsideEntitiesAreNeverRead();
    void deepNestingIsRead();
    void attributesPerStartTag_data();
    void attributesPerStartTag();
    void slotsSpeakersAndDepthPerFeed_data();
    void slotsSpeakersAndDepthPerFeed();
    void versionReadFromTheRootAlone_data();
    void versionReadFromTheRootAlone();
};

// The expected key is hour times 60 plus minutes, plus 720 for PM unless the hour is 12, plus 1440
// for Fri. So 09:30 AM is 9 * 60 + 30 = 570, and 01:30 PM is 60 + 30 + 720 = 810.
void TestModel::minuteKey_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("day");
    QTest::addColumn<int>("key");

    QTest::newRow("morning") << "09:30 AM" << "Thurs" << 570;
    QTest::newRow("afternoon") << "01:30 PM" << "Thurs" << 810;
    // Adding 720 here would give 1455 and push the noon hour past the end of the day; the key
    // stays at 12 * 60 + 15 = 735.
    QTest::newRow("noon hour not moved") << "12:15 PM" << "Thurs" << 735;
    // AM is not looked at for hour 12, so the key is 12 * 60 + 30 = 750 and not 30.
    QTest::newRow("half past midnight sorts as noon") << "12:30 AM" << "Thurs" << 750;
    QTest::newRow("second day") << "09:00 AM" << "Fri" << 1980;
    QTest::newRow("second day afternoon") << "04:45 PM" << "Fri" << 1440 + 720 + 285;
    // With digits taken from fixed places, the 1 stands where the tens of the hour belong and
    // counts as 10 hours, or 600. The colon and the shifted minutes add nothing, and neither does
    // PM.
    QTest::newRow("one-digit hour reads fixed positions") << "1:30 PM" << "Thurs" << 600;
    QTest::newRow("PM after a blank more") << "01:30  PM" << "Thurs" << 810;
    // Two blanks before PM still count, three do not: the key stays at 60 + 30 = 90 without the
    // 720.
    QTest::newRow("PM too far on") << "01:30   PM" << "Thurs" << 90;
    QTest::newRow("pm in lower case") << "01:30 pm" << "Thurs" << 90;
    QTest::newRow("empty time") << "" << "Thurs" << 0;
    // Places past the end of the text count nothing, so a lone 1 is again ten hours.
    QTest::newRow("short time") << "1" << "Thurs" << 600;
    // Characters that are no digits are worth zero, which leaves only the 720 for PM.
    QTest::newRow("letters count nothing") << "ab:cd PM" << "Thurs" << 720;
    // A day other than Fri adds nothing, so unknown and missing days sort among the slots of the
    // first day.
    QTest::newRow("other day name") << "09:30 AM" << "Satur" << 570;
    QTest::newRow("no day") << "09:30 AM" << QString() << 570;
    QTest::newRow("day is matched exactly") << "09:30 AM" << "fri" << 570;
}

void TestModel::minuteKey()
{
    QFETCH(QString, time);
    QFETCH(QString, day);
    QFETCH(int, key);
    // The key depends only on the slot's own day and time, so a bare Scheduled is enough and no
    // feed has to be read.
    QCOMPARE(ProgrammeFeed::minuteKey(Scheduled(day, QString(), time)), key);
}

// The keys are 1980 for F9, 810 for T13, 735 for T12, 600 for X10 and 570 for T9. The date of X10
// is no conference day, so it gets no day offset and lands between the Thursday slots.
void TestModel::slotsOrderedByDayAndTime()
{
    const Converted c(uR"(<p>
        <scheduled date="02/11/2012" time="09:00 AM" sessionType="session"><session title="F9"/></scheduled>
        <scheduled date="01/11/2012" time="01:30 PM" sessionType="session"><session title="T13"/></scheduled>
        <scheduled date="01/11/2012" time="12:15 PM" sessionType="lunch"><session title="T12"/></scheduled>
        <scheduled date="05/11/2012" time="10:00 AM" sessionType="session"><session title="X10"/></scheduled>
        <scheduled date="01/11/2012" time="09:30 AM" sessionType="session"><session title="T9"/></scheduled>
        </p>)"_qs);

    QStringList titles;
    for (const QVariant &item : *c.schedule)
        titles.append(qobject_cast<Scheduled *>(item.value<QObject *>())->session()->title());
    QCOMPARE(titles, QStringList({"T9", "X10", "T12", "T13", "F9"}));
    // The sequence underneath stays in feed order.
    QCOMPARE(c.feedSlot(0)->session()->title(), u"F9"_qs);
}

// Sorted by character codes, the titles would read Alpha, Gamma, beta, éclair and the names Alice,
// Zoë, bob, Émile, so each list tells the two orders apart.
void TestModel::sessionsAndSpeakersInCollationOrder()
{
    const Converted c(uR"(<p>
        <scheduled sessionType="session"><speaker name="bob"/><session title="beta"/></scheduled>
        <scheduled sessionType="session"><speaker name="Alice"/><session title="Gamma"/></scheduled>
        <scheduled sessionType="session"><speaker name="Émile"/><session title="Alpha"/></scheduled>
        <scheduled sessionType="session"><speaker name="Zoë"/><session title="éclair"/></scheduled>
        </p>)"_qs);

    // Not by character codes, where capitals and accents would sort apart.
    QCOMPARE(names(*c.sessions, "title"), QStringList({"Alpha", "beta", "éclair", "Gamma"}));
    QCOMPARE(names(*c.speakers, "name"), QStringList({"Alice", "bob", "Émile", "Zoë"}));
}

// The orders that come with a programme are worked out where it is read; once a record
// changes, a refresh must order by what the record is now, as a sort from scratch would.
void TestModel::installedOrderIsAFreshSortsAfterChanges()
{
    // The keys in feed order are 1980, 810, 570, 570 and 735. T9 and T9b tie on purpose: only a
    // stable order keeps them as the feed has them. The lunch slot has neither speaker nor session
    // and still takes its place in the schedule.
    const Converted c(uR"(<p>
        <scheduled date="02/11/2012" time="09:00 AM" sessionType="session"><speaker name="Cy"/><session title="F9"/></scheduled>
        <scheduled date="01/11/2012" time="01:30 PM" sessionType="session"><speaker name="Ana"/><session title="T13"/></scheduled>
        <scheduled date="01/11/2012" time="09:30 AM" sessionType="session"><speaker name="Bo"/><session title="T9"/></scheduled>
        <scheduled date="01/11/2012" time="09:30 AM" sessionType="session"><speaker name="Dee"/><session title="T9b"/></scheduled>
        <scheduled date="01/11/2012" time="12:15 PM" sessionType="lunch"/>
        </p>)"_qs);
    QVERIFY(c.converted);

    // From scratch: slots stably by their minute keys, texts by a collection that was
    // handed no order.
    const auto freshSchedule = [&c] {
        // A copy, so sorting it leaves the collection's own sequence alone. A variable can be
        // called slots only while Qt's keyword macros are off, which is also why the class says
        // Q_SLOTS.
        QVariantList slots = c.schedule->source();
        // Slots with equal keys keep their feed order, and the collection is expected to keep it
        // too.
        std::stable_sort(slots.begin(), slots.end(), [](const QVariant &a, const QVariant &b) {
            return ProgrammeFeed::minuteKey(*qobject_cast<Scheduled *>(a.value<QObject *>()))
                < ProgrammeFeed::minuteKey(*qobject_cast<Scheduled *>(b.value<QObject *>()));
        });
        return slots;
    };
    const auto freshByField = [](const ListCollection &collection, const QString &field) {
        // This collection knows the items but not the order that came with the programme. The
        // field is set before the refresh, so the refresh has to sort by it. The result is copied
        // out before the collection goes out of scope.
        ListCollection fresh(collection.source());
        fresh.setSortField(field);
        fresh.refresh();
        return QVariantList(fresh.begin(), fresh.end());
    };
    const auto shown = [](const ListCollection &collection) {
        return QVariantList(collection.begin(), collection.end());
    };
    // QCOMPARE leaves only the function it stands in, here the lambda. The caller has to ask
    // currentTestFailed() to stop after a failure.
    const auto orders = [&] {
        QCOMPARE(shown(*c.schedule), freshSchedule());
        QCOMPARE(shown(*c.sessions), freshByField(*c.sessions, u"title"_qs));
        QCOMPARE(shown(*c.speakers), freshByField(*c.speakers, u"name"_qs));
    };
    // Checks the orders as installed, before any record has changed; without this, a later
    // mismatch could not be put down to the changes.
    orders();
    if (QTest::currentTestFailed())
        return;

    // The first slot moves from the end of the second day to the start of the first, a
    // title and a name to the other end of their lists.
    c.slot(c.schedule->length() - 1)->setTime(u"08:00 AM"_qs);
    // With the time changed first, the slot's key is 1440 + 480 = 1920, still the largest, so the
    // last index names the same slot in both lines. The day then takes it down to 480, ahead of
    // the two at 570.
    c.slot(c.schedule->length() - 1)->setDay(u"Thurs"_qs);
    // F9 is the first title and Ana the first name, so Zz and Zed send each record from the front
    // of its list to the back.
    c.session(0)->setTitle(u"Zz"_qs);
    c.speaker(0)->setName(u"Zed"_qs);
    // Each collection is refreshed by itself, since each keeps an order of its own.
    c.schedule->refresh();
    c.sessions->refresh();
    c.speakers->refresh();
    orders();
    QCOMPARE(c.slot(0)->time(), u"08:00 AM"_qs);
}

// One slot with every field filled, one break without children and one talk without children, so
// that both present and absent values are pinned.
void TestModel::slotFields()
{
    const Converted c(uR"(<p version="3">
        <scheduled date="01/11/2012" time="09:30 AM" room="Room 1" sessionType="session">
          <speaker name="Ana Ruiz" twitter="ana_r" email="ana@ruiz.example" photoURL="https://ruiz.example/ana.jpg"><![CDATA[<p>Builds &amp; tests.</p>]]></speaker>
          <session title="Flex at scale" stream="Flex"><![CDATA[<p>One</p>Two&nbsp;three]]></session>
        </scheduled>
        <scheduled date="2012-11-02" time="10:00 AM" sessionType="break"/>
        <scheduled time="10:30 AM" sessionType="session"/>
        </p>)"_qs);

    Scheduled *talk = c.feedSlot(0);
    QCOMPARE(talk->day(), u"Thurs"_qs);
    QCOMPARE(talk->time(), u"09:30 AM"_qs);
    QCOMPARE(talk->room(), u"Room 1"_qs);
    // The slot is linked because its sessionType is "session"; the break below is not, and the
    // bare talk is, though it has no session element.
    QVERIFY(talk->linked());
    QCOMPARE(talk->session()->title(), u"Flex at scale"_qs);
    QCOMPARE(talk->session()->stream(), u"Flex"_qs);
    // The end of a paragraph becomes a line break and &nbsp; a blank, while the tags themselves
    // go.
    QCOMPARE(talk->session()->description(), u"One\nTwo three"_qs);

    Speaker *ana = c.speaker(0);
    QCOMPARE(ana->name(), u"Ana Ruiz"_qs);
    QCOMPARE(ana->twitter(), u"ana_r"_qs);
    QCOMPARE(ana->email(), u"ana@ruiz.example"_qs);
    QCOMPARE(ana->photo(), u"https://ruiz.example/ana.jpg"_qs);
    // In a CDATA section &amp; reaches the program as five characters, so it is the clean-up of
    // the markup, not the XML reader, that turns it into &. The line break from the closing tag
    // stays even at the end of the text.
    QCOMPARE(ana->bio(), u"Builds & tests.\n"_qs);

    Scheduled *coffee = c.feedSlot(1);
    QVERIFY(coffee->day().isNull()); // a date in another form is no conference day
    QVERIFY(!coffee->linked());
    // A slot without a session element still has a Session, so code may follow session() on a
    // break as well.
    QVERIFY(coffee->session());
    QCOMPARE(coffee->room(), QString());

    Scheduled *bare = c.feedSlot(2);
    QVERIFY(bare->day().isNull());
    QVERIFY(bare->linked());
    // The missing element gives a session with an empty title, and because the slot is a talk,
    // that session is collected too: two in all, while the break's is left out.
    QCOMPARE(bare->session()->title(), QString());
    QCOMPARE(c.sessions->length(), 2);
    // Looks for the very object that the slot points to, so the collection and the slot must share
    // one record.
    QVERIFY(c.sessions->indexOf(QVariant::fromValue<QObject *>(bare->session())) >= 0);
}

// Repeating a name within a talk makes no second record, but the links are kept once per mention:
// two speakers on the session and two entries in the speaker's schedule, both for the same slot.
void TestModel::sameSpeakerTwiceInOneTalk()
{
    const Converted c(uR"(<p><scheduled sessionType="session">
        <speaker name="Kai"/><speaker name="Kai"/><session title="Pairing"/>
        </scheduled></p>)"_qs);

    QCOMPARE(c.speakers->length(), 1);
    Speaker *kai = c.speaker(0);
    Session *talk = c.session(0);
    QCOMPARE(talk->speakers()->length(), 2);
    QCOMPARE(talk->speakers()->objectAt<Speaker>(1), kai);
    QCOMPARE(kai->schedule()->length(), 2);
    QCOMPARE(kai->schedule()->objectAt<Scheduled>(0), c.slot(0));
    QCOMPARE(kai->schedule()->objectAt<Scheduled>(1), c.slot(0));
    // The details are the title followed by one line for each speaker link, so the repeated name
    // appears twice.
    QCOMPARE(c.slot(0)->details(), u"Pairing\nKai\nKai"_qs);
}

// Once a talk has introduced a name, a later slot of another type uses that record and adds itself
// to its schedule. The next test has the two the other way round, with another outcome.
void TestModel::talkSpeakerLaterInOtherSlotIsOneRecord()
{
    const Converted c(uR"(<p>
        <scheduled time="09:00 AM" sessionType="session"><speaker name="Mo"/><session title="Talk"/></scheduled>
        <scheduled time="10:00 AM" sessionType="panel"><speaker name="Mo"/><session title="Panel"/></scheduled>
        </p>)"_qs);

    QCOMPARE(c.speakers->length(), 1);
    Speaker *mo = c.speaker(0);
    QCOMPARE(mo->schedule()->length(), 2);
    // The second entry is the panel, so the schedule grows in the order the feed gives the slots.
    QCOMPARE(mo->schedule()->objectAt<Scheduled>(1), c.feedSlot(1));
    QCOMPARE(c.feedSlot(1)->session()->speakers()->objectAt<Speaker>(0), mo);
    QCOMPARE(c.feedSlot(1)->details(), u"Panel\nMo"_qs);
}

// A speaker first met outside a talk is not remembered by name, so the talk that follows makes a
// new record. The result thus depends on the order of the slots in the feed, and a change to the
// lookup must keep that.
void TestModel::otherSlotSpeakerLaterInTalkIsTwoRecords()
{
    const Converted c(uR"(<p>
        <scheduled time="09:00 AM" sessionType="keynote"><speaker name="Mo"/><session title="Keynote"/></scheduled>
        <scheduled time="10:00 AM" sessionType="session"><speaker name="Mo"/><session title="Talk"/></scheduled>
        </p>)"_qs);

    auto *early = c.feedSlot(0)->session()->speakers()->objectAt<Speaker>(0);
    auto *late = c.feedSlot(1)->session()->speakers()->objectAt<Speaker>(0);
    QVERIFY(early != late);
    QCOMPARE(early->name(), late->name());
    QCOMPARE(c.speakers->length(), 1);
    // Of the two records with the same name, only the talk's is collected, and each one's schedule
    // lists just its own slot.
    QCOMPARE(c.speaker(0), late);
    QCOMPARE(late->schedule()->length(), 1);
    QCOMPARE(late->schedule()->objectAt<Scheduled>(0), c.feedSlot(1));
    QCOMPARE(early->schedule()->objectAt<Scheduled>(0), c.feedSlot(0));
}

// Two keynotes with the same name give two records, reached only through their sessions. Neither
// these speakers nor the keynote sessions enter the collections.
void TestModel::speakersOnlyInOtherSlotsAreNotCollected()
{
    const Converted c(uR"(<p>
        <scheduled sessionType="keynote"><speaker name="Mo"/><session title="Day one"/></scheduled>
        <scheduled sessionType="keynote"><speaker name="Mo"/><session title="Day two"/></scheduled>
        </p>)"_qs);

    QCOMPARE(c.speakers->length(), 0);
    QCOMPARE(c.sessions->length(), 0);
    auto *first = c.feedSlot(0)->session()->speakers()->objectAt<Speaker>(0);
    auto *second = c.feedSlot(1)->session()->speakers()->objectAt<Speaker>(0);
    QVERIFY(first != second);
}

// Names match only when they are equal to the letter: case and a blank at the end both count. The
// "Lee " of the second slot finds the record of the first, so that one has two slots and the
// others have one.
void TestModel::nameTwinsAreDistinctSpeakers()
{
    const Converted c(uR"(<p>
        <scheduled sessionType="session"><speaker name="lee"/><speaker name="Lee"/><speaker name="Lee "/><session/></scheduled>
        <scheduled sessionType="session"><speaker name="Lee "/><session/></scheduled>
        </p>)"_qs);

    QCOMPARE(c.speakers->length(), 3);
    // Compared as a set, because the order of names this close together is not what is being
    // tested.
    QCOMPARE(QSet<QString>({c.speaker(0)->name(), c.speaker(1)->name(), c.speaker(2)->name()}),
             QSet<QString>({"lee", "Lee", "Lee "}));
    for (Speaker *speaker : {c.speaker(0), c.speaker(1), c.speaker(2)})
        QCOMPARE(speaker->schedule()->length(), speaker->name() == u"Lee " ? 2 : 1);
}

// An absent name is no key to look up. If it were, the second speaker would be merged into the
// first and the b account lost.
void TestModel::speakersWithoutNameMatchNobody()
{
    const Converted c(uR"(<p>
        <scheduled sessionType="session"><speaker twitter="a"/><speaker twitter="b"/><session/></scheduled>
        </p>)"_qs);

    QCOMPARE(c.speakers->length(), 2);
    QVERIFY(c.speaker(0) != c.speaker(1));
    QCOMPARE(c.speaker(0)->name(), QString());
}

// Sessions are made per slot and not matched by title. Merging them would leave one session with
// both speakers in place of two with one each.
void TestModel::sameTitleGivesTwoSessions()
{
    const Converted c(uR"(<p>
        <scheduled sessionType="session"><speaker name="A"/><session title="Repeat"/></scheduled>
        <scheduled sessionType="session"><speaker name="B"/><session title="Repeat"/></scheduled>
        </p>)"_qs);

    QCOMPARE(c.sessions->length(), 2);
    // Either order of the two equal titles passes, since the names are gathered in a set.
    QSet<QString> speakerNames;
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(c.session(i)->speakers()->length(), 1);
        speakerNames.insert(c.session(i)->speakers()->objectAt<Speaker>(0)->name());
    }
    QCOMPARE(speakerNames, QSet<QString>({"A", "B"}));
}

// The name of the root does not matter, but a slot must be its direct child and spelt in lower
// case. Within a slot the first session counts, so of the four titles only Direct is left.
void TestModel::onlyDirectChildrenOfAnyRootAreRead()
{
    const Converted c(uR"(<anything version="2">
        <day><scheduled sessionType="session"><session title="Nested"/></scheduled></day>
        <scheduled sessionType="session"><session title="Direct"/><session title="Second"/></scheduled>
        <Scheduled sessionType="session"><session title="Wrong case"/></Scheduled>
        </anything>)"_qs);

    QCOMPARE(c.schedule->length(), 1);
    QCOMPARE(names(*c.sessions, "title"), QStringList({"Direct"}));
}

void TestModel::emptyFeedGivesEmptyCollections()
{
    const Converted c(u"<programme version=\"1\"/>"_qs);
    QCOMPARE(c.sessions->length(), 0);
    QCOMPARE(c.schedule->length(), 0);
    QCOMPARE(c.speakers->length(), 0);

    // The braces matter: with round brackets this line would declare a function. No bytes at all
    // is no document, so it is refused, unlike the empty root element above.
    const Converted none{QByteArray()};
    QVERIFY(!none.converted);
    QCOMPARE(none.schedule->length(), 0);
}

void TestModel::conversionReplacesItemsAndKeepsFilter()
{
    auto schedule = ListCollection::create({QStringLiteral("stale")});
    // The filter follows every item as a Scheduled without a test for null. It must therefore meet
    // only the slots that the conversion installs, so nothing may refresh the collection while the
    // string is still in it.
    schedule->setFilter([](const QVariant &item) {
        return qobject_cast<Scheduled *>(item.value<QObject *>())->day() == u"Fri";
    });
    auto sessions = ListCollection::create(), speakers = ListCollection::create();
    ProgrammeFeed::convertData(*quorvexConference(), uR"(<p>
        <scheduled date="01/11/2012" sessionType="session"><session title="Thu"/></scheduled>
        <scheduled date="02/11/2012" sessionType="session"><session title="Fri"/></scheduled>
        </p>)"_qs.toUtf8(),
                       *sessions, *schedule, *speakers);

    // source() holds both slots and length() counts what passes the filter, which shows that the
    // filter outlived the replacement and was applied to the new items.
    QCOMPARE(schedule->source().size(), 2);
    QCOMPARE(schedule->length(), 1);
    QCOMPARE(schedule->objectAt<Scheduled>(0)->session()->title(), u"Fri"_qs);
}

void TestModel::recordsOutliveReplacedCollections()
{
    // Owns the records without naming their type. It stands outside the block so that it is still
    // there after the collections have been destroyed.
    std::shared_ptr<const void> holder;
    Speaker *kept = nullptr;
    {
        const Converted c(uR"(<p><scheduled date="01/11/2012" sessionType="session">
            <speaker name="Ines"/><session title="Kept"/></scheduled></p>)"_qs);
        kept = c.speaker(0);
        // Fetched while the collections are alive. From the end of the block on, this holder is
        // what keeps the record, so the plain pointer is good only as long as it is.
        holder = SharedStore::holderOf(QVariant::fromValue<QObject *>(kept));
        QVERIFY(holder);
    }
    // The collections are gone; the graph the record belongs to is not.
    QCOMPARE(kept->name(), u"Ines"_qs);
    // Walks from the speaker to the slot, to the session and back to the same speaker, so one
    // holder must keep all of them and their links.
    auto *slot = kept->schedule()->objectAt<Scheduled>(0);
    QCOMPARE(slot->session()->title(), u"Kept"_qs);
    QCOMPARE(slot->session()->speakers()->objectAt<Speaker>(0), kept);

    // QPointer turns null when its object is destroyed. That it does so at the reset shows that
    // the holder was the last owner and that the links between the records do not keep each other
    // alive.
    QPointer<Speaker> watch(kept);
    holder.reset();
    QVERIFY(watch.isNull());
}

void TestModel::embeddedFeedIsAProgramme()
{
    // The directory is a macro set by the build and joined to the path as string literals, so the
    // test does not depend on the working directory.
    QFile file(QStringLiteral(QUORVEX_SOURCE_DIR "/data/quorvex.xml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const Converted c(file.readAll());
    QVERIFY(c.converted);

    // Lower bounds rather than exact numbers, so that slots and speakers can be added to the data
    // without touching the test.
    QVERIFY(c.schedule->length() >= 40);
    QVERIFY(c.speakers->length() >= 30);
    QSet<QString> days, groups;
    for (const QVariant &item : *c.schedule) {
        auto *slot = qobject_cast<Scheduled *>(item.value<QObject *>());
        // A date that matches no conference day gives a null day; the message then shows which
        // slot it was.
        QVERIFY2(!slot->day().isNull(), qPrintable(slot->details()));
        days.insert(slot->day());
        if (slot->linked())
            groups.insert(StreamImages::of(slot->session()->stream()).large.fileName());
    }
    QCOMPARE(days, QSet<QString>({"Thurs", "Fri"}));
    // Counts the different large images that the streams of the linked slots lead to, so a stream
    // that led to a new image or stopped leading to its own would change the number.
    QCOMPARE(groups.size(), 6);
}

// The same records as a reading over a document tree, for what a tree makes of blanks,
// sections, nested markup, entities, prefixes and encodings; and the same whichever reader
// reads the bytes.
void TestModel::sameAsTreeReading_data()
{
    // Each row must be well-formed, as sameAsTreeReading requires; feeds that may be refused
    // belong in the tables further down.
    QTest::addColumn<QByteArray>("feed");
    const QString slot = uR"(<scheduled date="01/11/2012" time="09:00 AM" sessionType="session">%1</scheduled>)"_qs;
    // Stays a QString so that the rows on encodings can turn the same text into other bytes; the
    // feed lambda below is the UTF-8 form.
    auto text = [&](const QString &inside) { return u"<p version=\"2\">"_qs + slot.arg(inside) + u"</p>"_qs; };
    auto feed = [&](const QString &inside) { return text(inside).toUtf8(); };
    // Mixes letters within Latin-1, signs outside it and an emoji, which takes two units in
    // UTF-16, so each width of character passes through the decoders.
    const QString people = u"<speaker name=\"Zoë\" twitter=\"@zoë\">Zoë <b>writes</b> €, 😀</speaker>"
                           "<session title=\"Ünïcode\">naïve &amp; “quoted”</session>"_qs;

    QTest::newRow("blank text between elements") << feed(u"  <speaker name=\"A\">  </speaker>\n <session title=\"T\">\n </session> "_qs);
    // The blanks around the x and in the first section touch filled text, so a reader that drops
    // blank pieces one by one may differ from the tree here.
    QTest::newRow("blank and filled sections") << feed(u"<session><![CDATA[ ]]> x <![CDATA[<p>a&amp;b</p>]]></session>"_qs);
    QTest::newRow("markup written as elements") << feed(u"<session>a<b> bold </b><i><u>deep</u></i> <br/>z</session>"_qs);
    QTest::newRow("comments and instructions") << feed(u"<speaker name=\"A\">x<!-- not text -->y<?pi z?></speaker><session/>"_qs);
    // After the XML reader, the title is <T> and the text is A&amp;B: &amp;amp; gives up one level
    // only, and the clean-up of the markup sees the rest.
    QTest::newRow("references") << feed(u"<session title=\"&lt;T&gt;\">&#65;&amp;amp;&#x42;</session>"_qs);
    QTest::newRow("session before speakers, second session ignored")
        << feed(u"<session title=\"First\">1</session><speaker name=\"A\"/><session title=\"Second\">2</session>"_qs);
    QTest::newRow("prefixed names are other names")
        << (u"<p xmlns:x=\"urn:x\"><x:scheduled sessionType=\"session\"/>"_qs + slot.arg(u"<x:session title=\"No\"/><session x:title=\"No\" title=\"Yes\"/>"_qs) + u"</p>"_qs).toUtf8();
    // The prefix y is declared nowhere. The feed must still be taken, with y:speaker and y:name
    // not mistaken for speaker and name.
    QTest::newRow("undeclared prefixes are plain names")
        << feed(u"<y:speaker name=\"No\"/><speaker name=\"Yes\" y:name=\"No\"/><session/>"_qs);
    // The text of bio contains tags, so using it between elements creates a b element and not only
    // characters.
    QTest::newRow("declared entities") << (uR"(<!DOCTYPE p [<!ENTITY who "Ada"><!ENTITY bio "<b>Builds</b> things">]>)"_qs
                                              + text(u"<speaker name=\"&who;\">&bio;</speaker><session>&bio;</session>"_qs)).toUtf8();
    // Entity text runs on into the text around it; entities may name entities declared
    // after them, and a second declaration of a name changes nothing.
    QTest::newRow("entities within text and within entities")
        << (uR"(<!DOCTYPE p [<!ELEMENT p ANY><!-- the subset --><?pi x?>
              <!ENTITY all "&who; &amp; &lt;i&gt;co&lt;/i&gt;&#38;amp;"><!ENTITY who "Ada">
              <!ENTITY who "Not Ada"><!ENTITY blank " "><!ENTITY x "x">
              <!ENTITY section "<![CDATA[ ]]>">]>)"_qs
            + text(u"<speaker name=\"&who;&blank;\">&blank;&x;</speaker><speaker name=\"B\">&blank;</speaker>"
                   "<speaker name=\"C\">&section;</speaker><session title=\"&all;\"> &all; </session>"_qs)).toUtf8();
    // Declared attributes take their defaults, and values of a type other than text have
    // their blanks folded.
    QTest::newRow("declared attributes")
        << (u"<!DOCTYPE p [<!ATTLIST session title CDATA \"Given\" stream NMTOKEN #IMPLIED>"
            "<!ATTLIST speaker name NMTOKENS #IMPLIED twitter CDATA #FIXED \"@q\">]>"_qs
            + text(u"<speaker name=\"  A   B \"/><session stream=\"  Flex  \"/>"_qs)).toUtf8();
    QTest::newRow("a standalone declaration and a document type")
        << (u"<?xml version=\"1.0\" standalone=\"yes\"?><!DOCTYPE p [<!ENTITY e \"E\">]>"_qs + text(u"<session>&e;</session>"_qs)).toUtf8();
    // Blank in Unicode's sense, or written as a reference, is still only blanks to a tree;
    // the same with a document type.
    const QString blanks
        = u"<speaker name=\"A\">\u00A0\u3000</speaker><speaker name=\"B\"> &#32;&#13;&#9; </speaker>"
          "<session>&#x2028;</session>"_qs;
    QTest::newRow("blanks beyond ASCII and by reference") << feed(blanks);
    QTest::newRow("the same, with a document type") << (u"<!DOCTYPE p>"_qs + text(blanks)).toUtf8();
    QTest::newRow("a leading U+FEFF is text")
        << feed(u"<speaker name=\"&#xFEFF;A\">&#xFEFF;</speaker><session title=\"&#xFEFF;\"/>"_qs);
    // XML turns the tab and the line break inside a value into blanks, giving "A B C", while the
    // blanks at the ends of " spaced " belong to the value.
    QTest::newRow("attribute blanks normalised") << feed(u"<speaker name=\"A\tB\nC\"/><session title=\" spaced \"/>"_qs);
    // The second A has a different text, so the readings must agree on which one the shared record
    // keeps.
    QTest::newRow("speaker reused across slots") << (u"<p>"_qs + slot.arg(u"<speaker name=\"A\">first</speaker>"_qs)
                                                        + slot.arg(u"<speaker name=\"A\">second</speaker><speaker>nameless</speaker>"_qs) + u"</p>"_qs).toUtf8();
    // Encodings: the declaration and the byte order mark as feeds write them.
    const auto utf16 = [&](const QString &declaration, bool bigEndian, bool mark) {
        const QString xml = declaration + text(people);
        // The length is given explicitly, as it is for the single bytes below: a high byte of
        // zero, as every ASCII character has, would otherwise count as the end of a string.
        QByteArray bytes = mark ? QByteArray(bigEndian ? "\xFE\xFF" : "\xFF\xFE", 2) : QByteArray();
        for (const QChar c : xml) {
            // Splits each UTF-16 unit into two bytes. The character < is 3C 00 with the low byte
            // first and 00 3C with the high byte first.
            const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
            bytes += bigEndian ? QByteArray{&high, 1} + low : QByteArray{&low, 1} + high;
        }
        return bytes;
    };
    const QString declared16 = u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>"_qs;
    QTest::newRow("UTF-16, little-endian") << utf16(declared16, false, true);
    QTest::newRow("UTF-16, big-endian") << utf16(declared16, true, true);
    QTest::newRow("UTF-16 without a declaration") << utf16({}, false, true);
    QTest::newRow("UTF-16 without a byte order mark") << utf16(declared16, false, false);
    // With neither mark nor declaration, the zero bytes around the first characters are the only
    // sign of the encoding.
    QTest::newRow("UTF-16, big-endian, without a byte order mark") << utf16({}, true, false);
    QTest::newRow("UTF-8 with a byte order mark")
        << "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\"?>" + feed(people);
    // The euro sign is written as a reference because Latin-1 has no place for it and toLatin1()
    // could not carry it over.
    QTest::newRow("ISO-8859-1")
        << (u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"_qs
            + text(u"<speaker name=\"Zoë\">Ça va, \u00A0ÿ\u0085 &#8364;</speaker><session title=\"Ï\"/>"_qs)).toLatin1();
    // All characters beyond ASCII are references, so the UTF-8 bytes that feed() makes are also
    // valid US-ASCII.
    QTest::newRow("US-ASCII")
        << "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>" + feed(u"<speaker name=\"Zo&#235;\">&#x1F600;</speaker><session/>"_qs);
}

void TestModel::sameAsTreeReading()
{
    QFETCH(QByteArray, feed);
    const Converted c(feed);
    const Reference::Converted tree = Reference::convert(*quorvexConference(), feed);
    // Both verdicts come first: two refused readings would give equal, empty results and pass
    // without comparing anything.
    QVERIFY(tree.wellFormed);
    QVERIFY(c.converted);
    // The conversion is held to the tree reading and then to Qt's reader over the same bytes, so a
    // difference shows which of the two it parts from.
    const QString records = Reference::describe(*c.sessions, *c.schedule, *c.speakers);
    QCOMPARE(records, Reference::describe(*tree.sessions, *tree.schedule, *tree.speakers));
    QCOMPARE(readByQt(feed), records);
}

// What the fast reader leaves to Qt's, because the two would read it otherwise: taken or
// refused, and read, as Qt's reader reads it.
void TestModel::decidedAsQtsReaderDecides_data()
{
    // Unlike the table above, this one does not say whether a feed is taken; the test asks only
    // that both readings come to the same decision.
    QTest::addColumn<QByteArray>("feed");
    const auto slot = [](const QByteArray &session) {
        return "<p><scheduled sessionType=\"session\">" + session + "</scheduled></p>";
    };
    const QByteArray talk = slot("<session title=\"T\">x</session>");
    const QByteArray latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
    // The two bytes of the title are é in UTF-8 and two separate letters in ISO-8859-1, so the
    // title shows whether the mark or the declaration was followed.
    QTest::newRow("a byte order mark of UTF-8 declared ISO-8859-1")
        << "\xEF\xBB\xBF" + latin1 + slot("<session title=\"\xC3\xA9\"/>");
    // Puts a zero byte before each character, which is right only for ASCII input.
    const auto bigEndian = [](const QByteArray &ascii) {
        QByteArray bytes;
        for (const char c : ascii)
            bytes += QByteArray(1, '\0') + c;
        return bytes;
    };
    QTest::newRow("UTF-16 with its high bytes first, unmarked, declared UTF-16")
        << bigEndian("<?xml version=\"1.0\" encoding=\"UTF-16\"?>" + talk);
    QTest::newRow("an undeclared parameter entity") << "<!DOCTYPE p [ %pe; ]>" + talk;
    // The entity e exists only for a reader that expands %pe; and reads the result as a
    // declaration.
    QTest::newRow("a parameter entity declaring another")
        << "<!DOCTYPE p [<!ENTITY % pe '<!ENTITY e \"E\">'> %pe;]>" + slot("<session>&e;</session>");
    QTest::newRow("an external subset, and an unknown entity in a value")
        << "<!DOCTYPE p SYSTEM \"none.dtd\">" + slot("<session title=\"a&y;b\">c&y;d</session>");
    // Exactly 4,096 characters, the most that one entity may stand for.
    QTest::newRow("an entity within the expansion limit")
        << "<!DOCTYPE p [<!ENTITY e \"" + QByteArray(4096, 'e') + "\">]>" + slot("<session>&e;</session>");
    // Each entity is short as written, but f stands for 2 * 2100 = 4200 characters, which is over
    // the limit of 4,096.
    QTest::newRow("an entity past the expansion limit through another")
        << "<!DOCTYPE p [<!ENTITY e \"" + QByteArray(2100, 'e') + "\"><!ENTITY f \"&e;&e;\">]>"
            + slot("<session>&f;</session>");
    // The reference &#38; is resolved when the entity is declared, so the value of e is the text
    // &#65;, which is again a reference at the point of use.
    QTest::newRow("a character reference made by an entity")
        << "<!DOCTYPE p [<!ENTITY e \"&#38;#65;\">]>" + slot("<session title=\"&e;\">&e;</session>");
    // The entity is declared but not used in the talk, so the question is whether the declaration
    // alone decides anything.
    QTest::newRow("an entity that names itself") << "<!DOCTYPE p [<!ENTITY e \"&e;\">]>" + talk;
    QTest::newRow("an unparsed entity") << "<!DOCTYPE p [<!NOTATION n SYSTEM \"n\">"
                                           "<!ENTITY u SYSTEM \"u\" NDATA n>]>" + talk;
    QTest::newRow("a prefixed entity name") << "<!DOCTYPE p [<!ENTITY a:b \"x\">]>" + talk;
    QTest::newRow("a prefixed document type") << "<!DOCTYPE a:b:c>" + talk;
    QTest::newRow("a prefixed element declaration") << "<!DOCTYPE p [<!ELEMENT a:b:c ANY>]>" + talk;
    QTest::newRow("a local name opening with a digit") << slot("<speaker name=\"A\"><a:1/></speaker>");
    QTest::newRow("an attribute's local name opening with a digit")
        << slot("<speaker name=\"A\" a:1=\"x\"/>");
    QTest::newRow("two colons in a name") << slot("<a:b:c/>");
    QTest::newRow("a prefixed instruction target") << slot("<session><?a:b c?></session>");
}

void TestModel::decidedAsQtsReaderDecides()
{
    QFETCH(QByteArray, feed);
    const Converted c(feed);
    // A refusal is written as an empty string on both sides, so one comparison covers the verdict
    // and the records.
    QCOMPARE(c.converted ? Reference::describe(*c.sessions, *c.schedule, *c.speakers) : QString(),
             readByQt(feed));
}

void TestModel::refusedDocumentsLeaveCollections_data()
{
    QTest::addColumn<QByteArray>("feed");
    // Each entity names the one before it ten times, so l10 would stand for 4 * 10^10 characters,
    // made from about a kilobyte of feed. A reader must stop while expanding, not measure the
    // result afterwards.
    QByteArray laughs = "<!DOCTYPE p [<!ENTITY l0 \"haha\">";
    for (int i = 1; i <= 10; ++i) {
        laughs += "<!ENTITY l" + QByteArray::number(i) + " \""
            + ("&l" + QByteArray::number(i - 1) + ";").repeated(10) + "\">";
    }
    laughs += "]><p><scheduled sessionType=\"session\"><session>&l10;</session></scheduled></p>";

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("mismatched tag") << QByteArray("<p><scheduled></p>");
    QTest::newRow("cut off") << QByteArray("<p><scheduled sessionType=\"session\"><session>");
    QTest::newRow("two roots") << QByteArray("<p/><p/>");
    QTest::newRow("undeclared entity") << QByteArray("<p><scheduled><session>&nope;</session></scheduled></p>");
    QTest::newRow("entities past the expansion limit") << laughs;
    // Qt's reader lets no one entity stand for more than 4,096 characters, however few
    // times it is used.
    QTest::newRow("one entity past the expansion limit") << "<!DOCTYPE p [<!ENTITY big \""
            + QByteArray(5000, 'x')
            + "\">]><p><scheduled sessionType=\"session\"><session>&big;</session></scheduled></p>";
    // The byte C3 opens a sequence of two bytes, and 28 cannot be the second.
    QTest::newRow("bad UTF-8") << QByteArray("<p><scheduled><session>\xC3\x28</session></scheduled></p>");
    // Names that only a reader without namespace rules would take.
    QTest::newRow("an attribute name starting with a colon")
        << QByteArray("<p><scheduled><speaker :name=\"A\"/></scheduled></p>");
    QTest::newRow("an element name ending with a colon")
        << QByteArray("<p><scheduled><session:/></scheduled></p>");
}

void TestModel::refusedDocumentsLeaveCollections()
{
    QFETCH(QByteArray, feed);
    // Starts with a record in place. The feed has to be read to its end before anything is
    // installed, or a fault late in the document would leave the collections half replaced.
    Converted c(u"<p><scheduled sessionType=\"session\"><session title=\"Kept\"/></scheduled></p>"_qs);
    QString error;
    QVERIFY(!ProgrammeFeed::convertData(*quorvexConference(), feed, *c.sessions, *c.schedule, *c.speakers, &error));
    // Checks only that the message gives a line, so the wording can change; the empty feed must
    // give one as well.
    QVERIFY(error.contains(u"line"));
    QCOMPARE(names(*c.sessions, "title"), QStringList({"Kept"}));
    QCOMPARE(c.schedule->length(), 1);
}

void TestModel::outsideEntitiesAreNeverRead()
{
    // The directory and the file in it are removed when this object goes out of scope.
    QTemporaryDir dir;
    QFile secret(dir.filePath(u"secret.txt"_qs));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write("SECRET");
    // Closing writes the text out. If it stayed in the buffer, a reader that did open the file
    // might find it empty, and the test would prove nothing.
    secret.close();
    const QByteArray url = QUrl::fromLocalFile(secret.fileName()).toEncoded();

    // Points at the file once as a general entity used in the text and once as a parameter entity
    // used in the document type, since a reader may treat the two differently.
    const Converted c("<!DOCTYPE p [<!ENTITY x SYSTEM \"" + url + "\"><!ENTITY % pe SYSTEM \"" + url
                      + "\"> %pe;]><p><scheduled sessionType=\"session\"><session title=\"T\">a&x;b</session>"
                        "</scheduled></p>");
    QVERIFY(c.converted);
    // The reference stands for nothing, and the text on either side of it closes up.
    QCOMPARE(c.session(0)->description(), u"ab"_qs);

    // Here the file is named as the external subset, which could have declared y. The unknown
    // entity is therefore passed over as empty, whereas without a document type it would be an
    // error.
    const Converted external("<!DOCTYPE p SYSTEM \"" + url + "\"><p><scheduled sessionType=\"session\">"
                             "<session title=\"T\">a&y;b</session></scheduled></p>");
    QVERIFY(external.converted);
    QCOMPARE(external.session(0)->description(), u"ab"_qs);
}

void TestModel::deepNestingIsRead()
{
    // Below the bound of 250,000, so the feed must be read, and its innermost text must arrive.
    // Taking one function call per level could exhaust the call stack at this depth.
    const Converted c(HostileFeeds::deep("2", 200000));
    QVERIFY(c.converted);
    QCOMPARE(c.session(0)->title(), u"Deep"_qs);
    QCOMPARE(c.session(0)->description(), u"bottom"_qs);
}

void TestModel::attributesPerStartTag_data()
{
    QTest::addColumn<QByteArray>("feed");
    QTest::addColumn<bool>("read");
    // Numbers the names a0, a1 and so on, because a tag that repeats an attribute is not
    // well-formed and would be refused for that reason instead.
    const auto attributes = [](int count) {
        QByteArray a;
        for (int i = 0; i < count; ++i)
            a += " a" + QByteArray::number(i) + "='x'";
        return a;
    };
    const auto slot = [](const QByteArray &speaker) {
        return "<scheduled sessionType=\"session\"><speaker name=\"Ada\"" + speaker
            + "/><session title=\"T\">&amp;</session></scheduled>";
    };
    QTest::newRow("1,000 on the root") << HostileFeeds::manyAttributes("2", 1000) << true;
    QTest::newRow("1,001 on the root") << HostileFeeds::manyAttributes("2", 1001) << false;
    // The speaker already has a name, so 999 more make 1,000, and 1,000 more in the next row make
    // 1,001.
    QTest::newRow("1,000 on a speaker") << "<p>" + slot(attributes(999)) + "</p>" << true;
    QTest::newRow("1,001 on a speaker") << "<p>" + slot(attributes(1000)) + "</p>" << false;
    QTest::newRow("1,001 on an empty root") << "<p" + attributes(1001) + "/>" << false;
    // What only looks like markup is none, and the markup after it counts again.
    const QByteArray many = "> <a" + attributes(2000) + ">";
    const QList<std::pair<const char *, QByteArray>> lookalikes = {
        {"a value", "<x title=\"" + attributes(2000) + " >\"/>"},
        {"text", QByteArray(many).replace('\'', ' ').replace('<', ' ')},
        {"a comment", "<!--" + many + " ' - -->"},
        {"character data", "<![CDATA[" + many + " ' ]]]>"},
        {"a processing instruction",
         "<?pi " + many
             + " ' ?"
               "?>"},
    };
    // Two rows for each place: the look-alike alone must be read, and the same followed by a real
    // tag of 1,001 attributes must be refused, which a scan that lost its way would miss.
    for (const auto &[where, lookalike] : lookalikes) {
        QTest::addRow("in %s", where) << "<p>" + lookalike + slot({}) + "</p>" << true;
        QTest::addRow("after %s", where)
            << "<p>" + lookalike + "<y" + attributes(1001) + "/>" + slot({}) + "</p>" << false;
    }
    // The same run in a comment, an entity value and an instruction within the document type, then
    // an entity whose value is >, which must not be taken for the end of its declaration.
    const QByteArray doctype = "<!DOCTYPE p [<!--" + many + " ' --><!ENTITY e \""
        + QByteArray(many).replace('\'', ' ') + "\"><?pi " + many + " ' ?><!ENTITY f '>'>]>";
    QTest::newRow("in the document type") << doctype + "<p>" + slot({}) + "</p>" << true;
    QTest::newRow("after the document type")
        << doctype + "<p" + attributes(1001) + ">" + slot({}) + "</p>" << false;
    // The bound is for one tag: 50 tags of 1,000 give 50,000 attributes in all, and the feed is
    // still read.
    QTest::newRow("many tags of 1,000")
        << "<p>" + ("<x" + attributes(1000) + "/>").repeated(50) + slot({}) + "</p>" << true;
}

// Qt's reader takes time by the square of a start tag's attributes: a feed may give a tag
// up to 1,000 of them, and one with more is refused as not well-formed.
void TestModel::attributesPerStartTag()
{
    QFETCH(QByteArray, feed);
    QFETCH(bool, read);
    Converted c(
        u"<p><scheduled sessionType=\"session\"><session title=\"Kept\"/></scheduled></p>"_qs);
    QString error;
    QCOMPARE(ProgrammeFeed::convertData(*quorvexConference(), feed, *c.sessions, *c.schedule, *c.speakers,
                                &error),
             read);
    // The reading over a document tree, which the fuzzing holds the conversion to, agrees.
    QCOMPARE(Reference::convert(*quorvexConference(), feed).wellFormed, read);
    // A feed that was read has replaced the record put there first; for a refused one the message
    // must name the bound, so a refusal for some other fault does not pass.
    if (read)
        QVERIFY(!names(*c.sessions, "title").contains(u"Kept"_qs));
    else
        QVERIFY2(error.contains(u"more than 1000 attributes"_qs), qPrintable(error));
}

void TestModel::slotsSpeakersAndDepthPerFeed_data()
{
    QTest::addColumn<QByteArray>("feed");
    QTest::addColumn<QString>("refusal"); // empty: read
    using namespace HostileFeeds;
    // One slot of the given type with one session around the given content. Rows that need
    // speakers insert them afterwards, in front of the session tag.
    const auto inSlot = [](const QByteArray &type, const QByteArray &inside) {
        return slotFeed("2",
                        "<scheduled sessionType=\"" + type + "\"><session title=\"T\">" + inside
                            + "</session></scheduled>");
    };
    // The figures the README gives.
    QTest::newRow("20,000 slots") << emptySlots("2", 20000) << QString();
    QTest::newRow("20,001 slots") << emptySlots("2", 20001) << "more than 20000 slots";
    QTest::newRow("20,000 speakers") << distinctSpeakers("2", 20000) << QString();
    QTest::newRow("20,001 speakers") << distinctSpeakers("2", 20001) << "more than 20000 speakers";
    // A name met again is the same record; a nameless speaker is a record each time, and so
    // is one in a slot that is no talk.
    QTest::newRow("one name 100,000 times")
        << inSlot("session", {})
               .replace("<session",
                        QByteArray("<speaker name=\"Ada\"/>").repeated(100000) + "<session")
        << QString();
    // The replacement hits only the session tag, since sessionType follows a blank and not <. The
    // slot is a break, so none of these speakers would be collected, yet they count towards the
    // bound.
    QTest::newRow("20,001 nameless speakers in a break")
        << inSlot("break", {})
               .replace("<session", QByteArray("<speaker/>").repeated(20001) + "<session")
        << "more than 20000 speakers";
    // The root, the slot and the session are three levels of the depth.
    QTest::newRow("250,000 deep") << deep("2", 250000 - 3) << QString();
    QTest::newRow("250,001 deep") << deep("2", 250001 - 3) << "nested more than 250000 deep";
    // The elements are not closed, so the depth has to be checked as each one opens, and this
    // refusal must come before the one for a feed that is cut off.
    QTest::newRow("250,001 deep, never closed")
        << unclosed("2", 250001 - 3) << "nested more than 250000 deep";
    // Far more elements than the bound on depth, but each closes at once: what counts is how many
    // are open together.
    QTest::newRow("300,000 empty elements side by side")
        << inSlot("session", QByteArray("<e/>").repeated(300000)) << QString();
    // A document type sends the feed to Qt's reader, which the same bounds hold.
    QTest::newRow("300,000 empty elements side by side, with a document type")
        << "<!DOCTYPE p>" + inSlot("session", QByteArray("<e/>").repeated(300000)) << QString();
    QTest::newRow("250,001 deep, with a document type")
        << "<!DOCTYPE p>" + deep("2", 250001 - 3) << "nested more than 250000 deep";
    // The slash before > belongs to the value. Taken for an empty element, the tag would not be
    // counted as open, and the closing tag would then take off a level too many.
    QTest::newRow("300,000 closed elements side by side")
        << inSlot("session", QByteArray("<e a='/'></e>").repeated(300000)) << QString();
    // Entities: what all their references give together is bounded, not only each one.
    const auto references = [](const QByteArray &entities, const QByteArray &reference, int count) {
        return "<!DOCTYPE p [" + entities + "]>"
            + slotFeed("2", "<scheduled sessionType=\"session\"><session title=\"T\">"
                           + reference.repeated(count) + "</session></scheduled>");
    };
    // 4,000 characters are within the limit for one entity, so the rows below can only meet the
    // limit on the sum.
    const QByteArray large = "<!ENTITY e \"" + QByteArray(4000, 'e') + "\">";
    // 1,000 * 4,000 = 4,000,000 characters, under 8,388,608; the 2,100 references of the next row
    // make 8,400,000, just over it.
    QTest::newRow("references within the budget") << references(large, "&e;", 1000) << QString();
    QTest::newRow("references past the budget")
        << references(large, "&e;", 2100) << "expand into more than 8388608 characters";
    // Again 2,100 * 4,000 characters, but each reference gets there through two uses of e, so
    // nested text must be counted too.
    QTest::newRow("references past it through another entity")
        << references("<!ENTITY e \"" + QByteArray(2000, 'e') + "\"><!ENTITY f \"&e;&e;\">", "&f;", 2100)
        << "expand into more than 8388608 characters";
    // Builds the feed without references in its text and then puts them into the title, so values
    // and text draw on the same budget.
    QTest::newRow("references in values past it")
        << references(large, {}, 0).replace("title=\"T\"", "title=\"" + QByteArray("&e;").repeated(2100) + "\"")
        << "expand into more than 8388608 characters";
    // An outside entity gives no characters, so even 100,000 references to it use up nothing.
    QTest::newRow("references to an entity never read")
        << references("<!ENTITY x SYSTEM \"none\">", "&x;", 100000) << QString();
    QTest::newRow("300,000 open tags in a comment")
        << inSlot("session", "<!--" + QByteArray("<e>").repeated(300000) + "-->") << QString();
}

// Every slot and speaker is records of kilobytes, and every open element a place on the
// reader's stack, whatever few bytes they take: their numbers are bounded.
void TestModel::slotsSpeakersAndDepthPerFeed()
{
    QFETCH(QByteArray, feed);
    QFETCH(QString, refusal);
    Converted c(
        u"<p><scheduled sessionType=\"session\"><session title=\"Kept\"/></scheduled></p>"_qs);
    QString error;
    const bool read = ProgrammeFeed::convertData(*quorvexConference(), feed, *c.sessions, *c.schedule,
                                         *c.speakers, &error);
    // An empty refusal in the table means that the feed must be read, and then the record put
    // there first must be gone.
    if (refusal.isEmpty()) {
        QVERIFY2(read, qPrintable(error));
        QVERIFY(!names(*c.sessions, "title").contains(u"Kept"_qs));
    } else {
        QVERIFY(!read);
        QVERIFY2(error.contains(refusal), qPrintable(error));
        // After a refusal the earlier record must still be the only one, even though up to 20,000
        // slots were read before the bound was met.
        QCOMPARE(names(*c.sessions, "title"), QStringList{u"Kept"_qs});
    }
}

void TestModel::versionReadFromTheRootAlone_data()
{
    QTest::addColumn<QByteArray>("feed");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("readable");
    // The text comes back as the attribute has it, blanks included.
    QTest::newRow("plain") << QByteArray("<p version=\" 2 \"/>") << " 2 " << true;
    // A root without the attribute is still readable: the text is empty but the flag is true,
    // unlike the rows below where no root could be read.
    QTest::newRow("none") << QByteArray("<p/>") << QString() << true;
    // The inner element has the same name and its own version, and must not override the root's.
    QTest::newRow("after a declaration and a comment")
        << QByteArray("<?xml version=\"1.0\"?><!-- x --><p version=\"3\"><p version=\"4\"/></p>") << "3" << true;
    // Whatever follows the root's start tag is not read, broken or not.
    QTest::newRow("broken later") << QByteArray("<p version=\"5\"><scheduled></p>") << "5" << true;
    QTest::newRow("no root") << QByteArray("<!-- nothing -->") << QString() << false;
    QTest::newRow("not XML") << QByteArray("version=9") << QString() << false;
    QTest::newRow("a root of 1,001 attributes")
        << HostileFeeds::manyAttributes("6", 1001) << QString() << false;
}

void TestModel::versionReadFromTheRootAlone()
{
    QFETCH(QByteArray, feed);
    QFETCH(QString, version);
    QFETCH(bool, readable);
    // Starts as the opposite of what is expected, so the test fails if versionText leaves the flag
    // unset in either case.
    bool ok = !readable;
    QCOMPARE(ProgrammeFeed::versionText(feed, &ok), version);
    QCOMPARE(ok, readable);
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc file is included after
// it because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestModel)
#include "tst_model.moc"
