/*
 * Checks how records announce changes and how two kinds of collection present their items, with Qt
 * Test driving each case. A collection keeps its source list apart from the view that iteration,
 * indexing and the model interface expose. The usual course is to set a sort or filter, call
 * refresh() and compare the view with the expected order. Signal spies and a model tester are
 * attached before the step under test, so they see what that step announces. The last case stacks
 * filtered collections on a shared one and follows changes from the source through to each of
 * them.
 */
#include "FilteredCollection.h"
#include "ListCollection.h"
#include "Session.h"
#include "Speaker.h"

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace {

// Reads by iteration, so it yields the current view, after filter and sort, and not the source
// list.
QStringList texts(const ListCollection &collection)
{
    QStringList result;
    for (const QVariant &item : collection)
        result.append(item.toString());
    return result;
}

QVariantList variants(const QStringList &list)
{
    QVariantList result;
    for (const QString &text : list)
        result.append(text);
    return result;
}

// For collections of records: each item must hold a live QObject pointer, because the title is
// looked up by property name through it without a null check.
QStringList titles(const ListCollection &collection)
{
    QStringList result;
    for (const QVariant &item : collection)
        result.append(item.value<QObject *>()->property("title").toString());
    return result;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in declaration order. A
// slot whose name ends in _data is not a test itself: it fills the table for the slot of the same
// name, which then runs once per row.
class TestCollection : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void equalValueNotifiesNobody();
    void differentValueNotifiesOnceWithBothValues();
    void absentAndEmptyTextsDiffer();
    void textsReadAsStored_data();
    void textsReadAsStored();
    void viewIsSortedAndFiltered();
    void sortByFieldUsesCollation();
    void sortIsStableForEqualKeys();
    void sortFollowsChangedTexts();
    void sortFollowsTextsOfPlainObjects();
    void replacingItemsKeepsSortAndFilter();
    void addItemFollowsTheView();
    void modelFollowsTheView();
    void refreshTellsTheRowsThatChanged_data();
    void refreshTellsTheRowsThatChanged();
    void filteredRowsNarrowTheirSourceAlone();
};

void TestCollection::equalValueNotifiesNobody()
{
    Session session(QStringLiteral("Same"), nullptr, {}, {});
    // The spies are created after construction, so they count what the setter emits and nothing
    // from the initial value.
    QSignalSpy changes(&session, &Observable::propertyChange);
    QSignalSpy titles(&session, &Session::titleChanged);
    session.setTitle(QStringLiteral("Same"));
    QCOMPARE(changes.count(), 0);
    QCOMPARE(titles.count(), 0);
}

void TestCollection::differentValueNotifiesOnceWithBothValues()
{
    Session session(QStringLiteral("Old"), nullptr, {}, {});
    QSignalSpy changes(&session, &Observable::propertyChange);
    QSignalSpy titles(&session, &Session::titleChanged);
    session.setTitle(QStringLiteral("New"));
    QCOMPARE(titles.count(), 1);
    QCOMPARE(changes.count(), 1);
    // The general signal carries the property name, the old value and the new value, in that
    // order.
    QCOMPARE(changes.at(0).at(0).toString(), u"title"_qs);
    QCOMPARE(changes.at(0).at(1).toString(), u"Old"_qs);
    QCOMPARE(changes.at(0).at(2).toString(), u"New"_qs);

    // Records compare by identity.
    auto *speakers = new ListCollection;
    // The first call replaces another value and raises the count from 1 to 2. Passing the same
    // pointer again must leave it at 2.
    session.setSpeakers(speakers);
    QCOMPARE(changes.count(), 2);
    session.setSpeakers(speakers);
    QCOMPARE(changes.count(), 2);
}

void TestCollection::absentAndEmptyTextsDiffer()
{
    Session session(QString(), nullptr, {}, {});
    QSignalSpy changes(&session, &Observable::propertyChange);
    // QString's == treats a null string and an empty one as equal, so a setter relying on it alone
    // would emit nothing here. The expected single change means that null-ness is compared as
    // well.
    session.setTitle(QStringLiteral(""));
    QCOMPARE(changes.count(), 1);
    QVERIFY(!session.title().isNull());
}

// Every text field gives back what was stored, whatever its characters, and tells the
// change with both texts.
void TestCollection::textsReadAsStored_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // Four fields with four transitions each give 16 rows. The field name goes into each row's
    // tag, so a failure names both the field and the transition.
    for (const char *field : {"title", "description", "bio", "name"}) {
        QTest::addRow("%s: absent to empty", field) << QByteArray(field) << QString() << u""_qs;
        QTest::addRow("%s: empty to absent", field) << QByteArray(field) << u""_qs << QString();
        // Every character in the new text is at or below U+00FF. The next row starts from such a
        // text and moves to one that has characters above that limit, including one that needs a
        // surrogate pair in UTF-16.
        QTest::addRow("%s: ISO-8859-1", field) << QByteArray(field) << u"plain"_qs << u"Zoë, ÿ\u00A0ß"_qs;
        QTest::addRow("%s: beyond it", field)
            << QByteArray(field) << u"Zoë"_qs << u"€ “quoted” \U0001F600 Łódź"_qs;
    }
}

