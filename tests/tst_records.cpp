/*
 * Checks the texts, pictures and change signals that the schedule's views take from their records.
 * Texts are checked in tables: a slot with a _data partner runs once per row and reads its columns
 * by name with QFETCH. Pictures are followed from a stream's name to an address, from there to the
 * size that suits the screen's density, and on to the decoded image, which is shared and bounded
 * in number. The default density class and the store of decoded images outlive a single test, so a
 * test sets the density before it relies on it.
 */
#include "DecodedImages.h"
#include "ListCollection.h"
#include "Scheduled.h"
#include "Session.h"
#include "ShownText.h"
#include "Speaker.h"
#include "StreamIcon.h"
#include "StreamImages.h"
#include "TabbedApplication.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <map>
#include <memory>

using namespace Qt::Literals::StringLiterals;

// Qt Test finds the private slots by introspection and runs them in this order. A table belongs to
// its test through the _data suffix alone, so renaming one without the other leaves QFETCH without
// its columns.
class TestRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void timeAndLocation_data();
    void timeAndLocation();
    void place_data();
    void place();
    void screenful_data();
    void screenful();
    void piecesGiveTheWholeText_data();
    void piecesGiveTheWholeText();
    void details_data();
    void details();
    void streamImages_data();
    void streamImages();
    void listIconFollowsDensity();
    void iconNotShownHasNoPicture();
    void derivedValuesFollowTheirFields_data();
    void derivedValuesFollowTheirFields();
    void streamImagesArePackaged();
    void decodedImagesAreShared();
    void decodedImagesAreBounded();
};

// The room alone decides whether " in " is written: an empty and a null room both leave "09:30
// AM", while an empty time keeps the joint and gives " in Foyer" with its leading blank. place()
// differs here and gives "Foyer" for a room alone.
void TestRecords::timeAndLocation_data()
{
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("room");
    QTest::addColumn<QString>("text");
    QTest::newRow("time and room") << "09:30 AM" << "Room 1" << "09:30 AM in Room 1";
    QTest::newRow("empty room") << "09:30 AM" << "" << "09:30 AM";
    QTest::newRow("absent room") << "09:30 AM" << QString() << "09:30 AM";
    QTest::newRow("empty time") << "" << "Foyer" << " in Foyer";
}

void TestRecords::timeAndLocation()
{
    QFETCH(QString, time);
    QFETCH(QString, room);
    QFETCH(QString, text);
    // The constructor takes day, room, time, so the room stands before the time although the text
    // shows them the other way round.
    QCOMPARE(Scheduled({}, room, time).timeAndLocation(), text);
}

void TestRecords::details_data()
{
    QTest::addColumn<QStringList>("speakers");
    QTest::addColumn<QString>("text");
    QTest::newRow("no speakers") << QStringList() << "Closing";
    QTest::newRow("one speaker") << QStringList({"Ana"}) << "Closing\nAna";
    QTest::newRow("two speakers, three lines") << QStringList({"Ana", "Bo"}) << "Closing\nAna\nBo";
}

void TestRecords::details()
{
    QFETCH(QStringList, speakers);
    QFETCH(QString, text);
    auto *list = new ListCollection;
    // The session is handed the list while it is still empty and the speakers are added
    // afterwards, so details() has to show what the list holds later.
    Session session(QStringLiteral("Closing"), list, {}, {});
    for (const QString &name : speakers)
        list->addItem(QVariant::fromValue<QObject *>(
            new Speaker(name, {}, {}, {}, {}, new ListCollection, list)));
    const Scheduled slot({}, {}, {}, &session);
    QCOMPARE(slot.details(), text);
}

