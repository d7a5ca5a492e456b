// Arbitrary search texts over a small programme, through the filter that the Sessions and
// Speakers lists install. Whatever the text, the filter returns; the lists keep their
// order and only leave items out; an empty text lists everything; and a text that is
// searched as plain text (no pattern syntax, or not a valid pattern) lists exactly the
// items with a field that holds it, both lower-cased. The pattern engine itself answers
// as the JavaScript engine Qt ships does, on short fields, for every pattern both accept.
//
// Built with -fsanitize=fuzzer; the fixture is tests/data/search.xml (QUORVEX_TEST_DATA).

#include "Conference.h"
#include "EcmaRegExp.h"
#include "FilteredCollection.h"
#include "ListCollection.h"
#include "ProgrammeFeed.h"
#include "QuorvexApplication.h"
#include "SearchFilter.h"
#include "Session.h"
#include "Speaker.h"
#include "regexp/RegExpSyntax.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJSEngine>
#include <QRegularExpression>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// The search input holds no more than this; longer texts only slow the fuzzer down.
constexpr size_t maximumText = 256;

struct Programme
{
    std::shared_ptr<ListCollection> sessions = ListCollection::create();
    std::shared_ptr<ListCollection> schedule = ListCollection::create();
    std::shared_ptr<ListCollection> speakers = ListCollection::create();
    QVariantList allSessions, allSpeakers;

    Programme()
    {
        QFile file(QStringLiteral(QUORVEX_TEST_DATA "/search.xml"));
        const std::unique_ptr<Conference> conference(QuorvexApplication::makeConferenceInfo());
        if (!file.open(QIODevice::ReadOnly)
            || !ProgrammeFeed::convertData(*conference, file.readAll(), *sessions, *schedule, *speakers))
            std::abort();
        allSessions = QVariantList(sessions->begin(), sessions->end());
        allSpeakers = QVariantList(speakers->begin(), speakers->end());
    }
};

Programme &programme()
{
    static int argc = 1;
    static char name[] = "fuzz_filter";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    static Programme instance;
    return instance;
}

QStringList fieldsOf(const QObject *record)
{
    if (const auto *session = qobject_cast<const Session *>(record)) {
        QStringList fields = {session->title(), session->description(), session->stream()};
        for (const QVariant &item : *session->speakers())
            fields.append(qobject_cast<const Speaker *>(item.value<QObject *>())->name());
        return fields;
    }
    const auto *speaker = qobject_cast<const Speaker *>(record);
    return {speaker->name(), speaker->bio(), speaker->twitter()};
}

bool holdsLiterally(const QObject *record, const QString &text)
{
    for (const QString &field : fieldsOf(record)) {
        if (jsLowerCase(field).contains(text))
            return true;
    }
    return false;
}

void check(ListCollection &collection, const QVariantList &all, SearchFilter::Records records,
           const QString &text)
{
    auto search = std::make_shared<SearchFilter>(records, text);
    FilteredCollection shown;
    shown.setSourceCollection(&collection);
    SearchFilter::apply(shown, search);
    const QVariantList listed(shown.begin(), shown.end());

    // A subsequence of the whole list, in its order.
    qsizetype next = 0;
    for (const QVariant &item : listed) {
        while (next < all.size() && all.at(next) != item)
            ++next;
        if (next == all.size())
            std::abort();
        ++next;
    }
    if (text.isEmpty() && listed != all)
        std::abort();
    if (search->method() == SearchFilter::Method::Text) {
        for (const QVariant &item : all) {
            if (holdsLiterally(item.value<QObject *>(), search->pattern()) != listed.contains(item))
                std::abort();
        }
    }
}

// Short fields, where the JavaScript engine's own backtracking limit is rarely reached:
// the fixture's fields cut short, and a few that show line breaks, blanks and repeats.
QStringList shortFields()
{
    QStringList fields = {QString(), u"a\nb\r\n"_qs, u"aaaaaaaaaaaab"_qs, u" \t\u00a0\u2028x"_qs,
                          u"ab_9-(x)[y]{2}|^$.*+?\\"_qs};
    Programme &shown = programme();
    for (const QVariant &item : shown.allSessions + shown.allSpeakers) {
        for (const QString &field : fieldsOf(item.value<QObject *>()))
            fields.append(field.toLower().left(24));
    }
    fields.removeDuplicates();
    return fields;
}

