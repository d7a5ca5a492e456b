// quorvex-feed: shows organisers what the app makes of a schedule feed, before they publish it.

#include "Feed.h"

#include <QJsonDocument>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

// These values become the process's exit status and are spelled out again at the end of the help
// text, so a change here needs one there. Warned serves two modes: --check with a warning and
// --diff with an entry.
enum ExitCode { Clean = 0, Warned = 1, Failed = 2, Refused = 3 };

// A raw string, so quotes need no escapes and line breaks print as they stand. A closing
// parenthesis directly followed by a double quote would end the literal early, so the text must
// not contain that pair.
const char help[] = R"(Usage: quorvex-feed FEED.xml
       quorvex-feed --check FEED.xml
       quorvex-feed --search TEXT FEED.xml
       quorvex-feed --diff OLD.xml NEW.xml [--json]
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
        - text in a description or biography that the app's markup stripping cuts,
          quoting what goes and how the words then read: an entity or character
          reference other than &amp; and &nbsp; (&rsquo;, &#8217;, &eacute; are
          removed, not read: write the character itself, in UTF-8), a "&" followed
          later by a ";" (all between goes: write "&amp;"), and a "<" that opens no
          tag but is followed later by a ">" (all between goes).

  quorvex-feed --search TEXT FEED.xml
      Prints, as JSON {"sessions": [title, ...], "speakers": [name, ...]}, the rows
      that the app's Sessions and Speakers tabs list when TEXT is typed into their
      search input, in the tabs' order. TEXT is matched as the app matches it: ignoring
      case, as a JavaScript regular expression found anywhere in a session's title,
      description, stream and speakers' names, or a speaker's name, bio and Twitter
      handle; a TEXT that is not a valid pattern, or one that could run away, is
      looked for as plain text.

  quorvex-feed --diff OLD.xml NEW.xml
  quorvex-feed --diff OLD.xml NEW.xml --json
      Tells what the app, holding the programme OLD (as it holds its embedded one), makes
      of NEW when its update check fetches it. The first line says whether the app takes
      NEW, or why not: "taken: ..." or "refused: ..." when NEW's version is not larger
      than OLD's (compared as numbers; a version that is not a number never is), NEW is
      not well-formed XML, has no <scheduled> slot, or is larger than the 8 MiB the app
      reads of an update. A refused NEW lists nothing more: the app shows none of it.
      Then one line for each change, naming the slot by day, time and room, and the item
      by title, with its speakers:
        moved: Thursday 10:00 AM, Room 1 -> Thursday 02:00 PM, Room 1: "Title" (Speaker)
        new: Thursday 04:45 PM, Room 3: "Title" (Speaker)
        gone: Friday 09:00 AM, Main Hall: "Title" (Speaker)
        changed: Thursday 11:00 AM, Room 2: "Title" (Speaker): speakers were Someone Else;
          the app marks it Changed
      An item (talk, keynote, break) of NEW is the item of OLD with the same title and
      the same speakers' names, ignoring case and blanks (and the speakers' order), as
      the app matches them; the app marks it "Moved" when its day, time or room differ.
      An item of NEW without such a match whose title OLD has, with other speakers, is
      that talk with another line-up: the app marks it "Changed" and says who was listed
      before ("changed" where it stayed, "moved" where it went too). Any other item of
      NEW is "New"; one in the place of an item of OLD without a match (renamed) is one
      change of that place: "changed", with what was there, and the app marks it New.
      An item that kept its place but is written differently (title or names in another
      case, another stream or description) is "changed" too; the app shows no badge but
      the new texts. When OLD has no slot the app marks nothing. Moved, new and changed
      are in NEW's schedule order, gone in OLD's.
      With --json the same as one JSON object:
        {"taken": true|false, "refusal": null or "too large", "not well-formed",
         "version not larger", "no slots", "summary": the first line,
         "oldVersion", "newVersion",
         "moved": [{"from": {"day", "time", "room"}, "to": {...}, "title",
                    "speakers": [name, ...], "badge", "changes": [...]}, ...],
         "new": [{"day", "time", "room", "title", "speakers", "badge"}, ...],
         "gone": [{"day", "time", "room", "title", "speakers"}, ...],
         "changed": [{"day", "time", "room", "title", "speakers", "badge",
                      "changes": [{"field", "from", "to"}, ...]}, ...]}
      "day" is the conference day as the text form writes it ("Thursday"), null
      for a slot on neither day; "badge" is "Moved", "Changed", "New" or null; a
      change's "field" is title, speakers (its "from" and "to" are lists of names),
      stream, description, time or room.

Exit codes:
  0  converted; with --check, nothing to report; with --diff, NEW taken and no change
  1  --check reported at least one warning; --diff listed at least one change
  2  a file could not be read, or is not well-formed XML (one line on stderr, with the
     line and column of an XML fault), or the command line was wrong; with --diff, NEW
     not well-formed is a refusal (3), not this
  3  --diff: the app would refuse NEW (the first line says why)
)";