void TestCollection::textsReadAsStored()
{
    QFETCH(QByteArray, field);
    QFETCH(QString, before);
    QFETCH(QString, after);
    Session session({}, nullptr, {}, {});
    Speaker speaker({}, {}, {}, {}, {}, nullptr);
    // The table names just the field, so the record is chosen by asking whether Session declares
    // that property. A field it lacks goes to the speaker.
    QObject *record = session.metaObject()->indexOfProperty(field) >= 0
        ? static_cast<QObject *>(&session)
        : &speaker;
    // The starting value is written before the spy exists, which leaves exactly one change to
    // count: the one from before to after.
    record->setProperty(field, before);
    // The string-based signal form is needed because record is a plain QObject pointer, whose
    // static type has no propertyChange member to point to.
    QSignalSpy changes(record, SIGNAL(propertyChange(QString, QVariant, QVariant)));
    record->setProperty(field, after);
    const QString stored = record->property(field).toString();
    QCOMPARE(stored, after);
    // Comparing the strings alone would accept an empty text in place of a null one, so null-ness
    // is compared separately, here and for the old value below.
    QCOMPARE(stored.isNull(), after.isNull());
    QCOMPARE(changes.count(), 1);
    // An absent old text must still arrive as a QString variant. An invalid variant would also
    // convert to a null string and slip past the checks that follow.
    QCOMPARE(changes.at(0).at(1).typeId(), QMetaType::QString);
    QCOMPARE(changes.at(0).at(1).toString().isNull(), before.isNull());
    QCOMPARE(changes.at(0).at(1).toString(), before);
    QCOMPARE(changes.at(0).at(2).toString(), after);
}

void TestCollection::viewIsSortedAndFiltered()
{
    ListCollection collection(variants({"d", "b", "a", "c"}));
    QCOMPARE(texts(collection), QStringList({"d", "b", "a", "c"}));

    // The comparison follows QString::compare: negative, zero or positive for before, equal or
    // after.
    collection.setSortCompare([](const QVariant &a, const QVariant &b) {
        return QString::compare(a.toString(), b.toString());
    });
    // The filter returns true for the items to keep, so "b" is dropped.
    collection.setFilter([](const QVariant &item) { return item.toString() != u"b"; });
    QCOMPARE(texts(collection), QStringList({"d", "b", "a", "c"})); // until refreshed
    collection.refresh();
    QCOMPARE(texts(collection), QStringList({"a", "c", "d"}));
    QCOMPARE(collection.length(), 3);
    QCOMPARE(collection.at(0).toString(), u"a"_qs);
    // An index past the end or below zero gives an invalid variant. With three visible rows, 3 is
    // the first index out of range.
    QVERIFY(!collection.at(3).isValid());
    QVERIFY(!collection.at(-1).isValid());
    // The filtered-out "b" is still in the source, which is how it can come back below.
    QCOMPARE(collection.source().size(), 4);

    // An empty function removes the filter. Once the sort is cleared too, the view returns to d,
    // b, a, c, which works because sorting never reorders the source.
    collection.setFilter({});
    collection.clearSort();
    collection.refresh();
    QCOMPARE(texts(collection), QStringList({"d", "b", "a", "c"}));
}

