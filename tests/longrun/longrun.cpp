// quorvex_longrun: the app's real window, driven as a restless user would for a while:
// taps on whatever buttons a screen shows, searches with every kind of text, pushes and
// Backs, tab switches, swipes and flicks, with the programme and the tweets coming from a
// local server. It prints the resident memory at the start, after the warm-up and at the
// end, and every warning seen; it fails when memory grew more than 10% after the warm-up
// or anything warned (on the sanitizer build, when anything warned or leaked).
//
//   quorvex_longrun --update-url URL --search-url URL [--seconds N] [--seed N]
//
// tools/longrun.sh starts the dev server and runs this under Xvfb.

#include "HttpRequest.h"
#include "NetworkInfo.h"
#include "QuorvexApplication.h"
#include "TwitterView.h"
#include "UrlOpener.h"
#include "ViewNavigator.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMap>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include <cstdio>
#include <malloc.h>

Q_IMPORT_QML_PLUGIN(Quorvex_BehaviourPlugin)
Q_IMPORT_QML_PLUGIN(QuorvexPlugin)

using namespace Qt::StringLiterals;

namespace {

QStringList s_warnings;
int s_warningCount = 0;

void collectWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    ++s_warningCount;
    if (!s_warnings.contains(message) && s_warnings.size() < 50)
        s_warnings.append(message);
    std::fprintf(stderr, "warning: %s\n", qPrintable(message));
}

long residentKb()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// Resident memory read the same way each time: after the script engine's garbage collection
// and with the allocator's free pages handed back, so that neither when the collector last
// ran nor how much freed memory the allocator keeps for its threads passes for growth.
long settledResidentKb(QQmlEngine *engine)
{
    engine->collectGarbage();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    malloc_trim(0);
    return residentKb();
}

// The programme comes from the dev server: the phone is on Wi-Fi.
class OnWifi : public NetworkInfo
{
public:
    bool isSupported() const override { return true; }
    QList<Interface> interfaces() const override { return {{u"wifi"_s, true}}; }
};

// Mail and web addresses go nowhere.
class NoHandlers : public UrlOpener
{
public:
    bool open(const QString &) override { return true; }
};

// The conference app with its update request sent to the dev server.
class Phone : public QuorvexApplication
{
public:
    explicit Phone(const QUrl &update)
    {
        setNewData(new HttpRequest(update, HttpRequest::Format::Xml));
    }
};

// Search texts of every kind: plain, mixed case, accents, other scripts, emoji, pattern
// characters, markup, blanks, and long pastes.
const QStringList searchTexts = {
    u""_s,
    u"a"_s,
    u"Ada"_s,
    u"ADA"_s,
    u"talk"_s,
    u"é"_s,
    u"Ünïcödé"_s,
    u"日本語"_s,
    u"مرحبا"_s,
    u"🙂"_s,
    u"(a+)+$"_s,
    u"["_s,
    u"\\"_s,
    u".*"_s,
    u"^$"_s,
    u"a|b"_s,
    u"(?<x>a)\\k<x>"_s,
    u"<b>x</b>"_s,
    u"&amp;"_s,
    u"%s%n"_s,
    u"   "_s,
    u"\t"_s,
    u"0"_s,
    u"Session"_s,
    u"@qvx"_s,
    u"#qvxlive"_s,
};

class Walker
{
public:
    Walker(Phone *phone, QQuickWindow *window, quint32 seed)
        : m_phone(phone), m_window(window), m_random(seed)
    {
    }

    void step();
    // A person's pause between two steps: the walk goes at a person's pace, not at the
    // window's, so the pause is the point rather than a wait for work to finish.
    void settle(int milliseconds) { QTest::qWait(milliseconds); }
    QMap<QString, int> actions() const { return m_actions; }
    QSet<QString> screens() const { return m_screens; }

private:
    QList<QQuickItem *> visible(const char *className) const;
    void tapItem(QQuickItem *item);
    void tapButton();
    void search();
    void flick();
    void swipe();
    void key(Qt::Key key);
    void type(const QString &text);
    int pick(int n) { return n > 0 ? int(m_random.bounded(n)) : 0; }

    Phone *m_phone;
    QQuickWindow *m_window;
    QRandomGenerator m_random;
    QMap<QString, int> m_actions;
    QSet<QString> m_screens;
};

