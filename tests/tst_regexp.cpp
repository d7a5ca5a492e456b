// The search's regular expressions against JavaScript itself: node runs
// tests/regexp-reference.js over the same patterns and fields, and every pattern on which
// the two differ is printed.

#include "EcmaRegExp.h"

#include "ProcessMemory.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>

namespace {

// Node's verdict on one pattern. matches runs parallel to the fields sent, so index f here is
// field f there. error is printed when the two sides disagree on validity, but it is not itself
// compared.
struct Answer
{
    bool valid = false;
    QString error;
    QList<bool> matches;
};

// Turns a text into a JSON array of its UTF-16 code units. JSON travels as UTF-8, which has no
// form for half a surrogate pair, so a lone U+D800 would not survive as a string; as a number it
// does. U+1F600 goes as [55357,56832].
QJsonArray units(const QString &text)
{
    QJsonArray array;
    for (const QChar c : text)
        array.append(int(c.unicode()));
    return array;
}

// The first name found wins, as some systems install node as nodejs. An empty result means that
// neither is there; the tests check for it and skip before they start a process.
QString nodeProgram()
{
    for (const char *name : {"node", "nodejs"}) {
        const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

// JavaScript's answers, or an empty list with error set when node could not give them.
QList<Answer> askNode(const QStringList &patterns, const QStringList &fields, QString &error)
{
    // One run of node answers all patterns on all fields, so a row costs one process start however
    // long its lists are. Both lists keep their order, and answers are matched to them by position
    // alone.
    QJsonArray patternArray, fieldArray;
    for (const QString &pattern : patterns)
        patternArray.append(units(pattern));
    for (const QString &field : fields)
        fieldArray.append(units(field));
    QProcess node;
    node.start(nodeProgram(), {QStringLiteral(QUORVEX_SOURCE_DIR "/tests/regexp-reference.js")});
    if (!node.waitForStarted(30'000)) {
        error = node.errorString();
        return {};
    }
    node.write(QJsonDocument(QJsonObject{{"patterns", patternArray}, {"fields", fieldArray}})
                   .toJson(QJsonDocument::Compact));
    // Marks the end of the script's input. A script that reads its input to the end would
    // otherwise wait until the two minutes below are over.
    node.closeWriteChannel();
    // The wait also passes the written data on to node and collects its output, so no event loop
    // has to run meanwhile. A timeout or a non-zero exit gives up the whole batch.
    if (!node.waitForFinished(120'000) || node.exitCode() != 0) {
        error = QString::fromUtf8(node.readAllStandardError());
        return {};
    }
    QList<Answer> answers;
    // Output that is not a JSON array reads as an empty one, so broken output is caught by the
    // count that follows.
    for (const QJsonValue &value : QJsonDocument::fromJson(node.readAllStandardOutput()).array()) {
        const QJsonObject object = value.toObject();
        Answer answer;
        answer.valid = object.value("valid").toBool();
        answer.error = object.value("error").toString();
        for (const QJsonValue &match : object.value("matches").toArray())
            answer.matches.append(match.toBool());
        answers.append(answer);
    }
    // Callers look answers up by the pattern's index, so a short list would be read past its end.
    // They check error before the first lookup, which is why setting it suffices although the list
    // is still returned.
    if (answers.size() != patterns.size())
        error = QStringLiteral("node gave %1 answers for %2 patterns")
                    .arg(answers.size())
                    .arg(patterns.size());
    return answers;
}

QString shown(const QString &text)
{
    QString result;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0)
            || (c.isSpace() && c != u' ') || c.isSurrogate())
            result += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            result += c;
    }
    return result;
}

// Small fields, lower-cased as the lists search them, each showing something.
const QStringList fields = {
    u"mobile apps for phones.\n"_qs,
    u"build once,\nrun on every phone"_qs,
    u"line\r\nbreak\u2028and\u2029more"_qs,
    u"tabs\tand\u00a0no-break\u1680ogham\u2003em\u202fnarrow\u3000wide\ufeffbom \u205fmath"_qs,
    u"über straße ǆ café ÿ"_qs,
    u"testing things and thinking"_qs,
    u"data cloud mobile stream"_qs,
    u"(\\w+) c++ c# [x]{2} a|b $5 ^_^ back\\slash /"_qs,
    u"abcabc abab aa ab"_qs,
    u"2026-12-24 11:00 room 7"_qs,
    QString(),
    u"aaaaaaaaaaaaaaaaab"_qs,
    QString::fromUtf16(u"\u0001\u0008\u0000nul\u000bvt\u000cff\u001f\u007f", 15),
    u"x{1}y {,5} }] ]"_qs,
    u"mississippi"_qs,
    u"word_under score9 \u00e9\u0301"_qs,
    u"\U0001f600 emoji"_qs + QChar(0xd800) + u" lone"_qs,
    u"ab\ncd\r"_qs,
    u"aaaab"_qs,
    u"baaab"_qs,
    u"aab"_qs,
    u"xab"_qs,
};

} // namespace

// Holds the engine to two standards. Which patterns are valid, which fields they match and how
// texts are lower-cased is taken from node, and those tests skip where node is not installed. What
// a search costs, how soon it stops and how compiling grows is measured in the engine's own steps,
// so those tests need nothing else. The worst cases join the two: node answers for small fields,
// the engine for large ones.
class TestRegExp : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answersLikeJavaScript_data();
    void answersLikeJavaScript();
    void worstCasesEndOnLongFields_data();
    void worstCasesEndOnLongFields();
    void budgetIsSpentExactly_data();
    void budgetIsSpentExactly();
    void stoppedSearchEndsAtOnce_data();
    void stoppedSearchEndsAtOnce();
    void lowerCasesAsJavaScript_data();
    void lowerCasesAsJavaScript();
    void compilingGrowsWithThePattern_data();
    void compilingGrowsWithThePattern();
};

