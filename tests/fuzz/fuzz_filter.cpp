// Arbitrary search texts over a small programme, through the filter that the Sessions and
// Speakers lists install. Whatever the text, the filter returns; the lists keep their
// order and only leave items out; an empty text lists everything; and a text that is
// searched as plain text (no pattern syntax, or not a valid pattern) lists exactly the
// items with a field that holds it, both lower-cased.
//
// Built with -fsanitize=fuzzer; the fixture is tests/data/search.xml (QUORVEX_TEST_DATA).

#include "Conference.h"
#include "ListCollection.h"
#include "Model.h"
#include "QuorvexAndroidPhone.h"
#include "SearchFilter.h"
#include "Session.h"
#include "Speaker.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdint>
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
        const std::unique_ptr<Conference> conference(QuorvexAndroidPhone::makeConferenceInfo());
        if (!file.open(QIODevice::ReadOnly)
            || !Model::convertData(*conference, file.readAll(), *sessions, *schedule, *speakers))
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
        if (field.toLower().contains(text))
            return true;
    }
    return false;
}

void check(ListCollection &collection, const QVariantList &all, SearchFilter::Records records,
           const QString &text)
{
    auto search = std::make_shared<SearchFilter>(records, text);
    SearchFilter::apply(collection, search);
    const QVariantList listed(collection.begin(), collection.end());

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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Programme &shown = programme();
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data),
                                           qsizetype(std::min(size, maximumText)));
    check(*shown.sessions, shown.allSessions, SearchFilter::Records::Sessions, text);
    check(*shown.speakers, shown.allSpeakers, SearchFilter::Records::Speakers, text);
    return 0;
}