QList<QQuickItem *> Walker::visible(const char *className) const
{
    QList<QQuickItem *> found;
    const QRectF window(0, 0, m_window->width(), m_window->height());
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *item) {
        if (!item->isVisible() || item->opacity() <= 0)
            return;
        if (item->inherits(className) && item->isEnabled() && item->width() > 0) {
            const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            if (window.contains(box.center()))
                found.append(item);
        }
        for (QQuickItem *child : item->childItems())
            walk(child);
    };
    walk(m_window->contentItem());
    return found;
}

void Walker::tapItem(QQuickItem *item)
{
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(m_window, Qt::LeftButton, {}, centre.toPoint());
}

void Walker::tapButton()
{
    const QList<QQuickItem *> buttons = visible("QQuickAbstractButton");
    if (buttons.isEmpty())
        return;
    tapItem(buttons.at(pick(int(buttons.size()))));
    ++m_actions[u"taps"_s];
}

void Walker::search()
{
    const QList<QQuickItem *> fields = visible("QQuickTextInput");
    if (fields.isEmpty())
        return;
    QQuickItem *field = fields.at(pick(int(fields.size())));
    tapItem(field);
    const int which = pick(int(searchTexts.size()) + 2);
    if (which < searchTexts.size()) {
        field->setProperty("text", QString());
        type(searchTexts.at(which));
    } else {
        // A paste: one long text at once.
        field->setProperty("text", QString(200 + pick(2000), QChar(u"aé日🙂("_s.at(pick(5)))));
    }
    ++m_actions[u"searches"_s];
}

void Walker::flick()
{
    const QList<QQuickItem *> lists = visible("QQuickFlickable");
    if (lists.isEmpty())
        return;
    QQuickItem *list = lists.at(pick(int(lists.size())));
    const QPointF centre = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
    const int dy = (pick(2) ? 1 : -1) * int(list->height() / 3);
    const QPoint from = centre.toPoint() - QPoint(0, dy / 2),
                 to = centre.toPoint() + QPoint(0, dy / 2);
    QTest::mousePress(m_window, Qt::LeftButton, {}, from);
    for (int i = 1; i <= 5; ++i)
        QTest::mouseMove(m_window, from + (to - from) * i / 5, 10);
    QTest::mouseRelease(m_window, Qt::LeftButton, {}, to, 10);
    ++m_actions[u"flicks"_s];
}

void Walker::swipe()
{
    const int dx = pick(2) ? 200 : -200;
    const QPoint from(m_window->width() / 2 - dx / 2, m_window->height() / 2);
    const QPoint to(from.x() + dx, from.y());
    QTest::mousePress(m_window, Qt::LeftButton, {}, from);
    QTest::mouseMove(m_window, (from + to) / 2, 20);
    QTest::mouseRelease(m_window, Qt::LeftButton, {}, to, 50);
    ++m_actions[u"swipes"_s];
}

void Walker::key(Qt::Key key)
{
    QTest::keyClick(m_window, key);
    ++m_actions[key == Qt::Key_Escape ? u"backs"_s : u"menu keys"_s];
}

// One key press and release per character, as a keyboard that has them all would send.
void Walker::type(const QString &text)
{
    for (const char32_t character : text.toUcs4()) {
        const QString typed = QString::fromUcs4(&character, 1);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, typed);
        QGuiApplication::sendEvent(m_window, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, typed);
        QGuiApplication::sendEvent(m_window, &release);
    }
}