void TestCollection::sortByFieldUsesCollation()
{
    QList<Session *> sessions;
    QVariantList items;
    // These titles tell collation from code unit order, which would give Apple, Eagle, banana,
    // zebra, émigré: capitals first and é after z.
    for (const char *title : {"zebra", "Apple", "émigré", "banana", "Eagle"}) {
        sessions.append(new Session(QString::fromUtf8(title), nullptr, {}, {}));
        // The variant stores a bare pointer and owns nothing, so the test keeps its own list of
        // the sessions and deletes them at the end.
        items.append(QVariant::fromValue<QObject *>(sessions.last()));
    }
    ListCollection collection(items);
    collection.setSortField(QStringLiteral("title"));
    collection.refresh();

    QStringList titles;
    for (int i = 0; i < collection.length(); ++i)
        titles.append(collection.objectAt<Session>(i)->title());
    QCOMPARE(titles, QStringList({"Apple", "banana", "Eagle", "émigré", "zebra"}));
    qDeleteAll(sessions);
}

void TestCollection::sortFollowsChangedTexts()
{
    // The sessions are declared before the collection that points to them, so they are destroyed
    // after it.
    Session b(QStringLiteral("B"), nullptr, {}, {}), c(QStringLiteral("C"), nullptr, {}, {}),
        a(QStringLiteral("A"), nullptr, {}, {});
    ListCollection collection(QVariantList{QVariant::fromValue<QObject *>(&b),
                                           QVariant::fromValue<QObject *>(&c),
                                           QVariant::fromValue<QObject *>(&a)});
    collection.setSortField(QStringLiteral("title"));
    // This lambda hides the file-level titles() and reads through objectAt(), so typed access by
    // index is covered as well.
    const auto titles = [&] {
        QStringList result;
        for (int i = 0; i < collection.length(); ++i)
            result.append(collection.objectAt<Session>(i)->title());
        return result;
    };
    collection.refresh();
    QCOMPARE(titles(), QStringList({"A", "B", "C"}));

    // Renaming "A" to "D" must move that session from first to last at the next refresh. A sort
    // key remembered from the earlier refresh would leave it in front.
    a.setTitle(QStringLiteral("D"));
    collection.refresh();
    QCOMPARE(titles(), QStringList({"B", "C", "D"}));

    // A title that changes while its item is filtered out still counts once it is back.
    collection.setFilter([&](const QVariant &item) { return item.value<QObject *>() != &b; });
    collection.refresh();
    b.setTitle(QStringLiteral("E"));
    collection.refresh();
    QCOMPARE(titles(), QStringList({"C", "D"}));
    collection.setFilter({});
    collection.refresh();
    // The returning session is now "E" and belongs last. Sorted by its old title "B", it would
    // come first and give E, C, D.
    QCOMPARE(titles(), QStringList({"C", "D", "E"}));
}

void TestCollection::sortFollowsTextsOfPlainObjects()
{
    // Objects that announce no changes of their own are read again at every refresh.
    QObject b, a;
    b.setObjectName(QStringLiteral("B"));
    a.setObjectName(QStringLiteral("A"));
    ListCollection collection(
        QVariantList{QVariant::fromValue<QObject *>(&b), QVariant::fromValue<QObject *>(&a)});
    // The sort field can name any property the items have; a plain QObject offers objectName.
    collection.setSortField(QStringLiteral("objectName"));
    collection.refresh();
    QCOMPARE(collection.objectAt<QObject>(0), &a);
    // The order was a, b. With a renamed to "C" it sorts after "B", so b takes index 0.
    a.setObjectName(QStringLiteral("C"));
    collection.refresh();
    QCOMPARE(collection.objectAt<QObject>(0), &b);
}

