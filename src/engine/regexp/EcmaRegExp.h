#pragma once

#include <QString>
#include <QStringView>

#include <atomic>
#include <memory>

namespace regexp {
struct Program;
} // namespace regexp

// A regular expression with JavaScript's syntax and meaning (no flags), searched for
// anywhere in a text. Every search is given a budget of work in steps and never spends
// more than that, so no text and no pattern can hold its caller up past the budget.
// Without back-references a search never needs more steps than the pattern's size times
// the text's length. Compiling takes time in proportion to the pattern's length. One
// EcmaRegExp may be searched from several threads at once.
class EcmaRegExp
{
public:
    enum class Outcome { NoMatch, Match, OutOfSteps, Stopped };

    // About how many steps the engine takes in a millisecond on a desktop core; callers
    // turn a time budget into steps with it. Measured with bench_regexp: a search that
    // spends the whole of defaultSteps takes 22 to 43 ms, plain runs about 150,000 to
    // 400,000 steps a millisecond.
    static constexpr qint64 stepsPerMillisecond = 100'000;
    // The budget of the one-argument search().
    static constexpr qint64 defaultSteps = 50 * stepsPerMillisecond;

    explicit EcmaRegExp(const QString &pattern);
    ~EcmaRegExp();
    EcmaRegExp(const EcmaRegExp &) = delete;
    EcmaRegExp &operator=(const EcmaRegExp &) = delete;

    QString pattern() const { return m_pattern; }
    // False when JavaScript would refuse the pattern (a SyntaxError).
    bool isValid() const { return bool(m_program); }
    QString errorString() const { return m_error; }

    // What compiling the pattern cost, in the same steps as a search.
    qint64 compileSteps() const;

    // What a caller may know of a text's code units, found once where it makes the text
    // (as the search's table of a list does): a pattern that needs a character past ASCII
    // then rules an ASCII text out without reading it.
    enum class Units { Unknown, Ascii };

    // Whether the pattern matches somewhere in text, spending at most steps (which is
    // lowered by what the search spent). OutOfSteps when the answer needs more than that;
    // steps is then 0. An invalid pattern finds nothing. When stop is given and becomes
    // true, the search ends within about a millisecond as Stopped, steps lowered by what
    // it spent.
    Outcome search(QStringView text, qint64 &steps, const std::atomic<bool> *stop = nullptr,
                   Units units = Units::Unknown) const;
    // The same with defaultSteps; a search out of steps counts as no match.
    bool search(QStringView text) const;

private:
    QString m_pattern;
    QString m_error;
    std::unique_ptr<const regexp::Program> m_program;
};

// String.prototype.toLowerCase: every character's full lower-case form, and a capital
// sigma as a final sigma where it ends a word (after a cased letter, before none).
QString jsLowerCase(QStringView text);