// The match is on the exact name: "flex" and "Mobile " fall to the OT pictures just as an unknown
// or empty stream does. ColdFusion and CFML share one pair.
void TestRecords::streamImages_data()
{
    QTest::addColumn<QString>("stream");
    QTest::addColumn<QUrl>("large");
    QTest::addColumn<QUrl>("tiny");
    QTest::newRow("Flex") << "Flex" << StreamImages::FXIcon << StreamImages::FXTinyIcon;
    QTest::newRow("ColdFusion") << "ColdFusion" << StreamImages::CFIcon << StreamImages::CFTinyIcon;
    QTest::newRow("CFML") << "CFML" << StreamImages::CFIcon << StreamImages::CFTinyIcon;
    QTest::newRow("Process") << "Process" << StreamImages::PRIcon << StreamImages::PRTinyIcon;
    QTest::newRow("Mobile") << "Mobile" << StreamImages::MOIcon << StreamImages::MOTinyIcon;
    QTest::newRow("Frameworks") << "Frameworks" << StreamImages::FRIcon << StreamImages::FRTinyIcon;
    QTest::newRow("other") << "Design" << StreamImages::OTIcon << StreamImages::OTTinyIcon;
    QTest::newRow("empty") << "" << StreamImages::OTIcon << StreamImages::OTTinyIcon;
    QTest::newRow("lower case") << "flex" << StreamImages::OTIcon << StreamImages::OTTinyIcon;
    QTest::newRow("trailing blank") << "Mobile " << StreamImages::OTIcon << StreamImages::OTTinyIcon;
}

void TestRecords::streamImages()
{
    QFETCH(QString, stream);
    QFETCH(QUrl, large);
    QFETCH(QUrl, tiny);
    StreamIcon icon;
    icon.setStream(stream);
    QCOMPARE(icon.large(), large);
    // large() takes no account of the density, while listSource() picks one of the pair by it. The
    // class is set before each read because an earlier row has left it at 320.
    TabbedApplication::setDefaultDensityClass(160);
    QCOMPARE(icon.listSource(), tiny);
    TabbedApplication::setDefaultDensityClass(320);
    QCOMPARE(icon.listSource(), large);
}

// Pins where the small picture gives way: 160 still gets it, 240 gets the large one. The density
// comes from the static default while there is no application and from the application's own DPI
// while there is one.
void TestRecords::listIconFollowsDensity()
{
    StreamIcon icon;
    icon.setStream(QStringLiteral("Mobile"));
    // Made after setStream(), so that a signal from setting the stream cannot satisfy the check
    // further down.
    QSignalSpy changed(&icon, &StreamIcon::changed);
    TabbedApplication::setDefaultDensityClass(240);
    QCOMPARE(icon.listSource(), StreamImages::MOIcon);
    {
        // Once the application exists, its own density class counts, read on every call.
        TabbedApplication application;
        application.setRuntimeDPI(160);
        QCOMPARE(icon.listSource(), StreamImages::MOTinyIcon);
        QVERIFY(!changed.isEmpty()); // a row bound to it draws the other picture
        application.setRuntimeDPI(240);
        QCOMPARE(icon.listSource(), StreamImages::MOIcon);
    }
    // The end of the block destroyed the application, so the default counts again. It still stood
    // at 240, and this call is what brings the tiny picture back.
    TabbedApplication::setDefaultDensityClass(160);
    QCOMPARE(icon.listSource(), StreamImages::MOTinyIcon);
}

void TestRecords::iconNotShownHasNoPicture()
{
    // A slot that opens nothing shows no stream icon, though its session has a stream.
    StreamIcon icon;
    icon.setStream(QStringLiteral("Flex"));
    icon.setShown(false);
    QVERIFY(icon.listSource().isEmpty());
    QVERIFY(icon.large().isEmpty());
    // Spying starts once the icon is hidden, so the count of one belongs to setShown(true). The
    // stream is kept while hidden: the picture returns without being set again.
    QSignalSpy changed(&icon, &StreamIcon::changed);
    icon.setShown(true);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(icon.large(), StreamImages::FXIcon);
    // Which of the two pictures this is depends on the density an earlier test left behind, so
    // just its presence is checked.
    QVERIFY(!icon.listSource().isEmpty());
}

// The slot starts with Thurs, Room 1, 09:30 AM and a session called Talk, and a row writes one
// field. Quiet rows leave both derived texts as they were: the day appears in neither, and writing
// 09:30 AM again changes nothing.
void TestRecords::derivedValuesFollowTheirFields_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("quiet"); // nothing derived may be told
    QTest::newRow("time") << QByteArray("time") << QVariant(u"10:00 AM"_qs) << false;
    QTest::newRow("room") << QByteArray("room") << QVariant(u"Room 2"_qs) << false;
    QTest::newRow("session") << QByteArray("session")
                             << QVariant::fromValue(static_cast<Session *>(nullptr)) << false;
    QTest::newRow("day") << QByteArray("day") << QVariant(u"Fri"_qs) << true;
    QTest::newRow("the same time again") << QByteArray("time") << QVariant(u"09:30 AM"_qs) << true;
}