// A row is a family of patterns, each searched in the shared fields and in the row's own. Node
// supplies the expected answers, so a new pattern needs no result beside it. It does need a field
// that it matches, or the two sides merely agree on finding nothing.
void TestRegExp::answersLikeJavaScript_data()
{
    QTest::addColumn<QStringList>("patterns");
    // Searched besides the shared fields, by this row's patterns only.
    QTest::addColumn<QStringList>("moreFields");

    // Several of these explode in a plain backtracking matcher: (a+)+ can divide a run of n
    // letters in 2^(n-1) ways, which are tried in turn when $ fails behind it. In "(.*a){" the
    // open brace is an ordinary character, so the pattern wants an a with a brace right behind it.
    QTest::newRow("reported") << QStringList{uR"(\w+ing \w+)"_qs,
                                             "[a-z]+ [a-z]+ [a-z]+",
                                             "a{1,}b{1,}",
                                             "s.*s.*s",
                                             uR"((\w+)\s\1)"_qs,
                                             "(?:ab|cd)*e",
                                             "(data|cloud)+ (mobile|stream)",
                                             "mob.*app",
                                             "mob.*app.*s",
                                             "(?<=i)c",
                                             ".*#",
                                             ".*.*.*#",
                                             "(a+)+$",
                                             uR"((\w+\s?)+$)"_qs,
                                             "(.*a){12}",
                                             "([a ]+)*#",
                                             "^(a )*$",
                                             "[^#]*#",
                                             "a.*#",
                                             "(.*a){",
                                             "(.*a){3}",
                                             "(b+)+$"}
                              << QStringList();
    // Without the m flag, JavaScript's ^ and $ hold at the two ends of the text alone, and $ does
    // not hold before a final line feed as it does in Perl: phones\.$ fails on a text ending in
    // "phones.\n" where phones\.\n$ succeeds. Without the s flag the dot stops at \n, \r, U+2028
    // and U+2029, while [^] takes any unit.
    QTest::newRow("anchors and line breaks") << QStringList{"^build",
                                                            "^run",
                                                            "phone$",
                                                            uR"(phones\.$)"_qs,
                                                            uR"(phones\.\n$)"_qs,
                                                            "^$",
                                                            "^",
                                                            "$",
                                                            ".",
                                                            "^.*$",
                                                            "^[^]*$",
                                                            uR"(\n^)"_qs,
                                                            "more$",
                                                            "break.and",
                                                            "[^]",
                                                            "^line.",
                                                            uR"(\r$)"_qs,
                                                            uR"(^mobile apps for phones\.\n$)"_qs,
                                                            "^(?:a|b)",
                                                            "a$|^d",
                                                            ".*^mobile",
                                                            "[^#]*^b"}
                                             << QStringList();
    // Word units are the ASCII letters, the digits and the underscore, so é is not one: \bé holds
    // in "café", between f and é. In the empty field \b holds nowhere and \B holds.
    QTest::newRow("word boundaries")
        << QStringList{uR"(\bthink)"_qs, uR"(ing\b)"_qs, uR"(\bi)"_qs, uR"(\b)"_qs,
                       uR"(\B)"_qs,      uR"(\bé)"_qs,   uR"(e\b)"_qs, uR"(\b_)"_qs,
                       uR"(9\b)"_qs,     uR"(^\b)"_qs,   uR"(\b$)"_qs, uR"(a\Bb)"_qs,
                       uR"(\b\w+\b)"_qs}
        << QStringList();
    // Patterns that open with a boundary are tried only where it holds, up to the last unit.
    QTest::newRow("opening with a word boundary")
        << QStringList{uR"(\bx)"_qs,  uR"(\b\w{9,}\b)"_qs, uR"(\Bx)"_qs, uR"(\B\w+ing)"_qs,
                       uR"(\b\W)"_qs, uR"(\B$)"_qs,        uR"(\b(?:y|x))"_qs}
        << QStringList{u"x"_qs, u"go x"_qs, u"xylophones"_qs, u" y"_qs, u"-"_qs, u"axing"_qs};
    QTest::newRow("white space") << QStringList{uR"(\s)"_qs,
                                                uR"(\s+)"_qs,
                                                uR"(\S+)"_qs,
                                                uR"(and\sno)"_qs,
                                                uR"(no-break\s)"_qs,
                                                uR"(ogham\s)"_qs,
                                                uR"(em\s)"_qs,
                                                uR"(narrow\s)"_qs,
                                                uR"(wide\s)"_qs,
                                                uR"(bom\s)"_qs,
                                                uR"(\smath)"_qs,
                                                uR"([\s])"_qs,
                                                uR"(^[^\s]*$)"_qs,
                                                uR"(\t)"_qs,
                                                uR"(\v)"_qs,
                                                uR"(\f)"_qs,
                                                uR"([\S\s])"_qs,
                                                "line\u2028",
                                                uR"(break\sand\smore)"_qs}
                                 << QStringList();
    QTest::newRow("unicode letters") << QStringList{"über",
                                                    "straße",
                                                    uR"(\w+é)"_qs,
                                                    "caf.",
                                                    "ǆ",
                                                    "[à-ÿ]",
                                                    uR"(\u00fc)"_qs,
                                                    uR"(\xfc)"_qs,
                                                    uR"([^\x00-\x7f]+)"_qs,
                                                    uR"(\W)"_qs,
                                                    "ß",
                                                    ".ber",
                                                    uR"(\w\u0301)"_qs,
                                                    uR"(\ud83d)"_qs,
                                                    uR"(^.{2} emoji)"_qs,
                                                    uR"([\ud83d\ude00])"_qs,
                                                    uR"([\ud800-\udbff] lone)"_qs,
                                                    "ÿ$"}
                                     << QStringList();
    // A group that has not taken part reads as empty, so \1(a) matches a plain "a". A new round of
    // a repetition clears the groups inside it: in ^(?:(a)|b)+\1$ on "aab" the last round takes b,
    // group 1 is unset again and the match succeeds, where an engine that kept the "a" would fail.
    // In (a)\2 there is no second group, so \2 is the character U+0002.
    QTest::newRow("back-references")
        << QStringList{uR"((a)\1)"_qs,          uR"((ab)\1)"_qs,
                       uR"((\w)\1)"_qs,         uR"((a)|\1b)"_qs,
                       uR"(\1(a))"_qs,          uR"((a*)\1b)"_qs,
                       uR"((?<x>ab)\k<x>)"_qs,  uR"((a)(b)?\2c)"_qs,
                       uR"((?:(a)|b)\1)"_qs,    uR"((.)(.)\2\1)"_qs,
                       uR"((s+)i\1)"_qs,        uR"(((a)|b)+\2)"_qs,
                       uR"((a)\2)"_qs,          uR"((?:(a)|b)+\1$)"_qs,
                       uR"((\w+) \1)"_qs,       uR"((a\1)+)"_qs,
                       uR"((\d)\d\1)"_qs,       uR"(^(\w+)\w*\1$)"_qs,
                       uR"((?<=(a))\1)"_qs,     uR"((?:(a)|b|)*\1c)"_qs,
                       uR"(^(?:(a)|b)+\1$)"_qs, uR"((?:(?=(a))b|a)\1)"_qs,
                       uR"((?!(a)b)\1a)"_qs}
        << QStringList();
    // A start is tried only where its group's first unit stands again where the
    // back-reference reads it; a one-unit group left unset reads nothing, so the distance
    // can be one less; a group of a run ends where the run does, from any start inside it.
    QTest::newRow("back-references at a few distances")
        << QStringList{uR"((.)(.).?\2\1)"_qs, uR"((.)(?:(x)|.)\2\1)"_qs,  uR"((.)x?\1)"_qs,
                       uR"((.)(.)?\2\1)"_qs,  uR"((a)(?:(b)|c)?\2\1)"_qs, uR"(\b(.)\w\1)"_qs,
                       uR"((\w+)\s\1)"_qs,    uR"(([a-c]+)x?\1)"_qs,      uR"((\d+)-\d?\1)"_qs,
                       uR"((\w+)\w\1)"_qs}
        << QStringList{u"aca"_qs,    u"abba"_qs,   u"abcba"_qs, u"xxaxa"_qs,  u"aa"_qs,
                       u"abab"_qs,   u"a"_qs,      u"ab a"_qs,  u"dab ab"_qs, u"cab abx"_qs,
                       u"12-712"_qs, u"912-12"_qs, u"bcxc"_qs,  u"abcxbd"_qs};
    // Look-behinds are read from right to left. In (?<=(\w)\1)i the reference comes up before its
    // group is set and reads empty, so a single word unit before the i is enough. The web grammar
    // lets a look-ahead be repeated, as in (?=a)*b, but not a look-behind.
    QTest::newRow("look-arounds") << QStringList{"a(?=b)",
                                                 "a(?!b)",
                                                 "(?<=a)b",
                                                 "(?<!a)b",
                                                 "(?=a)",
                                                 "(?!)",
                                                 "(?=)",
                                                 "(?<=^)m",
                                                 uR"((?<=\bt)e)"_qs,
                                                 uR"((?=(a+))a*b\1)"_qs,
                                                 uR"((?<=(\w)\1)i)"_qs,
                                                 "(?<=a(?=b))b",
                                                 "(?=a)*b",
                                                 "(?!a)+",
                                                 uR"((?<=\d{4})-)"_qs,
                                                 "x(?!y)",
                                                 uR"((?<=(\d+)-)\1)"_qs,
                                                 "(?<!^)m",
                                                 "s(?=s|$)",
                                                 "(?=.*emoji)",
                                                 "(?<=.*ss.*)p",
                                                 "(?!.*z)^a",
                                                 uR"(\w(?<!a)\b)"_qs,
                                                 "(?=(?:ab)+ aa)",
                                                 "^.*(?=(?:a|)*b)ab",
                                                 "(?<=(?:a|)*b)c"}
                                  << QStringList();
    // A loop whose body can match nothing, such as (?:a*)*b or ()*, must not go round forever in
    // one place: JavaScript drops a round that took nothing once the minimum is met. An empty
    // alternative is found anywhere, so x| matches even the empty field.
    QTest::newRow("empty alternatives and groups")
        << QStringList{"x|",       "|x",        "()",  "(|a)+b", "(?:)",     "a||b",    "(a|)*$",
                       "(?:a*)*b", "(?:a?)+?c", "()*", "(a*)+$", "(?:|x)*y", "((?:))*", "(a?)*?$"}
        << QStringList();
    // Braces count only when they are complete: x{1, and {,5} and a{,} are literal text, and {,5}
    // is found in the field that spells it out. x{1}y on the other hand means xy and does not
    // match the field that begins with "x{1}y". a{0} asks for nothing, so it matches everywhere.
    QTest::newRow("counted repetitions") << QStringList{"a{2}",
                                                        "a{2,}",
                                                        "a{2,3}",
                                                        "a{0}",
                                                        "a{0,0}b",
                                                        "s{2}i",
                                                        uR"(\d{4}-\d{2})"_qs,
                                                        "(ab){2}",
                                                        "a{1,2}?b",
                                                        "a{3,}?",
                                                        "x{1}y",
                                                        "x{1,",
                                                        "{,5}",
                                                        "a{18}b",
                                                        "a{17}",
                                                        "(?:a|b){2,5}$",
                                                        "a{999999}",
                                                        "a{1,30000}b",
                                                        "(a{1,3}){2,}",
                                                        "p{2,}i",
                                                        "(?:s+i){3}",
                                                        "(?:a|ab){2}c",
                                                        "a{2,2}?",
                                                        "x{1}{",
                                                        "a{,}"}
                                         << QStringList();
    // JavaScript closes a class at the first ], even right after the opening: []a] is the empty
    // class, which matches nothing, followed by "a]", and [^]a] is any one unit followed by "a]".
    // In a class \b is the backspace. [a-\d] is no range but an a, a hyphen and the digits.
    QTest::newRow("classes") << QStringList{"[a-c]",
                                            "[^a-z ]",
                                            "[-a]",
                                            "[a-]",
                                            uR"([\d-z])"_qs,
                                            uR"([a-\d])"_qs,
                                            uR"([\w-])"_qs,
                                            "[]",
                                            "[^]",
                                            "[]a]",
                                            "[^]a]",
                                            uR"([\]])"_qs,
                                            uR"([\b])"_qs,
                                            uR"([\-x])"_qs,
                                            "[.]",
                                            "[$^]",
                                            uR"([\s\d]+)"_qs,
                                            uR"([\\])"_qs,
                                            "[z-z]",
                                            uR"([^\w\s])"_qs,
                                            uR"([\W\d])"_qs,
                                            "[+*?]",
                                            "[(|)]",
                                            uR"([\x00-\x1f])"_qs,
                                            uR"([^\0])"_qs,
                                            uR"([\u00e0-\u00ff]+)"_qs}
                             << QStringList();
    QTest::newRow("escapes of the web grammar")
        << QStringList{uR"(\c)"_qs,
                       uR"(\ca)"_qs,
                       uR"(\cj)"_qs,
                       uR"([\c1])"_qs,
                       uR"([\c_])"_qs,
                       uR"([\c])"_qs,
                       uR"(\c1)"_qs,
                       uR"(\8)"_qs,
                       uR"(\9)"_qs,
                       uR"(\18)"_qs,
                       uR"(\0)"_qs,
                       uR"(\00)"_qs,
                       uR"(\08)"_qs,
                       uR"(\01)"_qs,
                       uR"(\x4)"_qs,
                       uR"(\x41)"_qs,
                       uR"(\u0041)"_qs,
                       uR"(\u{2})"_qs,
                       uR"(\u12)"_qs,
                       uR"(\p{l})"_qs,
                       uR"(\k)"_qs,
                       uR"(\k<a>)"_qs,
                       uR"(\q)"_qs,
                       uR"(\-)"_qs,
                       uR"(\/)"_qs,
                       "]",
                       "}",
                       "{",
                       uR"(\1)"_qs,
                       uR"(\7)"_qs,
                       uR"(\377)"_qs,
                       uR"(\400)"_qs,
                       uR"(\a)"_qs,
                       uR"(\e)"_qs,
                       uR"([\1])"_qs,
                       uR"([\8])"_qs,
                       uR"(\c*)"_qs,
                       uR"(\cz)"_qs,
                       uR"(\x7f)"_qs,
                       uR"(\w\s\d\.\*\+\?\(\)\[\]\{\}\|\^\$)"_qs,
                       uR"(c\+\+)"_qs,
                       uR"(\/$)"_qs,
                       uR"([\B])"_qs}
        << QStringList();
    QTest::newRow("named groups") << QStringList{"(?<a>x)",
                                                 uR"((?<word>\w+) \k<word>)"_qs,
                                                 uR"((?<$x>a)\k<$x>)"_qs,
                                                 uR"(\k<a>(?<a>b))"_qs,
                                                 uR"((?<\u0061>m)\k<a>)"_qs,
                                                 "(?<é>é)",
                                                 uR"((?<a>.)\1)"_qs,
                                                 uR"((?<a_1>s)(?<b>s)\k<b>)"_qs}
                                  << QStringList();
    // Node decides here as well which patterns to refuse. The near misses matter: c++ has nothing
    // left for its second plus to repeat, and (?<a>x)\k is refused because the named group makes
    // the bare \k a broken reference, while without such a group \k is a plain k. (?!a){1, ends in
    // a brace that counts nothing.
    QTest::newRow("not patterns") << QStringList{"(",
                                                 ")",
                                                 "[",
                                                 "a**",
                                                 "*",
                                                 "+a",
                                                 "?",
                                                 "{1}",
                                                 "a{2,1}",
                                                 "[z-a]",
                                                 "\\",
                                                 "a\\",
                                                 "(?",
                                                 "(?x)",
                                                 "(?<1a>x)",
                                                 "(?<a>x)(?<a>y)",
                                                 uR"((?<a>x)\k)"_qs,
                                                 uR"((?<a>x)\k<b>)"_qs,
                                                 uR"((?<a>x)[\k])"_qs,
                                                 "(?<=a)*",
                                                 uR"(\b*)"_qs,
                                                 "^*",
                                                 "$+",
                                                 "a|*",
                                                 "(*)",
                                                 "x{1}{2}",
                                                 "(?<a",
                                                 uR"([\d-)"_qs,
                                                 "((a)",
                                                 "a)",
                                                 "(?<=a",
                                                 "(?:",
                                                 "c++",
                                                 "(?<a>",
                                                 "[b-a]",
                                                 "a{1}??",
                                                 "(?!a){1,",
                                                 "(?<!a)?",
                                                 uR"(\B+)"_qs,
                                                 "(?<>a)",
                                                 "a{3}*"}
                                  << QStringList();
    // The edges matter for plain words: a word at a field's start or end, one as long as its
    // field, one a unit longer, as mississippii is, and repeated endings such as ssi in
    // "mississippi". "needle" begins after 40 units and ends with its field.
    QTest::newRow("plain words at every place")
        << QStringList{"thinking",
                       "testing things",
                       "ing",
                       "g t",
                       "phone",
                       "every phone",
                       "sippi",
                       "missi",
                       "ssi",
                       "ppi",
                       "mobile apps for phones.\n",
                       "abcabc abab aa ab",
                       "aa ab",
                       "aab",
                       "aaaab",
                       "ab\ncd\r",
                       "lone",
                       "\U0001f600 e",
                       "bom \u205fmath",
                       "thinkinG",
                       "mississippii",
                       "abxb",
                       "needle"} // ends that match twice in eight units
        << QStringList{QString(40, u'x') + u"needle"_qs, u"axxbabxbzzzz"_qs};
    // The counts of a lie either side of the text's 20,002 units: {1,20001} is one short and
    // fails, {1,20002} matches, {20002,} matches and {20003,} asks for one too many. They also lie
    // just past the 20,000 instructions a count may be written out in.
    QTest::newRow("counts at their bounds")
        << QStringList{"^a{1,3}b",     "ba{2,}b",     "^a{2,}b",    "^a{1,20001}$",
                       "^a{1,20002}$", "^a{20002,}$", "^a{20003,}", "^(?:a|b){1,20001}$"}
        << QStringList{QString(20002, u'a')};
    // A look-ahead keeps the first way in which it succeeded and is not entered again.
    // ^(?=(a+?))\1b therefore has a single a in its group and fails on "aaaab", whereas the greedy
    // ^(?=(a+))\1b holds four and matches. Outside a look-ahead a run must give back: a*ab has to
    // release its last a.
    QTest::newRow("greedy and lazy runs given back") << QStringList{uR"(^(?=(a+?))\1b)"_qs,
                                                                    uR"(^(?=(a{1,30000}))\1b)"_qs,
                                                                    uR"(^(?=(a{1,30000}?))\1b)"_qs,
                                                                    uR"(^(?=(a+))\1b)"_qs,
                                                                    "a*ab",
                                                                    "a+ab",
                                                                    "^a*?b",
                                                                    "a{0,30000}ab"}
                                                     << QStringList();
    // Read from right to left, (?<=\1(a))b sets its group before the reference comes up and so
    // needs two a's before the b, which "aab" has. (?<=(a)\1)b meets the reference first, finds it
    // unset and is content with one.
    QTest::newRow("back-references inside look-behinds")
        << QStringList{uR"((?<=\1(a))b)"_qs, uR"((?<=(a)\1)b)"_qs, uR"((?<=\1(a)a)b)"_qs,
                       uR"((?<=(\w)\1)b)"_qs}
        << QStringList{u"aab"_qs};
    // A body that takes nothing can be repeated in the same place without getting further, and
    // going through its rounds singly would cost work for each of up to 999,999. The groups set in
    // a round still matter: (?:(?=(a))){9999}\1b matches at the last a, where the group holds an a
    // and a b follows.
    QTest::newRow("counts over what matches nothing but empty")
        << QStringList{"a(?:){999999}",   "a(?:){0,999999}b",      "(?:^){5}a",
                       "(?:$|b){3,}",     "(?=a){2,3}a",           "(){30000}a",
                       "(?:\\b){40000}x", "(?:(?=(a))){9999}\\1b", "(.*)+($){5535}",
                       "(.*)+($){5535}$", "(?:a|b)+(?:$){70000}#"}
        << QStringList{QString(30, u'a') + u'b'};
    // The 22 a's can be divided in 2^21 ways, about two million, and the c behind them spoils each
    // division for b{1,30000}. The b in front matters: the field does contain the letter that the
    // pattern needs, so its absence cannot settle the answer. The x does the same for the second
    // pattern.
    QTest::newRow("long counts after nested repetitions")
        << QStringList{"(a+)+b{1,30000}$", "(?:a|a)*x{2,40000}", "(a+)+(?:b|c){1,30000}$"}
        << QStringList{u'b' + QString(22, u'a') + u'c', u'x' + QString(22, u'a') + u'c'};
    QTest::newRow("group names") << QStringList{uR"((?<\u{61}>x)\k<a>)"_qs,
                                                uR"((?<a\u{62}>x))"_qs,
                                                uR"((?<\u{1d4d0}>x))"_qs,
                                                uR"((?<\ud835\udcd0>x))"_qs,
                                                u"(?<\U0001d4d0>x)"_qs,
                                                u"(?<\U0001f600>x)"_qs,
                                                uR"((?<\ud83d\ude00>x))"_qs,
                                                uR"((?<\ud835>x))"_qs,
                                                u"(?<a\u00b7b>x)"_qs,
                                                u"(?<a\u0387>x)"_qs,
                                                u"(?<\u00b7>x)"_qs,
                                                u"(?<\u2118>x)"_qs,
                                                u"(?<\u212e>x)"_qs,
                                                u"(?<a\u309b>x)"_qs,
                                                u"(?<\u309b>x)"_qs,
                                                u"(?<a\u1369>x)"_qs,
                                                u"(?<a\u19da>x)"_qs,
                                                u"(?<\u2e2f>x)"_qs,
                                                uR"((?<a\u200c>x))"_qs,
                                                uR"((?<a\u{200D}b>x))"_qs,
                                                uR"((?<\u{110000}>x))"_qs,
                                                uR"((?<\u{}>x))"_qs,
                                                uR"((?<\u{61>x))"_qs,
                                                uR"((?<\u{0000000061}>x)\k<a>)"_qs,
                                                uR"((?<\u0061\u{62}>x)\k<ab>)"_qs}
                                 << QStringList();
    // Patterns that need one of several words, ruled in or out by scanning for them.
    QTest::newRow("one word of several")
        << QStringList{"react|angular|vue",
                       "react|",
                       "|vue",
                       "(react)|(?:angular)|v(?:u)e",
                       "(?:react)+|vue",
                       "re(?:a|e)ct",
                       "(?:ab|cd){2}",
                       "(?:ab|cd)?x|vue",
                       "ab|c*",
                       "(?:x|y){0}react|vue",
                       "(?:js|vue)x|react",
                       uR"(vue\b|react)"_qs,
                       "(?:re|vu)(?:act|e)",
                       "a(?:ng|ct)|vue!"}
        << QStringList{u"react native"_qs, u"angular"_qs, u"vu e"_qs, u"vue"_qs,
                       u"reect"_qs,        u"abcd"_qs,    u"vuex"_qs, u"jsx"_qs};
    // Repeated literals join what comes before and after them in what a match must hold.
    QTest::newRow("repeated literals")
        << QStringList{"a{1,}b{1,}", "xa+b",       "(?:ab)+c",     "(ab){2}c",      "a{2}b",
                       "a{0}b",      "(?:ab)+?ba", "x(?:ab){1,3}y", "(?:ab){2,}abc", "a{1}b{1}c",
                       "(?:a|b)+ab", "ba+?b"}
        << QStringList{u"ababc"_qs, u"xababy"_qs, u"xaby"_qs, u"xy"_qs,
                       u"b"_qs,     u"abba"_qs,   u"bab"_qs,  u"ababababc"_qs};
    // Look-aheads of a run and a word, answered by scanning from each place tried.
    QTest::newRow("look-ahead of a run and a word")
        << QStringList{"^(?!.*async)",
                       "^(?=.*async)",
                       "(?!.*b)a",
                       "(?=.*cd)",
                       "(?=[a-c]*d)",
                       uR"((?![^\n]*x))"_qs,
                       "(?=.*?ab)c",
                       uR"((?=.*\ncd))"_qs,
                       "a*(?!.*b)",
                       "a*(?!a*b)$",
                       "a*(?=a*b)",
                       "(?=a*ab)a",
                       uR"(x(?!\w*a))"_qs,
                       uR"((?=\w*ing)\w+ t)"_qs,
                       uR"(^.*(?=[a-z]*b)\d)"_qs,
                       "(?=a+b)",
                       "(?!a{2,}b)a",
                       "(?<=.*ab)c",
                       "(?<!.*b)a"}
        << QStringList{u"async things"_qs, u"no a-sync here"_qs, u"x\nasync"_qs, u"aab"_qs,
                       u"abc\nab"_qs,      u"xa xb xaa"_qs,      u"acabx"_qs,    u"1ab"_qs};

    // Nesting as deep as node takes it, of every kind that nests.
    auto nested = [](const QString &opening, const QString &inner, const QString &closing,
                     int depth) { return opening.repeated(depth) + inner + closing.repeated(depth); };
    // nested("(?:", "e", ")", 3) gives (?:(?:(?:e))). Code that calls itself once a level would
    // need stack for up to 100,000 levels here. \1000 is a true reference, as there are a thousand
    // groups and the innermost is the last, so that pattern needs "abab", which "xabab" holds. The
    // last two patterns are unbalanced, so an error at depth is covered too.
    QTest::newRow("nested deep")
        << QStringList{nested("(?:", "e", ")", 401),
                       nested("(?:", "e", ")", 1000),
                       nested("(?:", "e", ")", 100'000),
                       nested("(", "ab", ")", 1000) + uR"(\1000)"_qs,
                       nested("(", "b", ")", 5000),
                       nested("(?=", "a", ")", 5000),
                       nested("(?!", "zz", ")", 1001) + "a",
                       nested("(?<=", "a", ")", 2000) + "b",
                       nested("(?:x|", "ab", ")", 3000),
                       nested("(?:a", "b", ")*", 2000) + "c",
                       nested("(?:(?=a)", "a", ")+", 1000),
                       nested("(", "a", ")", 1000) + "(",
                       nested("(?:", "a", "", 1000)}
        << QStringList{u"aab"_qs, u"xabab"_qs};
    // Alternations of literals tried as one set: the order of the alternatives still
    // decides which one a back-reference repeats.
    QTest::newRow("sets of literals")
        << QStringList{u"qz|"_qs.repeated(999) + u"mobile"_qs,
                       "(?:ab|a|abc|b|bc)c",
                       uR"(^(ab|a|abc|b)(c|bc)\1)"_qs,
                       uR"((a|ab|abc|abcd)\1)"_qs,
                       uR"(^(?=(ab|a|abc|abcd))\1c)"_qs,
                       uR"(^(?=(a|ab|abc|abcd))\1c)"_qs,
                       uR"(^(?:a|ab|abc|abcd)+d)"_qs,
                       uR"((?:the|that|this|then|there)\b)"_qs,
                       "x(?:a|b|c|d)*y",
                       "(?:cat|dog|cow|ant)+s",
                       "(?:|ab|cd|ef)x",
                       "(?:ab|cd|ef|)$",
                       uR"(\b(?:data|mobile|cloud|stream)\b)"_qs,
                       "(?<=ab|cd|ef|gh)x",
                       uR"((?=the|ab|cd|ef)\w+ )"_qs,
                       "(?!ab|abc|a|b)c",
                       "(?:aa|a|aaa|aaaa){3}b",
                       "(?:ab|ab|ab|ab)+c"}
        << QStringList{u"the cat"_qs, u"abcd"_qs,      u"abcdabcd"_qs, u"ab c"_qs, u"dogs and cats"_qs,
                       u"abab"_qs,    u"abcabc cd"_qs, u"ghx"_qs,      u"xaby"_qs};
    // Whether a pattern is found somewhere does not hang on what it may match at its ends.
    QTest::newRow("optional ends")
        << QStringList{u"(?:the )?"_qs.repeated(1111) + u"x"_qs,
                       u"(?:[^x]*x){0,3}"_qs.repeated(666),
                       "a(?:b)?",
                       "(?:a)?^b",
                       "x(?:y)*$",
                       "(?:ab)*$",
                       "^(?:a)?$",
                       "(?:x)?",
                       "(?:x)*?y(?:z)??",
                       "(?=a)",
                       "(?=a)b",
                       "(?<=a)",
                       "(?<=b)a",
                       "((?=b)a)?c",
                       "(?!a)",
                       "((?:z)?(?=ab))",
                       uR"((a)?b\1)"_qs,
                       uR"(\1(a)?)"_qs,
                       "a{2,}b{3,}",
                       "a+?b+?",
                       "(?:ab){2,5}c",
                       "^a+b",
                       "a+$",
                       "(?:a|b)+(?:c|d)+",
                       "a{2,3}",
                       "(?:a{2,})+b",
                       "(?:x+y+)+z",
                       uR"((a+)\1)"_qs}
        << QStringList{u"ba"_qs, u"bx"_qs, u"abab"_qs, u"xyz"_qs, u"aabbb"_qs, u"ababc"_qs,
                       u"xyxyyz"_qs};
    // The units a match opens with, checked before the program runs, and the lengths a
    // match can have.
    QTest::newRow("openings and lengths")
        << QStringList{"^re",         "^.{0,20}$",       "^.{0,3}$",         "[aeiou]{3}",
                       uR"(\s{2,})"_qs, uR"(\b\w{9,}\b)"_qs, "^(?:ab|c){2}$", "^a{2,3}$",
                       "(?:^){2}x",   "^(ab)c",          uR"(^\w{3})"_qs,   uR"(x\s*)"_qs,
                       "(a)(b)c",     uR"((.)(.).?\2\1)"_qs, "^(?=ab)a",    "^a(?!b)",
                       "^$",          "^.{5,}$",         "^(?:a|bc)$",       "ab*$"}
        << QStringList{u"re"_qs, u"rea"_qs, u"ab"_qs, u"cab"_qs, u"abba"_qs, u"aa"_qs, u"a"_qs,
                       u"aaaa"_qs, u"x  "_qs, u"eau"_qs, u"abccba"_qs, u"bc"_qs};
    // A class that every match needs a unit of rules out fields without one; one that a
    // look-around forbids, or an alternative skips, does not.
    QTest::newRow("classes every match needs")
        << QStringList{uR"((\w+)\s\1)"_qs, uR"(\d)"_qs,      uR"(a\d)"_qs,       uR"((?=.*\d)a)"_qs,
                       "[0-9]{2}",         uR"(\s+$)"_qs,    uR"((?=\s))"_qs,    uR"((?<=\d)x)"_qs,
                       uR"((?!\d)a)"_qs,   uR"((?:\d|a)b)"_qs, uR"(\d?a)"_qs,    uR"([^a-z]b)"_qs,
                       uR"((?:\s)+x)"_qs,  uR"(\W)"_qs}
        << QStringList{u"a1"_qs, u"1x"_qs, u"ab ab"_qs, u"ab  "_qs, u"xx"_qs};
    // Scans that test sixteen units at a time: runs and units at the edges of sixteen,
    // units past ASCII that stand for 255 in the scan (ÿ itself, and units from 0x8000
    // up), whole texts of one class, and one of a few words.
    QTest::newRow("scans of many units at once")
        << QStringList{uR"(\s{2,})"_qs,       uR"(\s{3})"_qs,       "[aeiou]{3}",
                       "[aeiou]{16}",         "ÿ{2}",                u"[\u8000-\u9000]{2}"_qs,
                       "[^a-z ]{2}",          "^[^aeiou]*$",         "^.{0,20}$",
                       "^.{16}$",             "^.*$",                "^[^]*$",
                       uR"(^[\s\S]{17}$)"_qs, "^(?:a)*$",            "^a*$",
                       u"^\u8000+$"_qs,      "cache|query|graph",   "a|bc|def",
                       u"ÿ|\u8000|zz"_qs,    "οδυσσευς",            "[α-ω]{2}",
                       u"\u2028"_qs,         "ü|é|ǆ",               uR"(\s\w)"_qs,
                       uR"([\x00-\x7f]{2})"_qs, uR"(^[^\x00-\x7f]*$)"_qs, u"\u0100x|zzz|qqq"_qs}
        << QStringList{u"aaaaaaaaaaaaaaa  bbbbbbbbbbbbbbbbbbbbbbbbb"_qs,
                       u"xxxxxxxxxxxxxxx\u3000\u2003yyyyyyyyyyyy"_qs,
                       u"bbbbbbbbbbbbbbaeibbbbbbbbbbbbbbbbbbbb"_qs,
                       u" aaaaaaaaaaaaaa  b"_qs,
                       u"abbbbbbbbbbbbbaeibbbb"_qs,
                       u"aeiouaeiouaeiouaeiou"_qs,
                       QString(20, QChar(0xff)),
                       QString(19, u'a') + QChar(0x8000) + QChar(0x8fff) + u"a"_qs,
                       QString(16, u'a'),
                       QString(17, u'b'),
                       QString(15, u'x') + u"\u2028"_qs + QString(10, u'x'),
                       QString(33, QChar(0x8000)),
                       u"the query cache of a graph"_qs,
                       u"odysseus οδυσσευς"_qs,
                       QString(31, u'z') + u"def"_qs,
                       u"aaaaa\u0100x"_qs + QString(40, u'a')};
    // Literals with runs of anything but line breaks between them: found where one line
    // holds them all in order, none overlapping the next.
    QTest::newRow("literals in one line")
        << QStringList{"e.*e.*e.*e", "mob.*app.*s", "ab.*cd", "s.*s.*s", "ab.*ba",
                       "aba.*a", "x.*y.*x", "x.*ab.*ba", "a.*?b", "(?:ab).*c", "a.*\\n.*b"}
        << QStringList{u"ab\ncd ab"_qs, u"ab\u2028cd\rcd"_qs, u"abcd\ncd"_qs, u"aba"_qs,
                       u"abba"_qs, u"abaa"_qs, u"xabaa"_qs, u"xy\nyx\nxyx"_qs, u"xyyx\n"_qs,
                       u"mob mobile apps"_qs, u"eee\ne"_qs, u"e\neeee"_qs};
    // A word at least so long between word boundaries: any run of word units that long.
    QTest::newRow("long words")
        << QStringList{uR"(\b\w{3,}\b)"_qs, uR"(\b\w{3,})"_qs,      uR"(\w{3,}\b)"_qs,
                       uR"(\b\w{16,}\b)"_qs, uR"(\b\w{3,}?\b)"_qs, uR"(\b[a-z]{3,}\b)"_qs,
                       uR"(\B\w{3,}\b)"_qs,  uR"(\b\w{3,}\B)"_qs,   uR"(\b\w{3}\b)"_qs}
        << QStringList{u"ab_c9"_qs, u"ab cd"_qs, u"éabcé"_qs, u"a1_"_qs, u"x"_qs + QString(15, u'y'),
                       u" "_qs + QString(16, u'z') + u" "_qs, u"ab\u00e9cd abcd"_qs};
    // A run of a class, a unit between, and the same run again.
    QTest::newRow("a run and the run again")
        << QStringList{uR"((\w+)\s\1)"_qs,  uR"((\w+) \1)"_qs,    uR"((\w+?)\s\1)"_qs,
                       uR"(([a-z]+)\s\1)"_qs, uR"((\w+)\w\1)"_qs,  uR"((\d+)[\s,]\1)"_qs,
                       uR"((\w+)\u3000\1)"_qs, uR"((\w+)-\1)"_qs}
        << QStringList{u"the the"_qs, u"ab abc"_qs,   u"xab ab"_qs,   u"ab b"_qs,
                       u"ab a"_qs,    u"a b"_qs,      u" a"_qs,       u"a "_qs,
                       u"ab\u3000ab"_qs, u"12,12"_qs, u"x1 2"_qs,    u"a-a"_qs,
                       u"éa aé"_qs,   u"ba a"_qs,     u"aaab"_qs,
                       QString(30, u'a') + u"b "_qs + QString(30, u'a')};
    // Single units, optional ones and the same units again: short windows of the text.
    QTest::newRow("units and the same units again")
        << QStringList{uR"((.)(.).?\2\1)"_qs, uR"((.)\1)"_qs,       uR"((a)\1)"_qs,
                       uR"((.)(.)\2\1)"_qs,   uR"((.)x?\1)"_qs,     uR"((.).?.?\1)"_qs,
                       uR"((?<c>.)\k<c>)"_qs,  uR"((\d)\s?\1)"_qs,  uR"((.)(.)?\1)"_qs,
                       uR"((.)[^b]\1)"_qs,    uR"(\1(.))"_qs}
        << QStringList{u"ab\nba"_qs, u"a\n\na"_qs, u"xyzzyx"_qs, u"abcba"_qs, u"1 1"_qs,
                       u"11"_qs,     u"axa"_qs,     u"abxa"_qs,   u"aba"_qs,
                       QString(20, u'q') + u"wvxvw"_qs, QString(21, u'q') + u"wvvw"_qs};
}

// Compares in two stages, first whether the pattern is accepted and then, field by field, whether
// it is found. Differences are gathered instead of failing at the first, so one run shows the full
// extent of a change in the engine.
void TestRegExp::answersLikeJavaScript()
{
    QFETCH(QStringList, patterns);
    QFETCH(QStringList, moreFields);
    // The local name hides the shared list, hence the ::. The same joined list goes to node and to
    // the engine, so f means the same field in both.
    const QStringList fields = ::fields + moreFields;
    if (nodeProgram().isEmpty())
        QSKIP("node is not installed (tools/install-deps.sh installs it): no JavaScript to "
              "compare with");
    QString error;
    const QList<Answer> answers = askNode(patterns, fields, error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    QStringList differences;
    for (qsizetype p = 0; p < patterns.size(); ++p) {
        const EcmaRegExp regExp(patterns[p]);
        const Answer &node = answers[p];
        // A pattern that one side alone accepts has no matches to compare, so its report ends
        // here. If both refuse it, the loop over the fields does not run either, because
        // node.valid is part of its condition.
        if (regExp.isValid() != node.valid) {
            differences += QStringLiteral("/%1/: %2 here, %3 in node %4")
                               .arg(shown(patterns[p]), regExp.isValid() ? "valid" : "invalid",
                                    node.valid ? "valid" : "invalid", node.error);
            continue;
        }
        // Reached when both sides agree on validity. An error text has to be there exactly when
        // the pattern is invalid, so neither a silent refusal nor a message on a valid pattern
        // passes.
        QCOMPARE(regExp.errorString().isEmpty(), regExp.isValid());
        for (qsizetype f = 0; node.valid && f < fields.size(); ++f) {
            // search() takes what it spends out of steps, so the budget is filled anew for each
            // field. Carried over, a costly field would leave the next one short.
            qint64 steps = EcmaRegExp::defaultSteps;
            const EcmaRegExp::Outcome outcome = regExp.search(fields[f], steps);
            // Node's answer has just two values. A search that runs out of steps equals neither,
            // so giving up counts as a difference even where node found no match.
            const EcmaRegExp::Outcome expected
                = node.matches[f] ? EcmaRegExp::Outcome::Match : EcmaRegExp::Outcome::NoMatch;
            // Known to be ASCII, as the search's table tells, a text gets the same answer.
            const bool ascii = std::all_of(fields[f].begin(), fields[f].end(),
                                           [](QChar c) { return c.unicode() < 0x80; });
            // Units::Ascii is the caller's word that no unit is 0x80 or above, so it is passed for
            // such fields alone; the empty field qualifies. This search has its own budget and is
            // compared with the first one, not with node, which tells a difference in the ASCII
            // path from one in the engine as a whole.
            qint64 asciiSteps = EcmaRegExp::defaultSteps;
            if (ascii && regExp.search(fields[f], asciiSteps, nullptr, EcmaRegExp::Units::Ascii)
                    != outcome)
                differences += QStringLiteral("/%1/ on \"%2\": another answer for ASCII")
                                   .arg(shown(patterns[p]), shown(fields[f]));
            if (outcome != expected) {
                differences += QStringLiteral("/%1/ on \"%2\": %3 here, %4 in node")
                                   .arg(shown(patterns[p]), shown(fields[f]),
                                        outcome == EcmaRegExp::Outcome::OutOfSteps
                                            ? "out of steps"
                                            : (outcome == EcmaRegExp::Outcome::Match ? "match"
                                                                                     : "no match"),
                                        node.matches[f] ? "match" : "no match");
            }
        }
    }
    for (const QString &difference : differences)
        qWarning("%s", qPrintable(difference));
    QVERIFY2(differences.isEmpty(),
             qPrintable(QStringLiteral("%1 differences from node").arg(differences.size())));
}

// Many of these cost a plain backtracking matcher the square of the field's length or far more. A
// row marked answered must reach its answer within the default budget. The other may run out of
// steps, but an answer it does give is still checked.
void TestRegExp::worstCasesEndOnLongFields_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("answered"); // within the default budget, not out of steps

    for (const char *pattern :
         {".*#", ".*.*.*#", "(a+)+$", "(\\w+\\s?)+$", "(.*a){12}", "([a ]+)*#", "^(a )*$", "[^#]*#",
          "a.*#", "(.*a){", "(.*a){11}b", "(?=.*#)a", "(?<=a.*)#", "\\w+ing \\w+", "(a|a )*$"})
        QTest::newRow(pattern) << QString::fromLatin1(pattern) << true;
    // Too long a count to write out: searched without the memo, so only budgeted.
    QTest::newRow("(?:a ?){3,40000}!") << "(?:a ?){3,40000}!" << false;
}

// Each long field repeats a short piece; the pattern's answer does not depend on how many
// times, so node answers for a few repetitions and the engine for tens of thousands.
void TestRegExp::worstCasesEndOnLongFields()
{
    QFETCH(QString, pattern);
    QFETCH(bool, answered);
    struct Shape
    {
        QString head, piece, tail;
    };
    // The five fields differ in where they decide a search: a # in front, out of reach for a.*#; a
    // last unit that spoils a long run; blanks and letters with no # at all; a # at the very end;
    // and short lines whose line feeds stop the dot.
    const QList<Shape> shapes
        = {{"#", "a ", ""}, {"", "a", "!"}, {"", "a ", ""}, {"", "b a", "#"}, {"", "ing x\n", ""}};
    auto field = [](const Shape &shape, int times) {
        return shape.head + shape.piece.repeated(times) + shape.tail;
    };
    // Thirteen repetitions satisfy the counts in the patterns, the twelve of (.*a){12} and the
    // eleven of (.*a){11}b. With fewer than twelve a's the small field would say no where the long
    // one says yes, and node's answer could not be carried over.
    QStringList small;
    for (const Shape &shape : shapes)
        small += field(shape, 13);

    if (nodeProgram().isEmpty())
        QSKIP("node is not installed (tools/install-deps.sh installs it)");
    QString error;
    const QList<Answer> answers = askNode({pattern}, small, error);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    const EcmaRegExp regExp(pattern);
    QVERIFY(regExp.isValid());
    // Started once node is done, so its start-up is not counted. The clock covers ten searches,
    // five fields at two lengths, which at about 50 ms for a full budget come to half a second.
    QElapsedTimer clock;
    clock.start();
    for (qsizetype s = 0; s < shapes.size(); ++s) {
        for (const int length : {80'000, 100'000}) {
            // Dividing by the piece's size makes the fields about equally long whatever they
            // repeat: for 80,000, "b a" goes in 26,666 times and makes 79,999 units with its #.
            const QString text = field(shapes[s], length / int(shapes[s].piece.size()));
            qint64 steps = EcmaRegExp::defaultSteps;
            const EcmaRegExp::Outcome outcome = regExp.search(text, steps);
            // Giving up is tolerated where the row allows it, a wrong answer nowhere. The report
            // shows small[s], the short field of the same shape, as the long one would flood the
            // log.
            if (outcome == EcmaRegExp::Outcome::OutOfSteps) {
                QVERIFY2(!answered,
                         qPrintable(QStringLiteral("out of steps on %1 units of %2")
                                        .arg(text.size())
                                        .arg(shown(small[s]))));
                continue;
            }
            QCOMPARE(outcome == EcmaRegExp::Outcome::Match, answers.front().matches[s]);
        }
    }
    // A generous bound: the budget itself is about 50 ms a search, timed in bench_regexp.
    QVERIFY2(clock.elapsed() < 10'000, qPrintable(QString::number(clock.elapsed())));
}

// A cost of 0 leaves the amount open, yet such a row still checks that the reported amount is
// exact, since the test measures it first and then grants just that much.
void TestRegExp::budgetIsSpentExactly_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    // What the search costs, worked out by hand from what each part of it is charged; 0
    // where not pinned.
    QTest::addColumn<qint64>("cost");

    // With the b added the text has 25 units. At a step per 16 units begun, one scan of it costs
    // 2, the figure pinned for plain text; the 24 units alone cost the same.
    const QString as = QString(24, u'a');
    QTest::newRow("remembered states") << "(a+)+$" << as + u'b' << qint64(0);
    // Anchored, the look-ahead's scan of the text the last of the cost: an answer that
    // comes a step over the budget is still out of steps.
    QTest::newRow("anchored look-ahead of a run")
        << "^(?=.*async)" << u"mississippi"_qs << qint64(0);
    QTest::newRow("anchored run, then a look-ahead")
        << "^.*(?=[a-z]*b)\\d" << u"mississippi"_qs << qint64(0);
    QTest::newRow("back-references") << "(\\w)\\1{2}b" << as + u'b' << qint64(0);
    QTest::newRow("look-behind") << "(?<=(a+))b" << as + u'b' << qint64(0);
    QTest::newRow("look-ahead") << "(?=(a+)+c)" << as << qint64(0);
    QTest::newRow("counted loop") << "(?:a|b){1,30000}$" << as + u'c' << qint64(0);
    // One scan for the literal, a step per 16 units begun.
    QTest::newRow("plain text") << "aab" << as + u'b' << qint64(2);
    QTest::newRow("literal ruled out") << "x.*y" << as << qint64(0);
    QTest::newRow("runaway ruled out by a literal") << "(a*)+\\1b" << as << qint64(0);
    // No a can open [bc]+, so there is no place to start from. Even that answer has to be charged
    // for, because the test asks for a cost above zero.
    QTest::newRow("first unit ruled out") << "[bc]+" << as << qint64(0);
    // The literal's scan (2), then a step for each of three units and for the match.
    QTest::newRow("found") << "a{3}" << as << qint64(6);
    // A step per eight units looked through for a place to start (100), charged at once:
    // it overspends any smaller budget.
    QTest::newRow("overspent by the starts skipped")
        << "[bc]+" << QString(800, u'a') << qint64(100);
    // More joins than the memo holds at this length: only some are remembered.
    QTest::newRow("memo at its cap")
        << "^(?:a?){400}(?:a|a )*$" << QString(100000, u'a') + u'!' << qint64(0);
}

// Whatever the search, the steps it reports are what it needs: that many give its
// answer, one fewer gives OutOfSteps, never the other answer.
void TestRegExp::budgetIsSpentExactly()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(qint64, cost);

    const EcmaRegExp regExp(pattern);
    QVERIFY(regExp.isValid());
    // Large enough for each row to finish, which the check on OutOfSteps confirms. Had the first
    // run been cut short, spent would be the budget and not the need.
    const qint64 budget = 1'000'000'000;
    qint64 steps = budget;
    const EcmaRegExp::Outcome answer = regExp.search(text, steps);
    QVERIFY(answer != EcmaRegExp::Outcome::OutOfSteps);
    const qint64 spent = budget - steps;
    // The runs below need a cost of at least one step, or spent - 1 would be a negative budget.
    QVERIFY(spent > 0);
    if (cost > 0)
        QCOMPARE(spent, cost);

    // Granted exactly the measured amount, the search must give the same answer with nothing left.
    // This also shows that a second run costs what the first did, so nothing kept from the first
    // makes it cheaper.
    steps = spent;
    QCOMPARE(regExp.search(text, steps), answer);
    QCOMPARE(steps, 0);
    // One step short must mean OutOfSteps even when the last charge comes with the answer at hand.
    // What is left is reported as 0, not below: a budget of 99 cannot cover the row that is
    // charged 100 at once, and it still ends at 0.
    steps = spent - 1;
    QCOMPARE(regExp.search(text, steps), EcmaRegExp::Outcome::OutOfSteps);
    QCOMPARE(steps, 0);
    // Half the need runs out in the course of the search and not at its last step, so the same
    // rule is tried at another place.
    steps = spent / 2;
    QCOMPARE(regExp.search(text, steps), EcmaRegExp::Outcome::OutOfSteps);
    QCOMPARE(steps, 0);
}

