#include "Clock.h"
#include "FixedNetwork.h"
#include "HoldMeter.h"
#include "ListCollection.h"
#include "QuickItems.h"
#include "FilteredCollection.h"
#include "ScheduleDisplay.h"
#include "ScheduleView.h"
#include "Scheduled.h"
#include "TestApplication.h"
#include "ViewNavigator.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>
#include <QtQml/qqmlextensionplugin.h>
#include <cmath>

#include <memory>
#include <optional>
#include <vector>

Q_IMPORT_QML_PLUGIN(Quorvex_BehaviourPlugin)
Q_IMPORT_QML_PLUGIN(QuorvexPlugin)

namespace {

// The text sizes a phone offers, from normal to the largest.
const QList<qreal> textSizes = {1.0, 1.3, 1.5, 2.0};

QByteArray embeddedProgramme()
{
    QFile file(QStringLiteral(QUORVEX_SOURCE_DIR "/data/quorvex.xml"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every start time of the programme, by the date the feed gives it.
QMap<QDate, QSet<QTime>> startsIn(const QByteArray &feed)
{
    QMap<QDate, QSet<QTime>> starts;
    QXmlStreamReader reader(feed);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"scheduled")
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        const QDate date
            = QDate::fromString(attributes.value(QLatin1String("date")).toString(), u"dd/MM/yyyy");
        const QTime time
            = QTime::fromString(attributes.value(QLatin1String("time")).toString(), u"hh:mm AP");
        if (date.isValid() && time.isValid())
            starts[date].insert(time);
    }
    return starts;
}

} // namespace

// The app at the phone's text sizes, in a phone's window: the schedule opens where it
// should and the tab bar stays legible.
class TestTextSize : public QObject
{
    Q_OBJECT

public:
    // Only the rows at this text size, when given: each size is run on its own by CTest.
    explicit TestTextSize(std::optional<qreal> onlySize) : m_onlySize(onlySize) {}

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void scheduleOpensOnTheTalksInProgress_data();
    void scheduleOpensOnTheTalksInProgress();
    void tabLabelsFit_data();
    void tabLabelsFit();

private:
    QList<qreal> sizesRun() const { return m_onlySize ? QList<qreal>{*m_onlySize} : textSizes; }
    void open(const QDateTime &now, qreal textSize);
    QQuickItem *item(const QString &name) const { return findItem(m_window->contentItem(), name); }
    ScheduleDisplay *display() const
    {
        auto *view = m_app->scheduleTab()->activeView();
        return view ? view->findChild<ScheduleDisplay *>() : nullptr;
    }

    std::optional<qreal> m_onlySize;
    QByteArray m_feed;
    std::unique_ptr<TestApplication> m_app;
    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;
    QElapsedTimer m_opened;
    qint64 m_waitedBeforeOpening = 0; // what the thread had waited for a core by then, in ns
    // Every schedule row made since the window was opened.
    QSet<QObject *> m_rowsMade;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// A row is counted as its parts are put in it; a list that makes rows without end is
// stopped here rather than left to fill the machine's memory.
bool TestTextSize::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ChildAdded
        && QByteArray(watched->metaObject()->className()).startsWith("ScheduleItemRenderer")
        && !m_rowsMade.contains(watched)) {
        m_rowsMade.insert(watched);
        if (m_rowsMade.size() > 1000)
            qFatal("the schedule list made more than 1000 rows while opening");
    }
    return false;
}

void TestTextSize::initTestCase()
{
    QQuickStyle::setStyle(QStringLiteral("Material"));
    m_feed = embeddedProgramme();
    QVERIFY(!m_feed.isEmpty());
    qApp->installEventFilter(this);
}

void TestTextSize::init()
{
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
}

void TestTextSize::cleanup()
{
    m_engine.reset();
    m_app.reset();
    m_window = nullptr;
    m_rowsMade.clear();
    Clock::setNow({});
}

