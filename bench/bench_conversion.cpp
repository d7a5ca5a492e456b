// How much the conversion of a large feed costs beyond parsing its XML.
//
// Run it from a Release build:
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEX_BENCHMARKS=ON
//   cmake --build build-release --target bench_conversion
//   build-release/bench/bench_conversion
// It generates a feed of 20,000 slots and 4,000 speakers (about 35 MB) in memory, times a
// bare read of it with QXmlStreamReader and the whole conversion (ProgrammeFeed::convertData), and
// prints the ratio of the two at the end; the aim is a ratio within 3. Tearing down the
// collections is left out. It also times the markup stripping of 1 MB of markup-heavy
// text (aim: well under 100 ms), and, for an update of 10,000 slots, its read, its install
// and its comparison with the embedded programme, with the ratio of comparison to read at
// the end. The usual Google Benchmark flags apply, e.g. --benchmark_repetitions=5.

#include "Conference.h"
#include "FeedGenerator.h"
#include "FeedReader.h"
#include "HTML.h"
#include "ListCollection.h"
#include "ProgrammeFeed.h"
#include "ProgrammeDiff.h"
#include "QuorvexApplication.h"

#include <QByteArray>
#include <QFile>
#include <QXmlStreamReader>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <malloc.h>
#include <map>
#include <memory>

namespace {

using FeedGenerator::makeFeed;

const QByteArray &feed()
{
    static const QByteArray bytes = makeFeed();
    return bytes;
}

const QByteArray &updateFeed()
{
    static const QByteArray bytes = makeFeed(FeedGenerator::Shape::CharacterData, 10000);
    return bytes;
}

void BM_Parse(benchmark::State &state)
{
    const QByteArray &bytes = feed();
    for (auto _ : state) {
        QXmlStreamReader reader(bytes);
        while (!reader.atEnd())
            reader.readNext();
        if (reader.hasError())
            state.SkipWithError("the generated feed is not well-formed");
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["MB"] = double(bytes.size()) / (1 << 20);
}

void BM_Convert(benchmark::State &state)
{
    const QByteArray &bytes = feed();
    const std::unique_ptr<Conference> conference(QuorvexApplication::makeConferenceInfo());
    for (auto _ : state) {
        auto sessions = ListCollection::create(), schedule = ListCollection::create(),
             speakers = ListCollection::create();
        if (!ProgrammeFeed::convertData(*conference, bytes, *sessions, *schedule, *speakers))
            state.SkipWithError("the generated feed is not well-formed");

        state.PauseTiming();
        state.counters["slots"] = schedule->length();
        state.counters["speakers"] = speakers->length();
        sessions.reset();
        schedule.reset();
        speakers.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// What the user-interface thread does with a newer programme of 10,000 slots once its
// records have been read and sorted on the reader thread: three new collections take them
// (the collections that the schedule, sessions and speakers lists would show). With
// state.range(0) == 0 the orders read with the feed are dropped, so the collections sort on
// this thread, as they did before the reader sorted. Aim: within 50 ms.
void BM_InstallUpdate(benchmark::State &state)
{
    const std::unique_ptr<Conference> conference(QuorvexApplication::makeConferenceInfo());
    const ProgrammeFeed::Days days = ProgrammeFeed::Days::of(*conference);
    for (auto _ : state) {
        state.PauseTiming();
        FeedReader reader(updateFeed());
        ProgrammeFeed::Programme programme;
        if (!ProgrammeFeed::readFeed(days, reader, programme))
            state.SkipWithError("the generated feed is not well-formed");
        if (state.range(0) == 0) {
            programme.sessionsOrder = {};
            programme.scheduleOrder = {};
            programme.speakersOrder = {};
        }
        auto sessions = ListCollection::create(), schedule = ListCollection::create(),
             speakers = ListCollection::create();
        state.ResumeTiming();

        ProgrammeFeed::install(std::move(programme), *sessions, *schedule, *speakers);

        state.PauseTiming();
        state.counters["slots"] = schedule->length();
        sessions.reset();
        schedule.reset();
        speakers.reset();
        state.ResumeTiming();
    }
}

// Bytes of the heap in use, large blocks included.
qint64 heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

// What the records of the update's read hold on the heap, against the feed's own size.
qint64 s_recordsHeap = 0;

// The reader thread's read of a newer programme of 10,000 slots: the yardstick of the
// comparison below. It also weighs the records it makes.
void BM_ReadUpdate(benchmark::State &state)
{
    const std::unique_ptr<Conference> conference(QuorvexApplication::makeConferenceInfo());
    const ProgrammeFeed::Days days = ProgrammeFeed::Days::of(*conference);
    for (auto _ : state) {
        const qint64 before = heapInUse();
        FeedReader reader(updateFeed());
        ProgrammeFeed::Programme programme;
        if (!ProgrammeFeed::readFeed(days, reader, programme))
            state.SkipWithError("the generated feed is not well-formed");
        state.PauseTiming();
        s_recordsHeap = heapInUse() - before;
        state.counters["heapPerSlot"] = double(s_recordsHeap) / double(programme.schedule.size());
        programme = {};
        state.ResumeTiming();
    }
}

// What follows that read on the same thread before the update is shown: the embedded
// programme read again and compared with the newer one, each item matched by title and
// speakers. Aim: within a quarter of the read.
void BM_CompareProgrammes(benchmark::State &state)
{
    const std::unique_ptr<Conference> conference(QuorvexApplication::makeConferenceInfo());
    const ProgrammeFeed::Days days = ProgrammeFeed::Days::of(*conference);
    FeedReader reader(updateFeed());
    ProgrammeFeed::Programme newer;
    if (!ProgrammeFeed::readFeed(days, reader, newer))
        state.SkipWithError("the generated feed is not well-formed");
    QFile file(QuorvexApplication::embeddedFeedPath());
    if (!file.open(QIODevice::ReadOnly))
        state.SkipWithError("the embedded feed cannot be read");
    const QByteArray embedded = file.readAll();
    for (auto _ : state) {
        FeedReader older(embedded);
        ProgrammeFeed::Programme programme;
        if (!ProgrammeFeed::readFeed(days, older, programme))
            state.SkipWithError("the embedded feed is not well-formed");
        const ProgrammeDiff diff = ProgrammeDiff::compare(programme.schedule, newer.schedule);
        benchmark::DoNotOptimize(diff.added.size());
    }
}

// 1 MB of the markup feeds are full of: paragraphs, breaks, links and entities.
void BM_StripMarkup(benchmark::State &state)
{
    const QString markup = QStringLiteral(
        "<p>word <b>bold</b>&nbsp;and <a href=\"https://example.org/\">a link</a> &amp; more"
        "&mdash;done.</p><br />\t");
    QString text;
    while (text.size() < (1 << 20))
        text += markup;
    qsizetype kept = 0;
    for (auto _ : state)
        kept = HTML::stripTags(text).size();
    state.counters["kept"] = double(kept);
    state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(QChar)));
}

BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond)->MinTime(5.0);
BENCHMARK(BM_Convert)->Unit(benchmark::kMillisecond)->MinTime(5.0);
BENCHMARK(BM_InstallUpdate)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ReadUpdate)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_CompareProgrammes)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_StripMarkup)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Shows every result as usual and keeps the mean time of each benchmark for the ratio.
class RatioReporter : public benchmark::BenchmarkReporter
{
public:
    RatioReporter() : m_display(benchmark::CreateDefaultDisplayReporter()) {}

