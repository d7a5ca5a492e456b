// The search's regular-expression engine against node's, pattern by pattern, over the
// searched fields of a 10,000-session programme (lower-cased, as the lists search them,
// each with whether it is all ASCII, as the search's table knows). A pass tries every
// record's fields in order until one matches. For each pattern both sides first make one
// pass untimed (node's compiled code and caches warm); then come pairs of turns, one of
// node and one of the engine, the side that goes first swapping from pair to pair, so
// that whatever else the machine does falls on both alike. A turn is as many passes as
// make about 5 ms; node times its own inside its own process. Prints for each pattern the
// median times and the median, least and greatest of the pairs' ratios (engine / node),
// then the median of the patterns' ratios, the aims and whether each is met. Pin it to two
// cores:
//
//   cmake --build build-release --target bench_regexp_node
//   taskset -c 4,5 build-release/bench/bench_regexp_node [--pairs N] ['PATTERN' ...]
// Aims: every pattern within 2x node, and the median of the ratios within 1.2x.

#include "EcmaRegExp.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

const char *const words[] = {
    "flex",     "spark",   "skins",  "coldfusion", "servers",    "caching", "mobile",   "phones",
    "tablets",  "layouts", "data",   "queries",    "reports",    "rest",    "services", "security",
    "workflow", "agile",   "teams",  "design",     "frameworks", "mvc",     "events",   "binding",
    "charts",   "deploys", "builds", "modules",    "forms",      "offline", "testing",  "react",
    "angular",  "vue",     "cache",  "query",      "graph",      "async"};
const char *const names[] = {"ada quill",     "ben ortiz",    "cleo marsh",    "dmitri stone",
                             "eve lindqvist", "farah okafor", "gustav petrov", "νικος παπας"};
const char *const phrases[] = {
    "a practical tour of what works in production and what quietly does not. ",
    "lessons from two years of shipping small releases to demanding customers. ",
    "how to keep a growing code base readable without stopping feature work.\n",
    "the tools, habits and checklists that made our releases boring again. ",
    "measured results, a few surprises and a list of things we would do differently. ",
};

template <size_t N> QString pick(std::mt19937 &random, const char *const (&from)[N])
{
    return QString::fromUtf8(from[std::uniform_int_distribution<size_t>(0, N - 1)(random)]);
}

std::vector<QStringList> programme()
{
    std::mt19937 random(7);
    std::vector<QStringList> records;
    for (int i = 0; i < 10'000; ++i) {
        QString description;
        while (description.size() < 300)
            description += pick(random, phrases) + pick(random, words) + u' ';
        records.push_back(
            {pick(random, words) + u' ' + pick(random, words) + u' ' + pick(random, words),
             description, pick(random, words), pick(random, names)});
    }
    return records;
}

// One row of the table: a pattern, and how many of the programme's sessions it is timed
// over (all of them when 0).
struct Row
{
    QString pattern;
    int sessions = 0;
};

std::vector<Row> rows()
{
    std::vector<Row> list;
    for (const char *pattern : {
             // Everyday patterns, and those that once fell back to plain text on such a
             // programme.
             "[a-z]+ [a-z]+ [a-z]+", "a{1,}b{1,}", "s.*s.*s", "(\\w+)\\s\\1", "(?:ab|cd)*e",
             "(data|cloud)+ (mobile|stream)", "mob.*app.*s", "(?<=i)c", "^[^aeiou]*$",
             "\\w+ing \\w+", "cache|query|graph", "^.*design.*$", "\\b\\w{9,}\\b",
             "^(?!.*async)", ".*ing$", "e.*e.*e.*e", "react|angular|vue", "mobile",
             // Where the engine was furthest behind node.
             "(.)(.).?\\2\\1", "[aeiou]{3}", "^.{0,20}$", "\\s{2,}", "οδυσσευς", "^re"})
        list.push_back({QString::fromUtf8(pattern)});
    // Long patterns whose cost once grew with their length.
    list.push_back({QStringLiteral("qz|").repeated(999) + QStringLiteral("mobile")});
    list.push_back({QStringLiteral("(?:[^x]*x){0,3}").repeated(666)});
    list.push_back({QStringLiteral("(?:").repeated(401) + u'e' + QStringLiteral(")").repeated(401)});
    // Node tries every start through all the optional groups: minutes over the whole
    // programme, where few fields hold an x, so this one is timed over its first sessions.
    list.push_back({QStringLiteral("(?:the )?").repeated(1111) + u'x', 10});
    return list;
}

// A pattern as the table shows it.
QString shown(const QString &pattern)
{
    return pattern.size() <= 30 ? pattern
                                : pattern.left(22) + QStringLiteral("…(%1)").arg(pattern.size());
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// A searched field as the search's table holds it: lower-cased, with whether it is all
// ASCII, found once as the table is made.
struct Field
{
    QString text;
    EcmaRegExp::Units units = EcmaRegExp::Units::Unknown;
};

std::vector<std::vector<Field>> fieldsOf(const std::vector<QStringList> &records)
{
    std::vector<std::vector<Field>> table;
    for (const QStringList &record : records) {
        std::vector<Field> &fields = table.emplace_back();
        for (const QString &text : record) {
            const bool ascii = std::all_of(text.cbegin(), text.cend(),
                                           [](QChar c) { return c.unicode() < 0x80; });
            fields.push_back({text, ascii ? EcmaRegExp::Units::Ascii : EcmaRegExp::Units::Unknown});
        }
    }
    return table;
}

} // namespace

