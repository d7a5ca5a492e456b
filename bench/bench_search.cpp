// What one edit of the Sessions tab's search input costs, against a bare substring scan.
//
// Run it from a Release build:
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEX_BENCHMARKS=ON
//   cmake --build build-release --target bench_search
//   build-release/bench/bench_search
// Each case runs one whole edit as the Sessions list runs it (new filter, refresh of the
// sorted collection), over a generated programme of 10,000 talks, over the embedded one,
// or over one of 100 talks with 80,000-character descriptions (8 MB, the update's cap).
// BM_FairFloor is the floor: the same fields, lower-cased once and joined, found by one
// QStringMatcher scan per session, nothing else. Aims, on one run: a plain word within 2x
// the floor; every case under 16 ms, but the worst runaway pattern over the long fields,
// which stays under 50 ms; the first keystroke after a programme arrives within 2x a
// later one. The ratios are printed at the end.

#include "Conference.h"
#include "FilteredCollection.h"
#include "ListCollection.h"
#include "ProgrammeFeed.h"
#include "QuorvexApplication.h"
#include "SearchFilter.h"
#include "Session.h"
#include "Speaker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringMatcher>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

const char *const firstNames[] = {"Ada",  "Ben",   "Cleo", "Dmitri", "Eve",    "Farah", "Gustav",
                                  "Hana", "Ivo",   "Jun",  "Kemi",   "Lars",   "Mara",  "Nikhil",
                                  "Olu",  "Priya", "Rosa", "Sven",   "Tomasz", "Uma",   "Wen"};
const char *const lastNames[]
    = {"Quill", "Ortiz",   "Marsh",   "Stone",  "Lindqvist", "Okafor",  "Petrov",
       "Novak", "Pereira", "Santoro", "Tanaka", "Valdez",    "Weber",   "Yilmaz",
       "Zhou",  "Brandt",  "Eriksen", "Moreau", "Nakamura",  "Grünwald"};
const char *const words[] = {
    "Flex",     "Spark",   "skins",  "ColdFusion", "servers",    "caching", "mobile",   "phones",
    "tablets",  "layouts", "data",   "queries",    "reports",    "REST",    "services", "security",
    "workflow", "agile",   "teams",  "design",     "frameworks", "MVC",     "events",   "binding",
    "charts",   "deploys", "builds", "modules",    "forms",      "offline"};
const char *const phrases[] = {
    "a practical tour of what works in production and what quietly does not",
    "lessons from two years of shipping small releases to demanding customers",
    "how to keep a growing code base readable without stopping feature work",
    "the tools, habits and checklists that made our releases boring again",
    "measured results, a few surprises and a list of things we would do differently",
    "live demonstrations, sample code and time for your own questions at the end",
};
const char *const streams[] = {"Flex",       "ColdFusion", "CFML", "Process", "Mobile",
                               "Frameworks", "Design",     "Data", "General"};

template <size_t N> const char *pick(std::mt19937 &random, const char *const (&from)[N])
{
    return from[std::uniform_int_distribution<size_t>(0, N - 1)(random)];
}