void TestCollection::sortIsStableForEqualKeys()
{
    ListCollection collection(variants({"b2", "a1", "b1", "a2"}));
    // Only the first character counts, so b2 ties with b1 and a1 with a2. Ties keep their source
    // order, which is why b2 stays ahead of b1. Each text must have at least one character.
    collection.setSortCompare([](const QVariant &a, const QVariant &b) {
        return a.toString().at(0).unicode() - b.toString().at(0).unicode();
    });
    collection.refresh();
    QCOMPARE(texts(collection), QStringList({"a1", "a2", "b2", "b1"}));

    // Sessions with equal titles keep the feed's order under the collation sort too.
    QList<Session *> sessions;
    QVariantList items;
    // The description records where each of the four equal titles stood in the feed, which makes
    // their relative order visible after the sort.
    const std::pair<const char *, const char *> feedOrder[] = {
        {"Same", "first"}, {"apple", "apple"}, {"Same", "second"},
        {"Same", "third"}, {"banana", "banana"}, {"Same", "fourth"},
    };
    for (const auto &[title, description] : feedOrder) {
        sessions.append(new Session(QString::fromUtf8(title), nullptr, QString::fromUtf8(description), {}));
        items.append(QVariant::fromValue<QObject *>(sessions.last()));
    }
    ListCollection byTitle(items);
    byTitle.setSortField(QStringLiteral("title"));
    byTitle.refresh();
    QStringList descriptions;
    for (int i = 0; i < byTitle.length(); ++i)
        descriptions.append(byTitle.objectAt<Session>(i)->description());
    QCOMPARE(descriptions, QStringList({"apple", "banana", "first", "second", "third", "fourth"}));
    qDeleteAll(sessions);
}

void TestCollection::replacingItemsKeepsSortAndFilter()
{
    ListCollection collection;
    // Strings have no properties to look up, yet the expected result is in alphabetical order:
    // with a sort field set, plain texts are ordered by their own value.
    collection.setSortField(QStringLiteral("unused for texts"));
    collection.setFilter([](const QVariant &item) { return !item.toString().startsWith(u'x'); });
    QSignalSpy lengths(&collection, &ListCollection::lengthChanged);
    // Replacing the source applies the filter and sort at once, with no refresh() call. The view
    // goes from 0 to 2 rows, and that is told by a single lengthChanged.
    collection.setSource(variants({"pear", "xylophone", "apple"}));
    QCOMPARE(texts(collection), QStringList({"apple", "pear"}));
    QCOMPARE(lengths.count(), 1);
}

void TestCollection::addItemFollowsTheView()
{
    ListCollection plain;
    // The tester listens to the model's signals and checks that they agree with its rows. In
    // QtTest mode, an inconsistency fails the running test.
    QAbstractItemModelTester tester(&plain, QAbstractItemModelTester::FailureReportingMode::QtTest);
    plain.addItem(QStringLiteral("one"));
    plain.addItem(QStringLiteral("two"));
    QCOMPARE(texts(plain), QStringList({"one", "two"}));

    ListCollection sorted(variants({"b"}));
    sorted.setSortCompare([](const QVariant &a, const QVariant &b) {
        return QString::compare(a.toString(), b.toString());
    });
    // The comparison was set without a refresh, but adding an item brings the view up to date, so
    // "a" lands ahead of the existing "b".
    sorted.addItem(QStringLiteral("a"));
    QCOMPARE(texts(sorted), QStringList({"a", "b"}));
}

