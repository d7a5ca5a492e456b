// What one edit of the Sessions tab's search input costs, against a bare substring scan.
//
// Run it from a Release build:
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEX_BENCHMARKS=ON
//   cmake --build build-release --target bench_search
//   build-release/bench/bench_search
// Each case runs one whole edit as the Sessions list runs it (new filter, refresh of the
// sorted collection), over a generated programme of 10,000 talks or over the embedded one.
// BM_SubstringScan is the floor: a case-insensitive QString::contains over the same fields,
// nothing else. Aims, on one run: a plain word within 2x the floor and under 16 ms; a
// pattern under 50 ms; a runaway pattern under 50 ms over the embedded programme. The
// ratio of plain word to floor is printed at the end.

#include "Conference.h"
#include "ListCollection.h"
#include "Model.h"
#include "QuorvexAndroidPhone.h"
#include "SearchFilter.h"
#include "Session.h"
#include "Speaker.h"

#include <QCoreApplication>
#include <QFile>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>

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
QByteArray makeFeed(int talks)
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
            + pick(random, phrases) + ".<br />" + pick(random, phrases) + ".</p>]]></session>";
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
    std::shared_ptr<LowerCaseCache> cache = std::make_shared<LowerCaseCache>();

    explicit Programme(const QByteArray &feed)
    {
        const std::unique_ptr<Conference> conference(QuorvexAndroidPhone::makeConferenceInfo());
        Model::convertData(*conference, feed, *sessions, *schedule, *speakers);
    }
};

Programme &generated()
{
    static Programme programme(makeFeed(10000));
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
    auto search
        = std::make_shared<SearchFilter>(SearchFilter::Records::Sessions, text, programme.cache);
    SearchFilter::apply(*programme.sessions, search);
    state.counters["listed"] = programme.sessions->length();
    state.counters["ranAway"] = search->ranAway();
}

void BM_SubstringScan(benchmark::State &state)
{
    const ListCollection &sessions = *generated().sessions;
    for (auto _ : state) {
        int found = 0;
        for (const QVariant &item : sessions.source()) {
            const auto *session = qobject_cast<const Session *>(item.value<QObject *>());
            bool hit = session->title().contains(plainWord, Qt::CaseInsensitive)
                || session->description().contains(plainWord, Qt::CaseInsensitive)
                || session->stream().contains(plainWord, Qt::CaseInsensitive);
            for (const QVariant &entry : *session->speakers()) {
                if (hit)
                    break;
                hit = qobject_cast<const Speaker *>(entry.value<QObject *>())
                          ->name()
                          .contains(plainWord, Qt::CaseInsensitive);
            }
            found += hit;
        }
        benchmark::DoNotOptimize(found);
        state.counters["listed"] = found;
    }
}

void BM_FilterPlainWord(benchmark::State &state)
{
    edit(state, generated(), QString()); // the list as it opens, texts lower-cased once
    for (auto _ : state)
        edit(state, generated(), plainWord);
}

void BM_FilterPattern(benchmark::State &state)
{
    for (auto _ : state)
        edit(state, generated(), QStringLiteral("^the|apps$"));
}

// The worst pattern found among those that pass the up-front check: cheap on each field
// but not over the whole programme, so the edit runs into its time budget and is finished
// as plain text. Nested repetitions such as (\w+\s?)+$ never reach the engine.
void BM_FilterRunaway(benchmark::State &state)
{
    for (auto _ : state)
        edit(state, embedded(), QStringLiteral("a?a?a?a?a?a?a?a?.*#"));
}

} // namespace

BENCHMARK(BM_SubstringScan)->Name("BM_SubstringScan/10000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterPlainWord)->Name("BM_FilterPlainWord/10000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterPattern)->Name("BM_FilterPattern/10000")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterRunaway)->Name("BM_FilterRunaway/embedded")->Unit(benchmark::kMillisecond);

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

    void printRatio() const
    {
        const auto floor = m_times.find("BM_SubstringScan/10000");
        const auto plain = m_times.find("BM_FilterPlainWord/10000");
        if (floor != m_times.end() && plain != m_times.end() && floor->second > 0)
            std::printf("plain word / floor: %.2f\n", plain->second / floor->second);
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
    reporter.printRatio();
    benchmark::Shutdown();
    return 0;
}