void TestRegExp::stoppedSearchEndsAtOnce_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");

    // No match is possible, as a blank stands between the last b and the !. A start among the
    // 80,000 b's can take up to 30,000 of them before it fails, so the work lies in the
    // repetition.
    QTest::newRow("a counted loop's body")
        << "(b{1,30000})(?!b)!" << QString(80'000, u'b') + u" !"_qs;
    // The digits let the searches past the scan for one, into the runaway.
    QTest::newRow("back-references")
        << "((\\w|\\s)*)*\\1\\d" << u"1kenji indexes everything."_qs;
    // The same runaway within a look-ahead. Being stopped must be passed outward from there: taken
    // for a look-ahead that failed, it would let the search carry on.
    QTest::newRow("inside a look-ahead")
        << "(?=((\\w|\\s)*)*\\1\\d)" << u"1kenji indexes everything."_qs;
    // Each length of the run before the blank is compared to the end before it differs.
    QTest::newRow("a run and the run again")
        << "(\\w+)\\s\\1" << QString(40'000, u'a') + u"b "_qs + QString(40'000, u'a');
}

// A search told to stop ends within about a millisecond of work (100,000 steps), however
// long it would run, and says it was stopped rather than out of steps.
void TestRegExp::stoppedSearchEndsAtOnce()
{
    QFETCH(QString, pattern);
    QFETCH(QString, text);

    const EcmaRegExp regExp(pattern);
    // The first search, without a flag, has to use up these 50 million steps. That shows it is
    // long enough to be worth stopping, so the short second run is owed to the flag.
    const qint64 budget = 50'000'000;
    qint64 steps = budget;
    QCOMPARE(regExp.search(text, steps), EcmaRegExp::Outcome::OutOfSteps);
    // Set before the search starts, so the test needs neither a second thread nor timing: what is
    // measured is how much work passes before the flag is noticed.
    const std::atomic<bool> stop = true;
    steps = budget;
    QCOMPARE(regExp.search(text, steps, &stop), EcmaRegExp::Outcome::Stopped);
    QVERIFY2(budget - steps <= 100'000, qPrintable(QString::number(budget - steps)));
}

// Most rows turn on the rule of toLowerCase that looks at a letter's neighbours: Σ becomes ς at
// the end of a word and σ elsewhere. It ends a word if a cased letter comes before it and none
// after, where marks such as accents are skipped on both sides. ΟΔΥΣΣΕΥΣ thus gives οδυσσευς, with
// both forms.
void TestRegExp::lowerCasesAsJavaScript_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("a word's last sigma") << u"ΟΔΥΣΣΕΥΣ"_qs;
    QTest::newRow("name and surname") << u"ΝΙΚΟΣ ΠΑΠΑΣ"_qs;
    QTest::newRow("sigma alone") << u"Σ"_qs;
    QTest::newRow("sigma after a space") << u"Α Σ"_qs;
    // The full stop and the apostrophe are skipped in the search for a following letter: "ΑΣ." has
    // none and ends in ς, while "ΑΣ'Α" in the next row has one and gets σ.
    QTest::newRow("before a full stop") << u"ΑΣ."_qs;
    QTest::newRow("before an apostrophe and a letter") << u"ΑΣ'Α"_qs;
    QTest::newRow("after a combining accent") << u"Α\u0301Σ"_qs;
    QTest::newRow("before a combining accent") << u"ΑΣ\u0301"_qs;
    QTest::newRow("between Latin letters") << u"aΣb"_qs;
    // A digit is neither cased nor skipped: before Σ it leaves σ, and after aΣ in the next row it
    // does not prevent ς.
    QTest::newRow("after a digit") << u"1Σ"_qs;
    QTest::newRow("after a Latin letter, before a digit") << u"aΣ1"_qs;
    QTest::newRow("before a line break") << u"ΠΑΠΑΣ\nΝΙΚΟΣ"_qs;
    QTest::newRow("after a modifier letter") << u"ʰΣ"_qs;
    // The capital before Σ is two units long. They have to be read as one letter to see that it is
    // cased; the low half by itself would look like no letter at all.
    QTest::newRow("after an astral capital") << u"\U0001d400Σ"_qs;
    // İ turns into two units, i and the combining dot U+0307, so the result can be longer than the
    // text and units cannot be replaced one for one in place.
    QTest::newRow("longer lower-case forms") << u"İSTANBUL ẞ ǅ Ω ﬀ"_qs;
    QTest::newRow("no capitals") << u"straße café"_qs;
    // From this row on, a surrogate lacks its partner. It has no lower-case form and must come
    // through unchanged while the letters around it change: A and U+DE00 give a and U+DE00.
    QTest::newRow("lone low surrogate after a changed letter") << u"A"_qs + QChar(0xde00);
    QTest::newRow("lone high surrogate between capitals")
        << u"É"_qs + QChar(0xd83d) + u"X"_qs;
    QTest::newRow("lone surrogate beside a sigma") << u"ΑΣ"_qs + QChar(0xdc00) + u"Σ"_qs;
    QTest::newRow("pair after a lone half") << u"A"_qs + QChar(0xdc00) + u"\U0001d400B"_qs;
}