// What a list row binds to is told whenever a field it is made from changes its value.
void TestRecords::derivedValuesFollowTheirFields()
{
    QFETCH(QByteArray, field);
    QFETCH(QVariant, value);
    QFETCH(bool, quiet);

    Session session(u"Talk"_qs, nullptr, {}, u"Flex"_qs);
    Scheduled slot(u"Thurs"_qs, u"Room 1"_qs, u"09:30 AM"_qs, &session, true);
    const QMetaObject *meta = slot.metaObject();
    // QSignalSpy can be neither copied nor moved, hence the pointer. It listens to the property's
    // own notify signal, as a binding does, and the value beside it is read before the field is
    // written.
    std::map<QByteArray, std::pair<std::unique_ptr<QSignalSpy>, QVariant>> derived;
    for (const char *name : {"timeAndLocation", "details"}) {
        const QMetaProperty property = meta->property(meta->indexOfProperty(name));
        derived[name]
            = {std::make_unique<QSignalSpy>(&slot, property.notifySignal()), property.read(&slot)};
    }

    // setProperty() returns false for an undeclared name or a value that does not convert, so a
    // misspelt field fails here instead of passing as a quiet row.
    QVERIFY(slot.setProperty(field.constData(), value));
    int changes = 0;
    for (const auto &[name, spyAndBefore] : derived) {
        const bool told = !spyAndBefore.first->isEmpty();
        // A changed value must have been told, but an unchanged one may be told too unless the row
        // is quiet. A new time gives "10:00 AM in Room 1" while details stays "Talk", and a signal
        // for details is then allowed.
        if (slot.property(name.constData()) != spyAndBefore.second) {
            ++changes;
            QVERIFY2(told, name.constData());
        }
        if (quiet)
            QVERIFY2(!told, name.constData());
    }
    // Without this, a row that is meant to be heard but changed neither text would pass without
    // having tested a signal.
    QCOMPARE(changes > 0, !quiet);
}

void TestRecords::streamImagesArePackaged()
{
    for (const QUrl &image : {StreamImages::FXIcon, StreamImages::FXTinyIcon, StreamImages::CFIcon,
                              StreamImages::CFTinyIcon, StreamImages::PRIcon, StreamImages::PRTinyIcon,
                              StreamImages::MOIcon, StreamImages::MOTinyIcon, StreamImages::FRIcon,
                              StreamImages::FRTinyIcon, StreamImages::OTIcon, StreamImages::OTTinyIcon}) {
        // QFile does not open qrc: addresses; a colon before the path turns qrc:/a/b.png into
        // :/a/b.png, which it does.
        QVERIFY2(QFile::exists(u':' + image.path()), qPrintable(image.toString()));
    }
}

