/*
 * Parses and compiles a pattern once, in the constructor, then runs the program on its machine for
 * each search. A pattern that fails to parse leaves m_program null, so its searches report no
 * match.
 */
#include "EcmaRegExp.h"

#include "regexp/RegExpMachine.h"
#include "regexp/RegExpSyntax.h"

EcmaRegExp::EcmaRegExp(const QString &pattern) : m_pattern(pattern)
{
    regexp::Syntax syntax;
    if (!regexp::parseRegExp(pattern, syntax, m_error))
        return;
    m_program = std::make_unique<regexp::Program>();
    regexp::compile(syntax, *m_program);
    m_machine = std::make_unique<regexp::Machine>();
}

EcmaRegExp::~EcmaRegExp() = default;

EcmaRegExp::Outcome EcmaRegExp::search(QStringView text, qint64 &steps) const
{
    if (!m_program)
        return Outcome::NoMatch;
    switch (m_machine->search(*m_program, text, steps)) {
    case regexp::Machine::Result::Matched:
        return Outcome::Match;
    case regexp::Machine::Result::Failed:
        return Outcome::NoMatch;
    case regexp::Machine::Result::OutOfSteps:
        break;
    }
    return Outcome::OutOfSteps;
}

bool EcmaRegExp::search(QStringView text) const
{
    // Each call gets a fresh step budget; running out of it counts as no match here.
    qint64 steps = defaultSteps;
    return search(text, steps) == Outcome::Match;
}