int main(int argc, char **argv)
{
    int pairs = 11;
    std::vector<Row> table;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--pairs") == 0 && i + 1 < argc)
            pairs = std::max(1, std::atoi(argv[++i]));
        else
            table.push_back({QString::fromUtf8(argv[i])});
    }
    if (table.empty())
        table = rows();

    const std::vector<QStringList> records = programme();
    const std::vector<std::vector<Field>> fields = fieldsOf(records);
    QJsonArray recordArray;
    for (const QStringList &record : records)
        recordArray.append(QJsonArray::fromStringList(record));

    QProcess node;
    node.start(QStringLiteral("node"),
               {QStringLiteral(QUORVEX_SOURCE_DIR "/bench/regexp-timing.js")});
    if (!node.waitForStarted()) {
        std::fprintf(stderr, "node did not start\n");
        return 1;
    }
    // One request, one line of answer.
    auto ask = [&node](const QJsonObject &request) {
        node.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
        while (!node.canReadLine()) {
            if (!node.waitForReadyRead(-1))
                return QJsonObject();
        }
        return QJsonDocument::fromJson(node.readLine()).object();
    };
    ask(QJsonObject{{"records", recordArray}});

    // The engine's pass over the first count records, each record's fields in order until
    // one matches, as the lists search them.
    auto pass = [&fields](const EcmaRegExp &regExp, size_t count) {
        int found = 0;
        for (size_t r = 0; r < count; ++r) {
            for (const Field &field : fields[r]) {
                qint64 steps = EcmaRegExp::defaultSteps * 40;
                if (regExp.search(field.text, steps, nullptr, field.units)
                    == EcmaRegExp::Outcome::Match) {
                    ++found;
                    break;
                }
            }
        }
        return found;
    };

    constexpr double aimEach = 2.0;
    constexpr double aimMedian = 1.2;
    std::printf("%d pairs a pattern, node and the engine alternated (each pair's first side "
                "swaps), both warm; ratio: engine / node, the median over the pairs\n",
                pairs);
    std::printf("%-32s %8s %10s %10s %7s %7s %7s %6s %5s\n", "pattern", "sessions", "engine ms",
                "node ms", "ratio", "min", "max", "within", "same");
    std::vector<double> ratios;
    bool allSame = true;
    int within = 0;
    for (const Row &row : table) {
        const size_t count = row.sessions > 0 ? std::min(size_t(row.sessions), records.size())
                                              : records.size();
        const EcmaRegExp regExp(row.pattern);
        // Warm: node makes and runs its first pass untimed, the engine one too. The pass
        // takes about how long, so that a turn of each side is long enough to time well.
        QJsonObject theirs = ask(QJsonObject{{"pattern", row.pattern}, {"records", int(count)}});
        QElapsedTimer clock;
        clock.start();
        int found = pass(regExp, count);
        const double once = std::max(double(clock.nsecsElapsed()) / 1e6,
                                     theirs.value("ms").toDouble());
        const int passes = std::clamp(int(std::ceil(5.0 / std::max(once, 0.01))), 1, 20);
        const QJsonObject request{{"pattern", row.pattern}, {"records", int(count)},
                                  {"passes", passes}};
        std::vector<double> mine, nodes, pairRatios;
        bool same = true;
        for (int pair = 0; pair < pairs; ++pair) {
            double engineMs = 0;
            auto engineTurn = [&] {
                clock.start();
                for (int i = 0; i < passes; ++i)
                    found = pass(regExp, count);
                engineMs = double(clock.nsecsElapsed()) / 1e6 / passes;
            };
            if (pair % 2)
                engineTurn();
            theirs = ask(request);
            if (pair % 2 == 0)
                engineTurn();
            const double nodeMs = theirs.value("ms").toDouble();
            mine.push_back(engineMs);
            nodes.push_back(nodeMs);
            pairRatios.push_back(engineMs / nodeMs);
            same = same && found == theirs.value("found").toInt(-1);
        }
        const double ratio = median(pairRatios);
        ratios.push_back(ratio);
        allSame = allSame && same;
        within += ratio <= aimEach;
        std::printf("%s %8zu %10.2f %10.2f %7.2f %7.2f %7.2f %6s %5s\n",
                    qPrintable(shown(row.pattern).leftJustified(32)), count, median(mine), median(nodes), ratio,
                    *std::min_element(pairRatios.begin(), pairRatios.end()),
                    *std::max_element(pairRatios.begin(), pairRatios.end()),
                    ratio <= aimEach ? "yes" : "NO", same ? "yes" : "NO");
        std::fflush(stdout);
    }
    node.closeWriteChannel();
    node.waitForFinished();
    if (std::any_of(table.begin(), table.end(), [](const Row &row) { return row.sessions > 0; }))
        std::printf("a row of fewer sessions is timed over the programme's first ones only: node "
                    "takes minutes over the whole of it\n");
    const double middle = median(ratios);
    std::printf("aim: every pattern within %.1fx node: %s (%d of %zu; worst %.2f)\n", aimEach,
                within == int(ratios.size()) ? "met" : "NOT met", within, ratios.size(),
                *std::max_element(ratios.begin(), ratios.end()));
    std::printf("aim: the median of the per-pattern ratios within %.1fx: %s (%.2f)\n", aimMedian,
                middle <= aimMedian ? "met" : "NOT met", middle);
    std::printf("node's count of matching sessions for every pattern: %s\n",
                allSame ? "yes" : "NO");
    return allSame ? 0 : 2;
}