void TestRecords::decodedImagesAreShared()
{
    // Every row of a stream draws the same decoded picture, which is the file's own.
    const QImage large = DecodedImages::of(StreamImages::FXIcon, QSize(64, 64));
    // Comparing images compares pixels, which ties the picture to its file. The cacheKey() checks
    // ask for more: unchanged copies of a QImage share one key, while a second decoding gets a new
    // key even for equal pixels.
    QCOMPARE(large, QImage(u':' + StreamImages::FXIcon.path()));
    QCOMPARE(DecodedImages::of(StreamImages::FXIcon, QSize(64, 64)).cacheKey(), large.cacheKey());
    QVERIFY(DecodedImages::of(StreamImages::CFIcon, QSize(64, 64)) != large);

    // Another size is another picture: made smaller to fit, never larger.
    const QImage small = DecodedImages::of(StreamImages::FXIcon, QSize(16, 16));
    QCOMPARE(small.size(), QSize(16, 16));
    QVERIFY(small.cacheKey() != large.cacheKey());
    QCOMPARE(DecodedImages::of(StreamImages::FXTinyIcon, QSize(64, 64)).size(), QSize(32, 32));
    QCOMPARE(DecodedImages::of(StreamImages::FXTinyIcon).size(), QSize(32, 32));

    // In a colour, the same shape all of that colour; transparent is none.
    const QImage tinted = DecodedImages::of(StreamImages::FXIcon, QSize(64, 64), Qt::red);
    QVERIFY(tinted.cacheKey() != large.cacheKey());
    QCOMPARE(DecodedImages::of(StreamImages::FXIcon, QSize(64, 64), Qt::red).cacheKey(),
             tinted.cacheKey());
    QCOMPARE(DecodedImages::of(StreamImages::FXIcon, QSize(64, 64), Qt::transparent).cacheKey(),
             large.cacheKey());
    // Alpha is compared at every pixel, colour just where the pixel is opaque: at partial alpha a
    // premultiplied image rounds its colour channels, so exact red need not come back.
    for (int y = 0; y < large.height(); ++y) {
        for (int x = 0; x < large.width(); ++x) {
            const QColor shown = tinted.pixelColor(x, y);
            QCOMPARE(shown.alpha(), large.pixelColor(x, y).alpha());
            if (shown.alpha() == 255)
                QCOMPARE(shown.rgb(), QColor(Qt::red).rgb());
        }
    }

    QVERIFY(DecodedImages::of(QUrl(u"qrc:/assets/streams/None.png"_qs), QSize(64, 64)).isNull());
}

void TestRecords::decodedImagesAreBounded()
{
    // Each size is an entry of its own, so twice as many are asked for as may be kept. The size
    // check needs 2 * Kept to stay within the icon's 64 px, since pictures are not enlarged: Kept
    // can be 32 at most.
    for (int size = 1; size <= 2 * DecodedImages::Kept; ++size) { // the icon is 64 px
        const QImage image = DecodedImages::of(StreamImages::OTIcon, QSize(size, size));
        QCOMPARE(image.size(), QSize(size, size));
        QCOMPARE(DecodedImages::of(StreamImages::OTIcon, QSize(size, size)).cacheKey(),
                 image.cacheKey());
        QVERIFY(DecodedImages::keptCount() <= DecodedImages::Kept);
    }
    QCOMPARE(DecodedImages::keptCount(), DecodedImages::Kept);
    // The oldest gave way; what is read again is the same picture.
    QCOMPARE(DecodedImages::of(StreamImages::OTIcon, QSize(1, 1)).size(), QSize(1, 1));
}

// Days are written out, "Thurs" as "Thursday", and a missing part takes its joint with it, so no
// stray blank or " in " remains.
void TestRecords::place_data()
{
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QString>("room");
    QTest::addColumn<QString>("place");
    QTest::newRow("day, time and room") << "Thurs"
                                        << "10:00 AM"
                                        << "Room 1"
                                        << "Thursday 10:00 AM in Room 1";
    QTest::newRow("the second day") << "Fri"
                                    << "09:00 AM"
                                    << "Main Hall"
                                    << "Friday 09:00 AM in Main Hall";
    QTest::newRow("no room") << "Thurs"
                             << "10:00 AM" << QString() << "Thursday 10:00 AM";
    QTest::newRow("on no conference day") << QString() << "10:00 AM"
                                          << "Room 1"
                                          << "10:00 AM in Room 1";
    QTest::newRow("a room alone") << QString() << QString() << "Foyer"
                                  << "Foyer";
    QTest::newRow("nothing") << QString() << QString() << QString() << QString();
}

void TestRecords::place()
{
    QFETCH(QString, day);
    QFETCH(QString, time);
    QFETCH(QString, room);
    QFETCH(QString, place);
    QCOMPARE(Scheduled(day, room, time).place(), place);
}