struct JavaScript
{
    QJSEngine js;
    QJSValue make = js.evaluate(QStringLiteral("(function (p) { return new RegExp(p); })"));
};

// Where Qt's JavaScript engine answers otherwise than node, node (and the engine) is right;
// such patterns are not compared. Each case is as narrow as it can be made.
bool nullable(const regexp::Syntax &syntax, int index)
{
    using Kind = regexp::Node::Kind;
    const regexp::Node &node = syntax.nodes[size_t(index)];
    switch (node.kind) {
    case Kind::Char:
    case Kind::Set:
        return false;
    case Kind::Sequence:
        return std::all_of(node.children.begin(), node.children.end(),
                           [&](int child) { return nullable(syntax, child); });
    case Kind::Alternation:
        return std::any_of(node.children.begin(), node.children.end(),
                           [&](int child) { return nullable(syntax, child); });
    case Kind::Group:
        return nullable(syntax, node.children.front());
    case Kind::Repeat:
        return node.min == 0 || nullable(syntax, node.children.front());
    default:
        return true;
    }
}

// A repetition of at least one of something that can match nothing, inside another
// repetition, as (.*()+)+a on "a\nb".
bool holdsNullablePlusInRepeat(const regexp::Syntax &syntax, int index, bool inRepeat)
{
    const regexp::Node &node = syntax.nodes[size_t(index)];
    const bool repeat = node.kind == regexp::Node::Kind::Repeat;
    if (repeat && inRepeat && node.min >= 1 && nullable(syntax, node.children.front()))
        return true;
    return std::any_of(node.children.begin(), node.children.end(), [&](int child) {
        return holdsNullablePlusInRepeat(syntax, child, inRepeat || repeat);
    });
}

bool javaScriptEngineDiffersFromNode(const QString &pattern)
{
    // Qt's engine misses matches where such an inner repetition has to match nothing once
    // the outer one has given back what it took.
    regexp::Syntax syntax;
    QString error;
    if (regexp::parseRegExp(pattern, syntax, error)
        && holdsNullablePlusInRepeat(syntax, syntax.root, false))
        return true;
    // A pattern that opens with groups whose first item is a caret, as (^b)*s: Qt's engine
    // takes it for anchored at the start, though the groups may repeat zero times.
    static const QRegularExpression anchoredGroup(QStringLiteral(R"(^(\((\?:|\?<[^>]*>)?)+\^)"));
    return anchoredGroup.match(pattern).hasMatch();
}

void compareWithJavaScript(const QString &pattern)
{
    static JavaScript reference;
    static const QStringList fields = shortFields();
    const EcmaRegExp regExp(pattern);
    if (!regExp.isValid() || javaScriptEngineDiffersFromNode(pattern))
        return;
    QJSValue theirs = reference.make.call({QJSValue(pattern)});
    if (theirs.isError())
        return;
    const QJSValue test = theirs.property(QStringLiteral("test"));
    QElapsedTimer spent;
    spent.start();
    for (const QString &field : fields) {
        // The reference can take milliseconds a call; an input is not let run into the
        // fuzzer's timeout for it.
        if (spent.elapsed() > 100)
            break;
        // A small budget: a runaway is skipped rather than allowed to time the input out.
        qint64 steps = EcmaRegExp::stepsPerMillisecond;
        const EcmaRegExp::Outcome ours = regExp.search(field, steps);
        if (ours == EcmaRegExp::Outcome::OutOfSteps)
            continue;
        QElapsedTimer clock;
        clock.start();
        const bool found = test.callWithInstance(theirs, {QJSValue(field)}).toBool();
        // A slow answer may be the engine's backtracking limit, which reports no match.
        if (clock.elapsed() > 5)
            continue;
        if (found != (ours == EcmaRegExp::Outcome::Match)) {
            std::fprintf(stderr, "/%s/ on \"%s\": %s here, %s in Qt's JavaScript engine\n",
                         qPrintable(pattern), qPrintable(field), found ? "no match" : "match",
                         found ? "match" : "no match");
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Programme &shown = programme();
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data),
                                           qsizetype(std::min(size, maximumText)));
    check(*shown.sessions, shown.allSessions, SearchFilter::Records::Sessions, text);
    check(*shown.speakers, shown.allSpeakers, SearchFilter::Records::Speakers, text);
    compareWithJavaScript(text.toLower());
    return 0;
}