// A feed of talks shaped like the real one: titles of a few words, HTML descriptions of
// a few hundred characters, one to three speakers drawn from a pool of 2,000.
QByteArray makeFeed(int talks, int descriptionLength = 0)
{
    std::mt19937 random(2012);
    std::uniform_int_distribution<int> anyone(0, 1999), speakerCount(1, 3);
    std::string xml = "<programme version=\"1\">\n";
    for (int i = 0; i < talks; ++i) {
        xml += "<scheduled date=\"01/11/2012\" time=\"10:00 AM\" room=\"Room 1\" "
               "sessionType=\"session\">";
        for (int s = speakerCount(random); s > 0; --s) {
            const int who = anyone(random);
            const std::string name = std::string(firstNames[who % std::size(firstNames)]) + ' '
                + lastNames[(who / 7) % std::size(lastNames)] + ' ' + std::to_string(who);
            xml += "<speaker name=\"" + name + "\" twitter=\"handle" + std::to_string(who)
                + "\">Speaker " + std::to_string(who) + "</speaker>";
        }
        xml += std::string("<session title=\"") + pick(random, words) + ' ' + pick(random, words)
            + " and " + pick(random, words) + ' ' + std::to_string(i) + "\" stream=\""
            + pick(random, streams) + "\"><![CDATA[<p>" + pick(random, phrases) + ", with "
            + pick(random, words) + " and " + pick(random, words) + ".</p><p>"
            + pick(random, phrases) + ".<br />" + pick(random, phrases) + ".</p>";
        // Long descriptions are words and spaces without a line break: the kind of text
        // on which a careless pattern backtracks longest.
        while (descriptionLength > 0
               && int(xml.size() - xml.rfind("<![CDATA[")) < descriptionLength) {
            xml += ' ';
            xml += pick(random, phrases);
        }
        xml += "]]></session>";
        xml += "</scheduled>\n";
    }
    xml += "</programme>\n";
    return QByteArray(xml.data(), qsizetype(xml.size()));
}

struct Programme
{
    std::shared_ptr<ListCollection> sessions = ListCollection::create();
    std::shared_ptr<ListCollection> schedule = ListCollection::create();
    std::shared_ptr<ListCollection> speakers = ListCollection::create();
    // The Sessions list's own rows of the sessions.
    FilteredCollection listed;

    explicit Programme(const QByteArray &feed)
    {
        const std::unique_ptr<Conference> conference(QuorvexApplication::makeConferenceInfo());
        ProgrammeFeed::convertData(*conference, feed, *sessions, *schedule, *speakers);
        listed.setSourceCollection(sessions.get());
    }
};

Programme &generated()
{
    static Programme programme(makeFeed(10000));
    return programme;
}

Programme &longFields()
{
    static Programme programme(makeFeed(100, 80000));
    return programme;
}