// White space at the ends goes first, then 3,000 units or 60 lines are the limit. The ellipsis
// comes on top: 3,001 letters give 3,000 and the mark, while a text exactly at a limit stays
// unmarked.
void TestRecords::screenful_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("as it is") << "Keynote"
                              << "Keynote";
    QTest::newRow("a paragraph end after it") << "Keynote\n"
                                              << "Keynote";
    QTest::newRow("blanks and line ends around it") << " \n Keynote at 9 \n\n"
                                                    << "Keynote at 9";
    QTest::newRow("line ends inside it kept") << "Keynote\n\nat 9"
                                              << "Keynote\n\nat 9";
    QTest::newRow("3,000 characters") << QString(3000, u'a') << QString(3000, u'a');
    QTest::newRow("3,001 characters") << QString(3001, u'a') << QString(3000, u'a') + u'…';
    // Every break that starts a new line when drawn counts, one line each.
    const QList<std::pair<const char *, QString>> breaks = {{"line feed", u"\n"_qs},
                                                            {"carriage return", u"\r"_qs},
                                                            {"CR LF", u"\r\n"_qs},
                                                            {"line separator", u"\u2028"_qs},
                                                            {"paragraph separator", u"\u2029"_qs},
                                                            {"next line", u"\u0085"_qs}};
    // 59 breaks make 60 lines. CR LF has to count once: taken as two breaks, its 60-line text
    // would hold 119 lines and be cut.
    for (const auto &[name, lineBreak] : breaks) {
        const QString line = u"line"_qs + lineBreak;
        QTest::addRow("60 lines, %s", name)
            << line.repeated(59) + u"line"_qs << line.repeated(59) + u"line"_qs;
        QTest::addRow("61 lines, %s", name)
            << line.repeated(60) + u"line"_qs << line.repeated(59) + u"line…"_qs;
    }
    // The cut falls between the two halves of "𝔄": the whole letter goes.
    QTest::newRow("not inside a letter")
        << QString(2999, u'a') + u"𝔄𝔄"_qs << QString(2999, u'a') + u'…';
}

void TestRecords::screenful()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(ShownText::screenful(text), shown);
}

// -1 leaves the number of pieces open where it depends on which blanks the cuts fall at. The
// pinned counts follow from 2,000 units a piece: 60,000 letters make 30, and 3,000 letters of two
// units each make 3.
void TestRecords::piecesGiveTheWholeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pieces");
    QTest::newRow("empty") << QString() << 0;
    QTest::newRow("blanks only") << u" \n "_qs << 0;
    QTest::newRow("short, with a paragraph end after it") << u"A short bio.\n"_qs << 1;
    QString paragraphs;
    // A paragraph is a 32-character sentence twenty times and two line feeds, 642 units while its
    // number has one digit, so three fit in a piece and a fourth does not.
    for (int i = 0; paragraphs.size() < 60000; ++i)
        paragraphs += u"Paragraph %1 says a little more. "_qs.arg(i).repeated(20) + u"\n\n"_qs;
    QTest::newRow("60,000 characters in paragraphs") << paragraphs << -1;
    QTest::newRow("60,000 characters of words") << u"word "_qs.repeated(12000) << -1;
    QTest::newRow("one word of 60,000 letters") << QString(60000, u'x') << 30;
    QTest::newRow("letters beyond the first plane") << u"𝔄"_qs.repeated(3000) << 3;
}

// Laid out one after the other, the pieces show the text as it is, blanks around it aside;
// none is longer than a short description.
void TestRecords::piecesGiveTheWholeText()
{
    QFETCH(QString, text);
    QFETCH(int, pieces);
    const QStringList cut = ShownText::pieces(text);
    if (pieces >= 0)
        QCOMPARE(cut.size(), pieces);
    QString joined;
    for (const QString &piece : cut) {
        QVERIFY(piece.size() <= 2000);
        // Has to come before the checks below, since front() and back() must not be called on an
        // empty string.
        QVERIFY(!piece.isEmpty());
        QVERIFY(!piece.front().isLowSurrogate() && !piece.back().isHighSurrogate());
        joined += piece;
    }
    // No blank line before the text or after it, and none at the start of a piece: the
    // line end or blank a piece was cut at shows as the break between two.
    for (const QString &piece : cut)
        QVERIFY2(!piece.front().isSpace(), qPrintable(piece.left(20)));
    if (!cut.isEmpty())
        QVERIFY(!cut.last().back().isSpace());
    // Where a piece ends at a line end or a blank, that one character is the break.
    auto letters = [](QString text) { return text.remove(QRegularExpression(u"\\s"_qs)); };
    // White space is dropped on both sides, so what was trimmed or spent on a break does not
    // count, while a letter lost, doubled or moved still shows.
    QCOMPARE(letters(joined), letters(text));
}

// QCoreApplication is enough, as QImage decodes and compares without a display.
QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
