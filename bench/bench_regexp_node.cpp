// The search's regular-expression engine against node's, pattern by pattern, over the
// searched fields of a 10,000-session programme (lower-cased, as the lists search them).
// A pass tries every record's fields in order until one matches. For each pattern both
// sides first make one pass untimed (node's compiled code and caches warm), then the two
// take turns, pass by pass, so that whatever else the machine does falls on both alike;
// node times its own passes inside its own process. Prints each pattern's median times and
// their ratio (engine / node), then the median of those ratios. Pin it to two cores:
//
//   cmake --build build-release --target bench_regexp_node
//   taskset -c 0,1 build-release/bench/bench_regexp_node [--runs N] ['PATTERN' ...]
// Aim: every pattern within 2x node, and the median of the ratios within 1.2x.

#include "EcmaRegExp.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>

#include <algorithm>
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

QStringList patterns()
{
    QStringList list = {
        // Everyday patterns, and those that once fell back to plain text on such a programme.
        "[a-z]+ [a-z]+ [a-z]+", "a{1,}b{1,}", "s.*s.*s", "(\\w+)\\s\\1", "(?:ab|cd)*e",
        "(data|cloud)+ (mobile|stream)", "mob.*app.*s", "(?<=i)c", "^[^aeiou]*$",
        "\\w+ing \\w+", "cache|query|graph", "^.*design.*$", "\\b\\w{9,}\\b",
        "^(?!.*async)", ".*ing$", "e.*e.*e.*e", "react|angular|vue", "mobile",
        // Where the engine was furthest behind node.
        "(.)(.).?\\2\\1", "[aeiou]{3}", "^.{0,20}$", "\\s{2,}", "οδυσσευς", "^re"};
    // Long patterns whose cost once grew with their length.
    list += QStringLiteral("qz|").repeated(999) + QStringLiteral("mobile");
    list += QStringLiteral("(?:[^x]*x){0,3}").repeated(666);
    list += QStringLiteral("(?:").repeated(401) + u'e' + QStringLiteral(")").repeated(401);
    return list;
}

// A pattern as the table shows it.
QString shown(const QString &pattern)
{
    return pattern.size() <= 30 ? pattern
                                : pattern.left(22) + QStringLiteral("…(%1)").arg(pattern.size());
}

} // namespace

int main(int argc, char **argv)
{
    int runs = 9;
    QStringList patternList;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            patternList += QString::fromUtf8(argv[i]);
    }
    if (patternList.isEmpty())
        patternList = patterns();

    const std::vector<QStringList> records = programme();
    QJsonArray recordArray;
    for (const QStringList &fields : records)
        recordArray.append(QJsonArray::fromStringList(fields));

    QProcess node;
    node.start(QStringLiteral("node"),
               {QStringLiteral(QUORVEX_SOURCE_DIR "/bench/regexp-timing.js")});
    if (!node.waitForStarted()) {
        std::fprintf(stderr, "node did not start\n");
        return 1;
    }
    // One request, one line of answer.
    auto ask = [&node](const QByteArray &line) {
        node.write(line + '\n');
        while (!node.canReadLine()) {
            if (!node.waitForReadyRead(-1))
                return QJsonObject();
        }
        return QJsonDocument::fromJson(node.readLine()).object();
    };
    ask(QJsonDocument(QJsonObject{{"records", recordArray}}).toJson(QJsonDocument::Compact));

    auto pass = [&records](const EcmaRegExp &regExp) {
        int found = 0;
        for (const QStringList &fields : records) {
            for (const QString &field : fields) {
                qint64 steps = EcmaRegExp::defaultSteps * 40;
                if (regExp.search(field, steps) == EcmaRegExp::Outcome::Match) {
                    ++found;
                    break;
                }
            }
        }
        return found;
    };
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        const size_t n = values.size();
        return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    };

    std::vector<double> ratios;
    bool allSame = true;
    std::printf("%-32s %10s %10s %7s %6s\n", "pattern", "engine ms", "node ms", "ratio", "same");
    for (const QString &pattern : std::as_const(patternList)) {
        const QByteArray request = QJsonDocument(QJsonArray{pattern}).toJson(QJsonDocument::Compact);
        const QByteArray line = request.mid(1, request.size() - 2); // the string alone
        const EcmaRegExp regExp(pattern);
        // Warm: node's first pass is made and not timed; ours once too.
        QJsonObject theirs = ask(line);
        int found = pass(regExp);
        std::vector<double> mine, node;
        bool same = true;
        for (int run = 0; run < runs; ++run) {
            theirs = ask(line);
            node.push_back(theirs.value("ms").toDouble());
            QElapsedTimer clock;
            clock.start();
            found = pass(regExp);
            mine.push_back(double(clock.nsecsElapsed()) / 1e6);
            same = same && found == theirs.value("found").toInt(-1);
        }
        const double ratio = median(mine) / median(node);
        ratios.push_back(ratio);
        allSame = allSame && same;
        std::printf("%-32s %10.2f %10.2f %7.2f %6s\n", qPrintable(shown(pattern)), median(mine),
                    median(node), ratio, same ? "yes" : "NO");
        std::fflush(stdout);
    }
    node.closeWriteChannel();
    node.waitForFinished();
    std::printf("median of the ratios over %zu patterns: %.2f (worst %.2f)\n", ratios.size(),
                median(ratios), *std::max_element(ratios.begin(), ratios.end()));
    return allSame ? 0 : 2;
}