Programme &embedded()
{
    static Programme programme([] {
        QFile file(QStringLiteral(QUORVEX_SOURCE_DIR "/data/quorvex.xml"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }());
    return programme;
}

const QString plainWord = QStringLiteral("Caching");

// One edit, as the list runs it: a new filter for the text, the collection refreshed.
void edit(benchmark::State &state, Programme &programme, const QString &text)
{
    auto search = std::make_shared<SearchFilter>(SearchFilter::Records::Sessions, text);
    const auto verdicts = SearchFilter::apply(programme.listed, search);
    state.counters["listed"] = programme.listed.length();
    state.counters["ranAway"] = verdicts->ranAway();
}

// Each session's searched fields lower-cased once and joined, as a search would want them
// ready, and one scan of each joined text for the word: what any plain search must do.
void BM_FairFloor(benchmark::State &state)
{
    std::vector<QString> joined;
    for (const QVariant &item : generated().sessions->source()) {
        const auto *session = qobject_cast<const Session *>(item.value<QObject *>());
        QStringList fields = {session->title(), session->description(), session->stream()};
        for (const QVariant &entry : *session->speakers())
            fields.append(qobject_cast<const Speaker *>(entry.value<QObject *>())->name());
        joined.push_back(fields.join(QChar(0xFFFF)).toLower());
    }
    for (auto _ : state) {
        const QStringMatcher matcher(plainWord.toLower());
        int found = 0;
        for (const QString &text : joined)
            found += matcher.indexIn(text) >= 0;
        benchmark::DoNotOptimize(found);
        state.counters["listed"] = found;
    }
}

void BM_FilterPlainWord(benchmark::State &state)
{
    edit(state, generated(), QString()); // the list as it opens
    for (auto _ : state)
        edit(state, generated(), plainWord);
}

// A programme arrives and the list shows it whole, as when the Sessions tab takes a new
// collection: the list copies the records' lower-cased texts side by side then (a list on
// show once it has drawn; one made ahead while the app is idle, once it is shown).
void BM_ListOpens(benchmark::State &state)
{
    const QByteArray feed = makeFeed(10000);
    for (auto _ : state) {
        state.PauseTiming();
        auto programme = std::make_unique<Programme>(feed);
        state.ResumeTiming();
        edit(state, *programme, QString());
        state.PauseTiming();
        programme.reset();
        state.ResumeTiming();
    }
}

// The first keystroke in that list.
void BM_FirstKeystroke(benchmark::State &state)
{
    const QByteArray feed = makeFeed(10000);
    for (auto _ : state) {
        state.PauseTiming();
        auto programme = std::make_unique<Programme>(feed);
        edit(state, *programme, QString());
        state.ResumeTiming();
        edit(state, *programme, plainWord);
        state.PauseTiming();
        programme.reset();
        state.ResumeTiming();
    }
}

void BM_FilterPattern(benchmark::State &state)
{
    for (auto _ : state)
        edit(state, generated(), QStringLiteral("^the|apps$"));
}

void BM_FilterMultiRepeat(benchmark::State &state)
{
    for (auto _ : state)
        edit(state, generated(), QStringLiteral("\\w+ing \\w+"));
}

// A pattern that is cheap on each field but not over the whole embedded programme.
void BM_FilterRunaway(benchmark::State &state)
{
    for (auto _ : state)
        edit(state, embedded(), QStringLiteral("a?a?a?a?a?a?a?a?.*#"));
}

const QStringList worstPatterns = {
    QStringLiteral(".*#"),          QStringLiteral(".*.*.*#"),   QStringLiteral("(a+)+$"),
    QStringLiteral("(\\w+\\s?)+$"), QStringLiteral("(.*a){12}"), QStringLiteral("([a ]+)*#"),
    QStringLiteral("^(a )*$"),      QStringLiteral("[^#]*#"),    QStringLiteral("a.*#"),
    QStringLiteral("(.*a){"),
};

// Every pattern of the list over the long fields; an iteration counts as its slowest edit.
void BM_FilterWorst(benchmark::State &state)
{
    edit(state, longFields(), QString()); // the list as it opens
    for (auto _ : state) {
        double worst = 0;
        for (qsizetype i = 0; i < worstPatterns.size(); ++i) {
            QElapsedTimer clock;
            clock.start();
            edit(state, longFields(), worstPatterns[i]);
            const double seconds = double(clock.nsecsElapsed()) / 1e9;
            if (seconds > worst) {
                worst = seconds;
                state.counters["worst"] = double(i);
            }
        }
        state.SetIterationTime(worst);
    }
}

} // namespace

BENCHMARK(BM_FairFloor)->Name("BM_FairFloor/10000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterPlainWord)->Name("BM_FilterPlainWord/10000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListOpens)->Name("BM_ListOpens/10000")->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_FirstKeystroke)
    ->Name("BM_FirstKeystroke/10000")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK(BM_FilterPattern)->Name("BM_FilterPattern/10000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterMultiRepeat)->Name("BM_FilterMultiRepeat/10000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterRunaway)->Name("BM_FilterRunaway/embedded")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterWorst)
    ->Name("BM_FilterWorst/longfields")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

namespace {

// Keeps each case's mean time, so the plain word can be set against the floor at the end.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration)
                m_times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
    }

    void printRatio(const char *label, const char *top, const char *bottom) const
    {
        // Names may carry a suffix such as "/iterations:10".
        const auto named = [this](const std::string &name) {
            const auto found = m_times.lower_bound(name);
            return found != m_times.end() && found->first.rfind(name, 0) == 0 ? found
                                                                              : m_times.end();
        };
        const auto over = named(top);
        const auto under = named(bottom);
        if (over != m_times.end() && under != m_times.end() && under->second > 0)
            std::printf("%s: %.2f\n", label, over->second / under->second);
    }

private:
    std::map<std::string, double> m_times;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("plain word / floor", "BM_FilterPlainWord/10000", "BM_FairFloor/10000");
    reporter.printRatio("first keystroke / later one", "BM_FirstKeystroke/10000",
                        "BM_FilterPlainWord/10000");
    benchmark::Shutdown();
    return 0;
}
