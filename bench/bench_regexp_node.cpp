// The search's regular-expression engine against node's, pattern by pattern, over the
// searched fields of a 10,000-session programme (lower-cased, as the lists search them).
// Both sides time a pass over every record, each record's fields tried in order until one
// matches, as the median of several passes; node times itself, inside its own process.
// Prints each pattern's ratio (engine / node) and the ratio of the median times.
//
//   cmake --build build-release --target bench_regexp_node
//   build-release/bench/bench_regexp_node
//   build-release/bench/bench_regexp_node 'PATTERN' ...   (those patterns only)
// Aim: the median time per pattern within 1.5x node's.

#include "EcmaRegExp.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <cstdio>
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

const char *const patterns[] = {
    // Everyday patterns, and those that once fell back to plain text on such a programme.
    "[a-z]+ [a-z]+ [a-z]+", "a{1,}b{1,}",        "s.*s.*s",
    "(\\w+)\\s\\1",         "(?:ab|cd)*e",       "(data|cloud)+ (mobile|stream)",
    "mob.*app.*s",          "(?<=i)c",           "^[^aeiou]*$",
    "\\w+ing \\w+",         "cache|query|graph", "^.*design.*$",
    "\\b\\w{9,}\\b",        "^(?!.*async)",      ".*ing$",
    "e.*e.*e.*e",           "react|angular|vue", "mobile"};

constexpr int runs = 5;

} // namespace

int main(int argc, char **argv)
{
    const std::vector<QStringList> records = programme();
    QJsonArray recordArray;
    for (const QStringList &fields : records)
        recordArray.append(QJsonArray::fromStringList(fields));
    QStringList patternList;
    for (const char *pattern : patterns)
        patternList += QString::fromUtf8(pattern);
    if (argc > 1) {
        patternList.clear();
        for (int i = 1; i < argc; ++i)
            patternList += QString::fromUtf8(argv[i]);
    }

    QProcess node;
    node.start(QStringLiteral("node"),
               {QStringLiteral(QUORVEX_SOURCE_DIR "/bench/regexp-timing.js")});
    if (!node.waitForStarted()) {
        std::fprintf(stderr, "node did not start\n");
        return 1;
    }
    node.write(QJsonDocument(QJsonObject{{"patterns", QJsonArray::fromStringList(patternList)},
                                         {"records", recordArray},
                                         {"runs", runs}})
                   .toJson(QJsonDocument::Compact));
    node.closeWriteChannel();
    node.waitForFinished(-1);
    const QJsonArray baseline = QJsonDocument::fromJson(node.readAllStandardOutput()).array();
    if (baseline.size() != patternList.size()) {
        std::fprintf(stderr, "node gave no timings\n");
        return 1;
    }

    std::vector<double> ours, theirs;
    std::printf("%-32s %10s %10s %7s %8s\n", "pattern", "engine ms", "node ms", "ratio", "same");
    for (qsizetype p = 0; p < patternList.size(); ++p) {
        const EcmaRegExp regExp(patternList[p]);
        std::vector<double> times;
        int found = 0;
        for (int run = 0; run < runs; ++run) {
            QElapsedTimer clock;
            clock.start();
            found = 0;
            for (const QStringList &fields : records) {
                for (const QString &field : fields) {
                    qint64 steps = EcmaRegExp::defaultSteps * 40;
                    if (regExp.search(field, steps) == EcmaRegExp::Outcome::Match) {
                        ++found;
                        break;
                    }
                }
            }
            times.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        std::sort(times.begin(), times.end());
        const double mine = times[times.size() / 2];
        const double node = baseline[p].toObject().value("ms").toDouble();
        const bool same = found == baseline[p].toObject().value("found").toInt();
        ours.push_back(mine);
        theirs.push_back(node);
        std::printf("%-32s %10.2f %10.2f %7.2f %8s\n", qPrintable(patternList[p]), mine, node,
                    mine / node, same ? "yes" : "NO");
    }
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    std::printf("median per pattern: engine %.2f ms, node %.2f ms, ratio %.2f\n", median(ours),
                median(theirs), median(ours) / median(theirs));
    return 0;
}