void TestTextSize::open(const QDateTime &now, qreal textSize)
{
    Clock::setNow(now);
    FixedNetwork::install({});
    m_app = std::make_unique<TestApplication>(QString::fromUtf8(m_feed), QUrl());
    m_app->setFontScale(textSize);
    m_engine = std::make_unique<QQmlApplicationEngine>();
    m_waitedBeforeOpening = HoldMeter::waitedForACore();
    m_opened.start();
    m_window = loadWindow(*m_engine, m_app.get());
    QVERIFY(m_window);
    m_window->resize(360, 640);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestTextSize::scheduleOpensOnTheTalksInProgress_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<qreal>("textSize");

    // Every start of the programme, a minute before and after it, and the turn of each
    // day from the day before the conference to the day after.
    QList<QDateTime> moments;
    const QMap<QDate, QSet<QTime>> starts = startsIn(embeddedProgramme());
    for (auto day = starts.cbegin(); day != starts.cend(); ++day) {
        for (const QTime &start : day.value()) {
            for (int minutes : {-1, 0, 1})
                moments.append(QDateTime(day.key(), start).addSecs(60 * minutes));
        }
    }
    QVERIFY(starts.size() == 2);
    for (QDate date = starts.firstKey().addDays(-1); date <= starts.lastKey().addDays(1);
         date = date.addDays(1)) {
        moments.append(QDateTime(date, QTime(0, 0, 1)));
        moments.append(QDateTime(date, QTime(23, 59, 59)));
    }
    std::sort(moments.begin(), moments.end());
    for (qreal textSize : sizesRun()) {
        for (const QDateTime &moment : moments) {
            QTest::addRow("%s %s at %.1f", qPrintable(moment.date().toString(u"ddd d")),
                          qPrintable(moment.time().toString(u"HH:mm:ss")), textSize)
                << moment << textSize;
        }
    }
}

void TestTextSize::scheduleOpensOnTheTalksInProgress()
{
    QFETCH(QDateTime, now);
    QFETCH(qreal, textSize);
    open(now, textSize);

    // Rows within the splash screen's time.
    const auto rowsShown = [this] {
        QQuickItem *list = item(u"scheduleList"_qs);
        QQuickItem *content = list ? list->property("contentItem").value<QQuickItem *>() : nullptr;
        if (!content)
            return false;
        const QList<QQuickItem *> children = content->childItems();
        return std::any_of(children.cbegin(), children.cend(), [](const QQuickItem *child) {
            return child->isVisible() && child->objectName().startsWith(u"slot");
        });
    };
    // The app's own time: what a busy machine kept it waiting for a core is left out.
    QTRY_VERIFY_WITH_TIMEOUT(rowsShown(), 5 * 60 * 1000);
    const qint64 waited = (HoldMeter::waitedForACore() - m_waitedBeforeOpening) / 1'000'000;
    QVERIFY2(
        m_opened.elapsed() - waited < 2000,
        qPrintable(u"%1 ms, %2 of them waiting for a core"_qs.arg(m_opened.elapsed()).arg(waited)));

    QQuickItem *list = item(u"scheduleList"_qs);
    QVERIFY(list);
    int firstMarked = -1;
    const ListCollection *slots = display()->rows();
    for (int i = 0; i < slots->length() && firstMarked < 0; ++i) {
        if (slots->objectAt<Scheduled>(i)->inProgress())
            firstMarked = i;
    }
    const auto top = [list] { return list->property("contentY").toReal(); };
    if (firstMarked < 0) {
        // Nothing under way: the day from its start.
        QTRY_VERIFY(item(u"slot0"_qs));
        QTRY_COMPARE(item(u"slot0"_qs)->y(), top());
    } else {
        // The first talk under way is on screen: at the top, under the row before it, or
        // as high as the end of the day lets it come.
        const QString name = u"slot"_qs + QString::number(firstMarked);
        QTRY_VERIFY(item(name));
        const auto onScreen = [&] {
            QQuickItem *row = item(name);
            return row && row->y() >= top() - 1 && row->y() < top() + list->height();
        };
        QTRY_VERIFY2(
            onScreen(),
            qPrintable(u"row at %1, list from %2 to %3"_qs.arg(item(name) ? item(name)->y() : -1)
                           .arg(top())
                           .arg(top() + list->height())));
        QVERIFY(findItem(item(name), u"nowBadge"_qs));
    }
    // The rows made on the way are a few screenfuls (those on screen, a screen below, and
    // those made again as they find their heights), not the day over and over. A screenful
    // counts rows of 48 px, the least a row that can be tapped takes. Rows are made as the
    // list is laid out: once it has settled, no more come.
    QVERIFY(waitUntilSettled(m_window));
    const int screenful = int(std::ceil(list->height() / 48));
    QVERIFY2(
        m_rowsMade.size() <= 3 * screenful,
        qPrintable(u"%1 rows made, a screenful is %2"_qs.arg(m_rowsMade.size()).arg(screenful)));
}