void TestCollection::modelFollowsTheView()
{
    ListCollection collection(variants({"c", "a", "b"}));
    QAbstractItemModelTester tester(&collection,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(&collection, &QAbstractItemModel::modelReset);
    // The rows start as c, a, b. One refresh has to drop "a" and also swap the other two, giving
    // b, c.
    collection.setFilter([](const QVariant &item) { return item.toString() != u"a"; });
    collection.setSortCompare([](const QVariant &a, const QVariant &b) {
        return QString::compare(a.toString(), b.toString());
    });
    collection.refresh();
    // Told as rows gone and come: a list view that is reset while it makes a row below the
    // fold warns on the console.
    QCOMPARE(resets.count(), 0);
    QCOMPARE(collection.rowCount(), 2);
    QCOMPARE(collection.data(collection.index(0), ListCollection::ItemRole).toString(), u"b"_qs);
    // Delegates reach the item under this role name, so changing it would break their bindings.
    QCOMPARE(collection.roleNames().value(ListCollection::ItemRole), QByteArray("item"));
}

void TestCollection::refreshTellsTheRowsThatChanged_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("after");
    // The rows a view that follows the announcements keeps from before: their delegates stay.
    QTest::addColumn<QStringList>("kept");
    const QStringList all = {"a", "b", "c", "d", "e"};
    QTest::newRow("narrowed in the middle")
        << all << QStringList{"a", "e"} << QStringList{"a", "e"};
    // The first and last rows match on both sides, so b, c and d are announced as new while a and
    // e stay in place.
    QTest::newRow("widened in the middle") << QStringList{"a", "e"} << all << QStringList{"a", "e"};
    QTest::newRow("narrowed at the top") << all << QStringList{"d", "e"} << QStringList{"d", "e"};
    QTest::newRow("narrowed at the bottom")
        << all << QStringList{"a", "b"} << QStringList{"a", "b"};
    // Although c is in both lists, it is neither the first nor the last row of the old one. No
    // leading or trailing run matches, so c is expected to be removed and inserted again, and
    // nothing counts as kept.
    QTest::newRow("narrowed at both ends") << all << QStringList{"c"} << QStringList{};
    QTest::newRow("the same rows") << all << all << all;
    QTest::newRow("other rows") << QStringList{"a", "b"} << QStringList{"d", "e"} << QStringList{};
    QTest::newRow("emptied") << all << QStringList{} << QStringList{};
    QTest::newRow("filled") << QStringList{} << all << QStringList{};
}