void Walker::step()
{
    if (ViewNavigator *navigator = m_phone->activeNavigator()) {
        if (const View *view = navigator->activeView())
            m_screens.insert(
                QString::fromLatin1(view->metaObject()->className()).section(u'_', 0, 0));
        // Deep enough: walk back up now and then rather than ever further.
        if (navigator->length() > 5) {
            key(Qt::Key_Escape);
            return;
        }
    }
    const int roll = pick(100);
    if (roll < 40)
        tapButton();
    else if (roll < 55)
        search();
    else if (roll < 65)
        flick();
    else if (roll < 75)
        swipe();
    else if (roll < 90)
        key(Qt::Key_Escape);
    else if (roll < 93)
        key(Qt::Key_Menu);
    else {
        const QList<ViewNavigator *> tabs = m_phone->navigators();
        m_phone->setSelectedIndex(pick(int(tabs.size())));
        ++m_actions[u"tab switches"_s];
    }
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption updateOption(u"update-url"_s, u"The programme's address."_s, u"URL"_s);
    const QCommandLineOption searchOption(u"search-url"_s, u"The tweet search's address."_s,
                                          u"URL"_s);
    const QCommandLineOption secondsOption(u"seconds"_s, u"How long to walk (default 600)."_s,
                                           u"N"_s, u"600"_s);
    const QCommandLineOption seedOption(u"seed"_s, u"Seed of the walk (default 1)."_s, u"N"_s,
                                        u"1"_s);
    parser.addOptions({updateOption, searchOption, secondsOption, seedOption});
    parser.process(app);
    const int seconds = parser.value(secondsOption).toInt();
    if (!parser.isSet(updateOption) || !parser.isSet(searchOption) || seconds <= 0) {
        std::fprintf(stderr, "%s", qPrintable(parser.helpText()));
        return 2;
    }

    qInstallMessageHandler(collectWarnings);
    QQuickStyle::setStyle(u"Material"_s);
    NetworkInfo::setCurrent(std::make_unique<OnWifi>());
    UrlOpener::setCurrent(std::make_unique<NoHandlers>());
    Phone phone(QUrl(parser.value(updateOption)));
    phone.setTweetSearch({QUrl(parser.value(searchOption)), std::chrono::seconds(2)});
    QQmlApplicationEngine engine;
    engine.setInitialProperties({{u"application"_s, QVariant::fromValue<QObject *>(&phone)}});
    engine.load(QUrl(u"qrc:/qt/qml/Quorvex/Main.qml"_s));
    if (engine.rootObjects().isEmpty())
        return 2;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window || !QTest::qWaitForWindowExposed(window))
        return 2;

    Walker walker(&phone, window, parser.value(seedOption).toUInt());
    walker.settle(2500); // the splash, and the newer programme arriving
    const long startKb = residentKb();
    // Caches, fonts and pictures fill up at first; growth counts from here on.
    const int warmUp = std::min(60, seconds / 3);
    long warmKb = -1;
    long peakKb = startKb;
    QElapsedTimer clock;
    clock.start();
    int steps = 0;
    while (clock.elapsed() < seconds * 1000LL) {
        walker.step();
        walker.settle(100 + int(QRandomGenerator::global()->bounded(200)));
        ++steps;
        peakKb = std::max(peakKb, residentKb());
        if (warmKb < 0 && clock.elapsed() >= warmUp * 1000LL)
            warmKb = settledResidentKb(&engine);
    }
    walker.settle(1000);
    const long endKb = settledResidentKb(&engine);

    std::printf("long run: %d s, %d steps", seconds, steps);
    const QMap<QString, int> actions = walker.actions();
    for (auto it = actions.cbegin(); it != actions.cend(); ++it)
        std::printf(", %d %s", it.value(), qPrintable(it.key()));
    QStringList screens = walker.screens().values();
    screens.sort();
    std::printf("\nscreens: %s\n", qPrintable(screens.join(u", "_s)));
    std::printf("resident memory: start %.1f MB, after %d s %.1f MB, end %.1f MB (%+.1f%%), "
                "peak %.1f MB\n",
                startKb / 1024.0, warmUp, warmKb / 1024.0, endKb / 1024.0,
                100.0 * (endKb - warmKb) / warmKb, peakKb / 1024.0);
    std::printf("warnings: %d\n", s_warningCount);
    for (const QString &warning : std::as_const(s_warnings))
        std::printf("  %s\n", qPrintable(warning));

#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer holds freed memory in quarantine and keeps a pool for each size of
    // block, so resident memory tells little of what the app holds; its leak report at exit
    // judges this build instead.
    const bool flat = true;
    std::printf("memory growth is not judged under AddressSanitizer\n");
#else
    const bool flat = endKb <= warmKb * 1.10;
    if (!flat)
        std::printf("FAIL: memory grew more than 10%% after the warm-up\n");
#endif
    if (s_warningCount > 0)
        std::printf("FAIL: warnings\n");
    // Out before the objects go: a leak found at exit ends the process without flushing.
    std::fflush(stdout);
    return flat && s_warningCount == 0 ? 0 : 1;
}