// The lists lower-case texts as String.prototype.toLowerCase does.
void TestRegExp::lowerCasesAsJavaScript()
{
    QFETCH(QString, text);
    if (nodeProgram().isEmpty())
        QSKIP("node is not installed (tools/install-deps.sh installs it)");
    // Code units both ways, so that a surrogate without its other half survives.
    QProcess node;
    // File descriptor 0 is the standard input. readFileSync() reads it to its end, so the script
    // does nothing until the write channel is closed below. The array it prints has the length of
    // the lower-cased string, which may differ from the input's.
    node.start(nodeProgram(),
               {QStringLiteral("-e"),
                QStringLiteral("const u = JSON.parse(require('fs').readFileSync(0, 'utf8'));"
                               "const t = String.fromCharCode(...u).toLowerCase();"
                               "process.stdout.write(JSON.stringify("
                               "Array.from({length: t.length}, (_, i) => t.charCodeAt(i))));")});
    QVERIFY(node.waitForStarted(30'000));
    node.write(QJsonDocument(units(text)).toJson(QJsonDocument::Compact));
    node.closeWriteChannel();
    QVERIFY(node.waitForFinished(30'000));
    // If node prints nothing usable this stays empty, and as no row has an empty text, the
    // comparison then fails instead of passing.
    QString expected;
    for (const QJsonValue &unit : QJsonDocument::fromJson(node.readAllStandardOutput()).array())
        expected += QChar(char16_t(unit.toInt()));
    // Compared in the form that shown() gives, so a failure prints escapes where the two sides
    // differ in units that cannot be seen.
    QCOMPARE(shown(jsLowerCase(text)), shown(expected));
}

// At depth 2 the first row reads (a*(a*)*)*b. Writing a repetition out as copies of its body would
// double or triple the program at each level, so a short pattern could stand for more instructions
// than memory holds. Text and answer stay the same at all depths, which is why found is a single
// value.
void TestRegExp::compilingGrowsWithThePattern_data()
{
    // Each pattern nests its opening depth times, with its closing and a tail after.
    QTest::addColumn<QString>("opening");
    QTest::addColumn<QString>("closing");
    QTest::addColumn<QString>("tail");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");

    QTest::newRow("stars") << "(a*"
                           << ")*"
                           << "b"
                           << "aaab" << true;
    QTest::newRow("stars, no match") << "(a*"
                                     << ")*"
                                     << "b"
                                     << "aaaa" << false;
    // Each level needs an a of its own, so the text must have at least as many as there are
    // levels. At 8 characters a level the length limit allows 31, which the 99 a's cover.
    QTest::newRow("plus and lazy") << "(?:a+?"
                                   << ")+"
                                   << "b" << QString(99, u'a') + u'b' << true;
    // At 13 characters a level, 19 levels fit in 256. A body written out twice at each would come
    // to 2^19 copies of the innermost, over half a million.
    QTest::newRow("counts") << "(?:a{0,2}"
                            << "){2}"
                            << "b"
                            << "aaaab" << true;
    // At 15 characters a level, 17 levels and the tail make exactly 256. Three copies a level
    // would come to 3^17, about 129 million.
    QTest::newRow("ranges") << "(?:a{0,3}"
                            << "){1,3}"
                            << "b"
                            << "ab" << true;
    QTest::newRow("alternatives") << "(?:a|b*"
                                  << ")*"
                                  << "c"
                                  << "abc" << true;
    QTest::newRow("look-aheads") << "(?=a*"
                                 << ")*"
                                 << "a"
                                 << "a" << true;
    // \1 names the outermost group. At the inner levels it stands inside that group while it is
    // still open and reads empty; the last one alone comes after it, as in (a*(a*)*\1)*\1b for
    // depth 2.
    QTest::newRow("back-references") << "(a*"
                                     << ")*\\1"
                                     << "b"
                                     << "aab" << true;
}

// A pattern as long as the search input takes, nested as deep as it allows, compiles in
// work and memory in proportion to its length: no nesting doubles it.
void TestRegExp::compilingGrowsWithThePattern()
{
    QFETCH(QString, opening);
    QFETCH(QString, closing);
    QFETCH(QString, tail);
    QFETCH(QString, text);
    QFETCH(bool, found);

    const int inputLimit = 256;
    // The peak does not go down again, so memory that was freed before the check at the end is
    // still seen, and the difference from this reading is what the loop added to it. The limit, 64
    // << 20, is 64 MiB.
    const qint64 peakBefore = ProcessMemory::peak();
    // Goes through the depths in order instead of trying the deepest alone. Growth that is too
    // fast then fails at the first depth past the bound, with its pattern printed, before deeper
    // ones take their memory.
    for (int depth = 1;; ++depth) {
        const QString pattern = opening.repeated(depth) + closing.repeated(depth) + tail;
        if (pattern.size() > inputLimit)
            break;
        // At 256 characters the step limit below is 200 * 256 + 60,000 = 111,200. The second part
        // is the same for all lengths and leaves room for a count that is written out, so growth
        // with the pattern has to fit in the first.
        const EcmaRegExp regExp(pattern);
        QVERIFY2(regExp.isValid(), qPrintable(pattern));
        // A step per instruction written and node read: within a few hundred a character,
        // or the 20,000 instructions a counted repetition may be written out in.
        QVERIFY2(
            regExp.compileSteps() <= 200 * pattern.size() + 3 * 20'000,
            qPrintable(QStringLiteral("%1 steps for %2").arg(regExp.compileSteps()).arg(pattern)));
        // The answer matters as much as the size: a compiler that stayed small by changing what a
        // nested level means could be caught here.
        qint64 steps = EcmaRegExp::defaultSteps;
        QCOMPARE(regExp.search(text, steps),
                 found ? EcmaRegExp::Outcome::Match : EcmaRegExp::Outcome::NoMatch);
    }
    // The deepest of them took gigabytes when each level compiled its body twice over.
    if (ProcessMemory::tellsTheAppsOwn)
        QVERIFY2(ProcessMemory::peak() - peakBefore < 64 << 20,
                 qPrintable(QString::number(ProcessMemory::peak() - peakBefore)));
}

// QCoreApplication runs without a display, and the node processes are awaited with blocking calls,
// so no event loop is needed.
QTEST_GUILESS_MAIN(TestRegExp)
#include "tst_regexp.moc"