void TestCollection::refreshTellsTheRowsThatChanged()
{
    QFETCH(QStringList, before);
    QFETCH(QStringList, after);
    QFETCH(QStringList, kept);
    ListCollection collection(variants({"a", "b", "c", "d", "e"}));
    QStringList shown = before;
    // The filter captures shown by reference. Assigning to that variable later changes what the
    // next refresh lets through, without another setFilter() call.
    collection.setFilter(
        [&shown](const QVariant &item) { return shown.contains(item.toString()); });
    collection.refresh();
    QCOMPARE(texts(collection), before);

    // A view's rows, each marked with whether it was made before the refresh.
    QList<std::pair<QString, bool>> rows;
    for (const QVariant &item : collection)
        rows.append({item.toString(), true});
    QAbstractItemModelTester tester(&collection,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(&collection, &QAbstractItemModel::modelReset);
    // Row signals give an inclusive range, hence the + 1: rows 1 to 3 are three rows. Applying
    // each signal as it arrives keeps the indexes valid for the next one.
    connect(
        &collection, &QAbstractItemModel::rowsRemoved, this,
        [&](const QModelIndex &, int first, int last) { rows.remove(first, last - first + 1); });
    connect(&collection, &QAbstractItemModel::rowsInserted, this,
            [&](const QModelIndex &, int first, int last) {
                // The new texts are read from the collection while the signal is being delivered,
                // so its rows must already be in place by then. The false marks them as made
                // during the refresh.
                for (int row = first; row <= last; ++row)
                    rows.insert(row, {collection.at(row).toString(), false});
            });
    QSignalSpy refreshed(&collection, &ListCollection::refreshed);
    shown = after;
    collection.refresh();

    QCOMPARE(resets.count(), 0);
    // The refreshed signal is expected once in every row of the table, even when the rows stay the
    // same and there is nothing to insert or remove.
    QCOMPARE(refreshed.count(), 1);
    QCOMPARE(texts(collection), after);
    QStringList followed;
    QStringList untouched;
    for (const auto &[text, old] : std::as_const(rows)) {
        followed.append(text);
        if (old)
            untouched.append(text);
    }
    // The replayed rows must equal the new view, which shows that the announcements suffice to
    // follow it. Those still marked true are the rows whose delegates would survive.
    QCOMPARE(followed, after);
    QCOMPARE(untouched, kept);
}

// Two lists of one shared collection, one by a field and one by a search's verdicts: each
// shows its own rows, both follow the collection as it changes, and the collection itself
// keeps every row.
void TestCollection::filteredRowsNarrowTheirSourceAlone()
{
    // Owns the sessions, since the variants hold bare pointers. Being declared first, it is
    // destroyed after the collections below.
    std::vector<std::unique_ptr<Session>> made;
    const auto session = [&](const char *title, const char *stream) {
        made.push_back(std::make_unique<Session>(QString::fromLatin1(title), nullptr, QString(),
                                                 QString::fromLatin1(stream)));
        return QVariant::fromValue<QObject *>(made.back().get());
    };
    // Elements of a braced list are evaluated from left to right, so "c" is the first session made
    // and is the one that made.front() returns later.
    auto shared = ListCollection::create({session("c", "Flex"), session("a", "Flex"),
                                          session("b", "Mobile")});
    shared->setSortField(QStringLiteral("title"));
    shared->refresh();

    FilteredCollection byStream, bySearch;
    byStream.setSourceCollection(shared.get());
    bySearch.setSourceCollection(shared.get());
    byStream.setFieldFilter("stream", QStringLiteral("Flex"));
    // Verdicts pair with the given rows by position. The shared collection has been sorted to a,
    // b, c, so false, true, true hides a and shows b and c.
    bySearch.setVerdicts(shared->rows(), {false, true, true});
    QCOMPARE(titles(byStream), QStringList({"a", "c"}));
    QCOMPARE(titles(bySearch), QStringList({"b", "c"}));
    QCOMPARE(titles(*shared), QStringList({"a", "b", "c"}));

    // A row the verdicts do not know is shown; the known ones keep theirs.
    shared->addItem(session("d", "Flex"));
    QCOMPARE(titles(byStream), QStringList({"a", "c", "d"}));
    QCOMPARE(titles(bySearch), QStringList({"b", "c", "d"}));
    made.front()->setStream(QStringLiteral("Mobile")); // "c"
    // Refreshing the shared collection is enough: "c" no longer has the stream "Flex" and leaves
    // byStream, with no refresh() call on the filtered collection itself.
    shared->refresh();
    QCOMPARE(titles(byStream), QStringList({"a", "d"}));
    QCOMPARE(titles(*shared), QStringList({"a", "b", "c", "d"}));

    // Another collection: its own rows, none of the old verdicts; it is held while shown.
    auto other = ListCollection::create({session("e", "Flex")});
    // A QPointer does not keep its object alive and turns null when it is destroyed, so it can
    // tell whether the filtered collection still holds its source.
    const QPointer<ListCollection> held = other.get();
    bySearch.setSourceCollection(other.get());
    // This gives up the test's own hold on the collection, and the row must still be readable
    // afterwards.
    other.reset();
    QCOMPARE(titles(bySearch), QStringList({"e"}));
    QVERIFY(held);
    bySearch.setSourceCollection(nullptr);
    QCOMPARE(bySearch.length(), 0);
    // The check is retried while events are processed, which allows the release to finish after
    // the setter has returned.
    QTRY_VERIFY(held.isNull());

    // What a list showing the rows is told, as verdicts come and the source changes.
    ListCollection words(variants({"one", "two", "three"}));
    FilteredCollection shown;
    // Attached while there is no source yet, so setting the source, applying and clearing
    // verdicts, adding an item and replacing the list are all checked for consistent row signals.
    QAbstractItemModelTester tester(&shown, QAbstractItemModelTester::FailureReportingMode::QtTest);
    shown.setSourceCollection(&words);
    shown.setVerdicts(words.rows(), {true, false, true});
    QCOMPARE(texts(shown), QStringList({"one", "three"}));
    shown.clearVerdicts();
    QCOMPARE(texts(shown), QStringList({"one", "two", "three"}));
    words.addItem(QStringLiteral("four"));
    QCOMPARE(texts(shown), QStringList({"one", "two", "three", "four"}));
    // Replacing the source's items reaches the filtered rows directly, and they take the new
    // order, "three" before "one", since no sort is set on either collection.
    words.setSource(variants({"three", "one"}));
    QCOMPARE(texts(shown), QStringList({"three", "one"}));
}

// Item models and the event processing used above need only a core application, so no display is
// required. The moc output is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_GUILESS_MAIN(TestCollection)
#include "tst_collection.moc"