void TestTextSize::tabLabelsFit_data()
{
    QTest::addColumn<qreal>("textSize");
    for (qreal textSize : sizesRun())
        QTest::addRow("%.1f", textSize) << textSize;
}

void TestTextSize::tabLabelsFit()
{
    QFETCH(qreal, textSize);
    open(QDateTime(QDate(2012, 11, 1), QTime(10, 0)), textSize);
    QTRY_VERIFY(item(u"tab3"_qs));
    QVERIFY(waitUntilSettled(m_window));

    // Each label lies within its own button, and between two labels there is a clear gap
    // (8 px), so that they read as two words.
    QList<QRectF> labels;
    for (int i = 0; i < 4; ++i) {
        QQuickItem *tab = item(u"tab"_qs + QString::number(i));
        QQuickItem *label = findItem(tab, u"tabLabel"_qs);
        QVERIFY2(label, "each tab has a label");
        // Whole, in smaller type where it must be: a phone keeps its tabs' names.
        QVERIFY2(!label->property("truncated").toBool(),
                 qPrintable(u"tab %1 reads \"%2\" cut short"_qs.arg(i).arg(textOf(label))));
        const QRectF button = tab->mapRectToScene(QRectF(0, 0, tab->width(), tab->height()));
        // What the label draws, not its box: a label wider than its text is no fault.
        const qreal drawn = std::min(label->width(), label->property("contentWidth").toReal());
        const qreal left = label->property("horizontalAlignment").toInt() == Qt::AlignHCenter
            ? (label->width() - drawn) / 2
            : 0;
        const QRectF text = label->mapRectToScene(QRectF(left, 0, drawn, label->height()));
        QVERIFY2(button.contains(text),
                 qPrintable(u"tab %1: text from %2 to %3, button from %4 to %5"_qs.arg(i)
                                .arg(text.left())
                                .arg(text.right())
                                .arg(button.left())
                                .arg(button.right())));
        if (!labels.isEmpty()) {
            const qreal gap = text.left() - labels.last().right();
            QVERIFY2(gap >= 8,
                     qPrintable(u"%1 px between tab %2 and tab %3"_qs.arg(gap).arg(i - 1).arg(i)));
        }
        labels.append(text);
    }
    saveScreenshot(m_window, u"tabs-at-%1"_qs.arg(textSize));
}

// As QTEST_MAIN, with one option of its own: --text-size F runs only the rows at text size F,
// one of those the table holds.
int main(int argc, char *argv[])
{
    std::optional<qreal> onlySize;
    std::vector<char *> args;
    for (int i = 0; i < argc; ++i) {
        if (qstrcmp(argv[i], "--text-size") == 0 && i + 1 < argc) {
            bool ok = false;
            const qreal size = QByteArray(argv[++i]).toDouble(&ok);
            if (!ok || !textSizes.contains(size)) {
                qCritical("--text-size: %s is none of the sizes tested", argv[i]);
                return 2;
            }
            onlySize = size;
        } else {
            args.push_back(argv[i]);
        }
    }
    int count = int(args.size());
    args.push_back(nullptr);
    QGuiApplication app(count, args.data());
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestTextSize test(onlySize);
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, count, args.data());
}
#include "tst_textsize.moc"
