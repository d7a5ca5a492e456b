// What the search's regular-expression engine costs over the fields of a whole programme,
// against a bare QStringMatcher scan of the same fields (lower-cased once, joined).
//
// Run it from a Release build:
//   cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUORVEX_BENCHMARKS=ON
//   cmake --build build-release --target bench_regexp
//   build-release/bench/bench_regexp
// Aims, on one run: a plain word within 2x the floor; \w+ing \w+ under 16 ms over 10,000
// sessions; each runaway pattern under 50 ms over the programme with 80,000 and 100,000
// character descriptions. The steps-per-ms counter is what EcmaRegExp::stepsPerMillisecond
// should stay below.

#include "EcmaRegExp.h"

#include <QString>
#include <QStringList>
#include <QStringMatcher>

#include <benchmark/benchmark.h>

#include <random>

namespace {

const char *const words[] = {
    "flex",     "spark",   "skins",  "coldfusion", "servers",    "caching", "mobile",   "phones",
    "tablets",  "layouts", "data",   "queries",    "reports",    "rest",    "services", "security",
    "workflow", "agile",   "teams",  "design",     "frameworks", "mvc",     "events",   "binding",
    "charts",   "deploys", "builds", "modules",    "forms",      "offline", "testing",  "caching"};
const char *const names[] = {"ada quill",     "ben ortiz",    "cleo marsh",    "dmitri stone",
                             "eve lindqvist", "farah okafor", "gustav petrov", "hana novak"};
const char *const phrases[] = {
    "a practical tour of what works in production and what quietly does not. ",
    "lessons from two years of shipping small releases to demanding customers. ",
    "how to keep a growing code base readable without stopping feature work.\n",
    "the tools, habits and checklists that made our releases boring again. ",
    "measured results, a few surprises and a list of things we would do differently. ",
};

template <size_t N> const char *pick(std::mt19937 &random, const char *const (&from)[N])
{
    return from[std::uniform_int_distribution<size_t>(0, N - 1)(random)];
}

QString description(std::mt19937 &random, int length)
{
    QString text;
    while (text.size() < length)
        text += QString::fromUtf8(pick(random, phrases));
    text.truncate(length);
    return text;
}

// The searched fields of sessions, already lower-cased: title, description, stream and
// two speakers' names each.
QStringList programme(int sessions, int longLength)
{
    std::mt19937 random(7);
    QStringList fields;
    for (int i = 0; i < sessions; ++i) {
        fields += QStringLiteral("%1 %2 %3")
                      .arg(QString::fromUtf8(pick(random, words)),
                           QString::fromUtf8(pick(random, words)),
                           QString::fromUtf8(pick(random, words)));
        fields += description(random, i < 3 && longLength ? longLength : 300);
        fields += QString::fromUtf8(pick(random, words));
        fields += QString::fromUtf8(pick(random, names));
        fields += QString::fromUtf8(pick(random, names));
    }
    if (longLength) {
        // A hash near the start of one long field, so patterns ending in # get past the
        // literal scan and are really run.
        fields[1].replace(10, 1, u'#');
    }
    return fields;
}

const QStringList &large()
{
    static const QStringList fields = programme(10'000, 0);
    return fields;
}

const QStringList &longFields()
{
    static const QStringList fields = [] {
        QStringList fields = programme(300, 80'000);
        fields[6] = description(*new std::mt19937(3), 100'000);
        return fields;
    }();
    return fields;
}

void searchAll(benchmark::State &state, const QStringList &fields, const QString &pattern)
{
    const EcmaRegExp regExp(pattern);
    qint64 spent = 0, outOfSteps = 0;
    for (auto _ : state) {
        int found = 0;
        for (const QString &field : fields) {
            qint64 steps = EcmaRegExp::defaultSteps;
            const auto outcome = regExp.search(field, steps);
            found += outcome == EcmaRegExp::Outcome::Match;
            outOfSteps += outcome == EcmaRegExp::Outcome::OutOfSteps;
            spent += EcmaRegExp::defaultSteps - steps;
        }
        benchmark::DoNotOptimize(found);
    }
    state.counters["steps/ms"]
        = benchmark::Counter(double(spent) / 1000.0, benchmark::Counter::kIsRate);
    state.counters["outOfSteps"] = double(outOfSteps) / double(state.iterations());
}

void BM_Floor(benchmark::State &state)
{
    // One QStringMatcher scan of all the fields joined, for a word that every scan must
    // read to the end (as an edit must, to list every item that holds it).
    const QString joined = large().join(QChar(u'\x1f'));
    const QStringMatcher matcher(QStringLiteral("mobile"));
    for (auto _ : state) {
        int found = 0;
        for (qsizetype at = matcher.indexIn(joined); at >= 0; at = matcher.indexIn(joined, at + 1))
            ++found;
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond);

void BM_PlainWord(benchmark::State &state)
{
    searchAll(state, large(), QStringLiteral("mobile"));
}
BENCHMARK(BM_PlainWord)->Unit(benchmark::kMillisecond);

void BM_MultiRepeat(benchmark::State &state)
{
    searchAll(state, large(), QStringLiteral("\\w+ing \\w+"));
}
BENCHMARK(BM_MultiRepeat)->Unit(benchmark::kMillisecond);

void BM_ManyRepeats(benchmark::State &state)
{
    searchAll(state, large(), QStringLiteral("[a-z]+ [a-z]+ [a-z]+s$"));
}
BENCHMARK(BM_ManyRepeats)->Unit(benchmark::kMillisecond);

const char *const worst[]
    = {".*#",    ".*.*.*#", "(a+)+$", "(\\w+\\s?)+$", "(.*a){12}", "([a ]+)*#",    "^(a )*$",
       "[^#]*#", "a.*#",    "(.*a){", "(.*a){12}#",   "(?=.*#)z",  "(\\w+)\\s\\1x"};

void BM_Worst(benchmark::State &state)
{
    searchAll(state, longFields(), QString::fromLatin1(worst[state.range(0)]));
    state.SetLabel(worst[state.range(0)]);
}
BENCHMARK(BM_Worst)->DenseRange(0, std::size(worst) - 1)->Unit(benchmark::kMillisecond);

// Searches that spend their whole budget: each should take no longer than the budget's
// milliseconds (EcmaRegExp::defaultSteps is 50 ms of steps).
const char *const exhausting[] = {"(\\w*)*\\1$", "(?:\\w|\\s){3,40000}\\b\\B",
                                  "(?=(\\w+\\s?)+\\1$)\\w", "(?:(\\w)|\\s)+\\1\\1\\1\\1$"};

void BM_WholeBudget(benchmark::State &state)
{
    const EcmaRegExp regExp(QString::fromLatin1(exhausting[state.range(0)]));
    const QString &field = longFields()[1];
    for (auto _ : state) {
        qint64 steps = EcmaRegExp::defaultSteps;
        const auto outcome = regExp.search(field, steps);
        if (outcome != EcmaRegExp::Outcome::OutOfSteps)
            state.SkipWithError("the search ended within its budget");
    }
    state.SetLabel(exhausting[state.range(0)]);
}
BENCHMARK(BM_WholeBudget)->DenseRange(0, std::size(exhausting) - 1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