    bool ReportContext(const Context &context) override { return m_display->ReportContext(context); }
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                auto &[total, count] = m_times[run.run_name.function_name];
                total += run.GetAdjustedRealTime();
                ++count;
            }
        }
        m_display->ReportRuns(runs);
    }
    void Finalize() override { m_display->Finalize(); }

    double mean(const std::string &name) const
    {
        const auto found = m_times.find(name);
        return found == m_times.end() ? 0 : found->second.first / found->second.second;
    }

private:
    std::unique_ptr<benchmark::BenchmarkReporter> m_display;
    std::map<std::string, std::pair<double, int>> m_times;
};

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double parse = reporter.mean("BM_Parse"), convert = reporter.mean("BM_Convert");
    if (parse > 0 && convert > 0)
        std::printf("conversion / bare parse: %.2fx (aim: within 3x)\n", convert / parse);
    const double read = reporter.mean("BM_ReadUpdate"),
                 compare = reporter.mean("BM_CompareProgrammes");
    if (read > 0 && compare > 0)
        std::printf("comparison / read of the update: %.2fx (aim: within 0.25x)\n",
                    compare / read);
    if (s_recordsHeap > 0)
        std::printf("records' heap / update feed: %.1fx (%lld of %lld bytes)\n",
                    double(s_recordsHeap) / double(updateFeed().size()), s_recordsHeap,
                    qint64(updateFeed().size()));
    return 0;
}