// Writes by length and flushes at each call, so lines sent to stdout and stderr reach a shared
// terminal in the order they were written.
void write(FILE *stream, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// Hands back the exit code so that main can report and stop in one return statement. The message
// should come without a line end, since one is added here.
int fail(const QString &message)
{
    write(stderr, "quorvex-feed: " + message.toUtf8() + '\n');
    return Failed;
}

// Ends at once: tearing down tens of thousands of records would only cost time at exit.
[[noreturn]] void leave(int code)
{
    // _Exit runs no destructors or atexit handlers and need not flush stdio, so text still
    // buffered could be lost without these two calls.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}

} // namespace

int main(int argc, char *argv[])
{
    // No application object: the tool has no event loop, translations or plugins to serve,
    // and making one maps and runs about a megabyte more of Qt before the feed's first byte.
    // Arguments and file names are UTF-8, as Qt takes them on this system.
    QStringList arguments;
    // Starts at 1 to leave out the program's name; the checks below count on the list holding only
    // what the user typed.
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    // Compares the whole list, so help is given only when the option stands alone. With a file
    // beside it, --help falls through to the last argument check and is turned down there.
    if (arguments == QStringList{QStringLiteral("--help")}
        || arguments == QStringList{QStringLiteral("-h")}) {
        write(stdout, help);
        return Clean;
    }
    // Taken first, so a search text may itself look like an option.
    std::optional<QString> searchText;
    // For "--search --check FEED.xml", at is 0, the text becomes "--check" and both go, leaving
    // FEED.xml. The removal of --check further down then finds nothing, so this stays a search.
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--search")); at >= 0) {
        // Catches only a --search that comes last. "--search FEED.xml" passes with the file name
        // as the text, and then fails below because no feed is left.
        if (at + 1 >= arguments.size())
            return fail(QStringLiteral("--search needs a text; see quorvex-feed --help"));
        searchText = arguments.at(at + 1);
        arguments.remove(at, 2);
    }
    std::optional<QString> olderFeed;
    // Takes out the option and OLD but leaves NEW, which then counts as the one feed file that
    // every mode expects. In "--diff OLD.xml --json NEW.xml", OLD.xml is taken, --json is removed
    // next and NEW.xml remains.
    if (const qsizetype at = arguments.indexOf(QStringLiteral("--diff")); at >= 0) {
        if (at + 2 >= arguments.size())
            return fail(QStringLiteral("--diff needs two feed files; see quorvex-feed --help"));
        olderFeed = arguments.at(at + 1);
        arguments.remove(at, 2);
    }
    // Runs after --search and --diff have taken their values. Removing every occurrence makes a
    // repeated flag harmless and lets it stand anywhere among what is left.
    const bool checking = arguments.removeAll(QStringLiteral("--check")) > 0;
    const bool json = arguments.removeAll(QStringLiteral("--json")) > 0;
    if (json && !olderFeed)
        return fail(QStringLiteral("--json goes with --diff only"));
    // The search branch below returns before the check is reached, so without this the warnings
    // would silently be missing.
    if (checking && searchText)
        return fail(QStringLiteral("--check and --search do not go together"));
    if (olderFeed && (checking || searchText))
        return fail(QStringLiteral("--diff goes with neither --check nor --search"));
    // Catches whatever no option claimed: a missing file, a second one, a repeated --search or an
    // unknown option. A feed whose name begins with a dash has to be given with a path, such as
    // ./-feed.xml.
    if (arguments.size() != 1 || arguments.first().startsWith(u'-'))
        return fail(QStringLiteral("expected one feed file; see quorvex-feed --help"));

    QString error;
    if (olderFeed) {
        // Has to outlive diff, whose entries point at OLD's slots for gone, moved and changed
        // items. Being declared first, it is also destroyed last.
        const auto older = convertFeed(*olderFeed, &error);
        if (!older)
            return fail(error);
        FeedDiff diff;
        // A refused NEW does not end here: it comes back as a verdict, is printed like any other
        // result and exits with 3. Only a file that cannot be read gives 2.
        if (!diffFeeds(*older, arguments.first(), diff, &error))
            return fail(error);
        if (json)
            write(stdout, QJsonDocument(diffJson(diff)).toJson(QJsonDocument::Indented));
        else
            write(stdout, diffText(diff).toUtf8());
        // The verdict is tested before the entries, because a refusal lists none and would
        // otherwise count as Clean. Taken with two entries gives 1, taken with none gives 0,
        // refused gives 3.
        leave(diff.verdict != FeedDiff::Verdict::Taken ? Refused
                  : diff.entries.isEmpty()             ? Clean
                                                       : Warned);
    }
    // Only check reads the notes, so the other modes spare the memory for a second copy of the
    // texts.
    const auto feed
        = convertFeed(arguments.first(), &error, checking ? Notes::Gather : Notes::Skip);
    if (!feed)
        return fail(error);

    if (searchText) {
        // A search that matches nothing is still a success: both keys are printed with empty
        // arrays and the exit code is 0.
        const QJsonDocument rows(searchJson(*feed, *searchText));
        write(stdout, rows.toJson(QJsonDocument::Indented));
        return Clean;
    }
    if (!checking) {
        // Writes to stdout piece by piece instead of building one document in memory first.
        writeJson(*feed, stdout);
        leave(Clean);
    }
    // Reached only with --check, so the feed was converted with the notes that check requires.
    const QStringList warnings = check(*feed);
    for (const QString &warning : warnings)
        write(stdout, warning.toUtf8() + '\n');
    // Any warning at all gives 1, however many there are, so a script can test the status without
    // reading the lines.
    leave(warnings.isEmpty() ? Clean : Warned);
}
