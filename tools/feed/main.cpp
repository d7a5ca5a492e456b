// quorvex-feed: shows organisers what the app makes of a schedule feed, before they publish it.

#include "Feed.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// These are the process exit statuses, so scripts may depend on the numbers as well as on the help
// text. Failures go through fail(), which returns Failed, while Warned comes only from a check
// that found something.
enum ExitCode { Clean = 0, Warned = 1, Failed = 2 };

const char help[] = R"(Usage: quorvex-feed FEED.xml
       quorvex-feed --check FEED.xml
       quorvex-feed --search TEXT FEED.xml
       quorvex-feed --diff OLD.xml NEW.xml
       quorvex-feed --help

Converts a schedule feed exactly as the Quorvex app does.

  quorvex-feed FEED.xml
      Prints the conversion as JSON: the feed's version, then the schedule (sorted by
      day and time), the talks (sorted by title) and the talk speakers (sorted by name).
      Slots are named by "position", their 0-based place among the feed's <scheduled>
      elements; a speaker's "slots" and a talk's "position" use the same numbers.

  quorvex-feed --check FEED.xml
      Prints one warning a line, each naming the slot as "slot N" (the same 0-based
      position as in the JSON) and its title, for:
        - a date that is neither conference date (01/11/2012, 02/11/2012);
        - a time not written as "hh:mm AM" or "hh:mm PM" (two digits each), which the
          app may sort at the wrong time;
        - a talk without a <session> element;
        - a talk whose stream differs from an icon stream (Flex, ColdFusion, CFML,
          Process, Mobile, Frameworks) only by case or surrounding blanks, so that it
          gets the "other" icon. Other streams, such as "Design", are taken as meant
          and are not reported;
        - a speaker first named in a slot that is not a talk and later in a talk,
          whom the app then shows as two speakers;
        - a feed without a single slot, which the app takes for a broken export: it
          shows its "out of date" alert and keeps the programme it has.

  quorvex-feed --search TEXT FEED.xml
      Prints, as JSON {"sessions": [title, ...], "speakers": [name, ...]}, the rows
      that the app's Sessions and Speakers tabs list when TEXT is typed into their
      search input, in the tabs' order. TEXT is matched as the app matches it: ignoring
      case, as a JavaScript regular expression found anywhere in a session's title,
      description, stream and speakers' names, or a speaker's name, bio and Twitter
      handle; a TEXT that is not a valid pattern, or one that could run away, is
      looked for as plain text.

  quorvex-feed --diff OLD.xml NEW.xml
      Prints, as JSON, what changed from OLD to NEW, as the app marks the rows of a
      newer programme that it takes:
        {"moved": [{"title": ..., "from": {"day", "time", "room"}, "to": {...}}, ...],
         "new": [title, ...], "gone": [title, ...]}
      An item (talk, keynote, break) of NEW is the item of OLD with the same title
      and the same speakers' names, ignoring case and blanks (and the speakers'
      order); it has moved when its day, time or room differ. An item renamed, or
      given another speaker, is new and the old one gone. "moved" and "new" are in NEW's schedule order, "gone" in
      OLD's; "day" is the conference day's short name, null for neither day.

Exit codes:
  0  converted; with --check, nothing to report
  1  --check reported at least one warning
  2  the file could not be read or is not well-formed XML (one line on stderr, with
     the line and column of an XML fault), or the command line was wrong
)";

void write(FILE *stream, const QByteArray &bytes)
{
    // The length is passed explicitly, so the bytes need no terminator. Flushing after each call
    // puts every warning out as soon as it is written.
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// Returns the exit code so that main can report and stop in one statement, as in "return
// fail(...)".
int fail(const QString &message)
{
    write(stderr, "quorvex-feed: " + message.toUtf8() + '\n');
    return Failed;
}

// Ends at once: tearing down tens of thousands of records would only cost time at exit.
[[noreturn]] void leave(int code)
{
    // _Exit runs no destructors and need not flush stdio buffers, so without these two calls
    // output still buffered, such as the end of the JSON, could be lost.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);

    // Help is recognised only as the sole argument. "--help FEED.xml" falls through to the last
    // test below and is refused.
    if (arguments == QStringList{QStringLiteral("--help")}
        || arguments == QStringList{QStringLiteral("-h")}) {
        write(stdout, help);
        return Clean;
    }
    // Taken first, so a search text may itself look like an option.
    std::optional<QString> searchText;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--search")); at >= 0) {
        // Checked before at(at + 1), which must not be called past the end of the list.
        if (at + 1 >= arguments.size())
            return fail(QStringLiteral("--search needs a text; see quorvex-feed --help"));
        searchText = arguments.at(at + 1);
        // Option and text both go, so later searches cannot see them: "--search --check FEED.xml"
        // looks for "--check" and leaves only FEED.xml, with checking off.
        arguments.remove(at, 2);
    }
    std::optional<QString> olderFeed;
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--diff")); at >= 0) {
        // Both names must follow the option. "--diff OLD NEW" has at 0 and size 3 and passes; "NEW
        // --diff OLD" has at 1, and 1 + 2 reaches the size, so it is refused.
        if (at + 2 >= arguments.size())
            return fail(QStringLiteral("--diff needs two feed files; see quorvex-feed --help"));
        olderFeed = arguments.at(at + 1);
        // Removes only the option and OLD. NEW stays behind as the one ordinary feed argument that
        // every mode expects.
        arguments.remove(at, 2);
    }
    // Accepted anywhere and more than once. A second "--search" or "--diff" is not removed and
    // fails the argument count below.
    const bool checking = arguments.removeAll(QStringLiteral("--check")) > 0;
    if (checking && searchText)
        return fail(QStringLiteral("--check and --search do not go together"));
    if (olderFeed && (checking || searchText))
        return fail(QStringLiteral("--diff goes with neither --check nor --search"));
    // The size is tested first, so first() never runs on an empty list. The dash test catches
    // misspelt options; a file whose name starts with a dash can be given as "./-name".
    if (arguments.size() != 1 || arguments.first().startsWith(u'-'))
        return fail(QStringLiteral("expected one feed file; see quorvex-feed --help"));

    QString error;
    std::unique_ptr<ConvertedFeed> older;
    // Without --diff nothing is read here and older stays null, which is how the code below tells
    // the modes apart. If OLD fails, NEW is not read.
    if (olderFeed && !(older = convertFeed(*olderFeed, &error)))
        return fail(error);
    const auto feed = convertFeed(arguments.first(), &error);
    if (!feed)
        return fail(error);

    if (older) {
        const QJsonDocument changes(diffJson(*older, *feed));
        write(stdout, changes.toJson(QJsonDocument::Indented));
        leave(Clean);
    }

    if (searchText) {
        // The search filters the feed's own collections in place, although the feed is const. That
        // does no harm here, since nothing uses them afterwards.
        const QJsonDocument rows(searchJson(*feed, *searchText));
        write(stdout, rows.toJson(QJsonDocument::Indented));
        return Clean;
    }
    if (!checking) {
        writeJson(*feed, stdout);
        leave(Clean);
    }
    const QStringList warnings = check(*feed);
    for (const QString &warning : warnings)
        write(stdout, warning.toUtf8() + '\n');
    // An empty list gives 0 and one or more warnings give 1, so a caller can test the result
    // without parsing the output.
    leave(warnings.isEmpty() ? Clean : Warned);
}
