#include "EcmaRegExp.h"

#include "regexp/RegExpSyntax.h"

#include <QCoreApplication>
#include <QJSEngine>
#include <QJSValue>

namespace {

// The app's one JavaScript engine with the function that builds regular expressions in it.
// A child of the application object, so it goes before Qt itself is torn down; the values
// it holds go before the engine.
class RegExpEngine : public QObject
{
public:
    explicit RegExpEngine(QObject *parent) : QObject(parent)
    {
        make = js.evaluate(QStringLiteral("(function (pattern) { return new RegExp(pattern); })"));
    }

    QJSEngine js;
    QJSValue make;
};

RegExpEngine *regExpEngine()
{
    static QPointer<RegExpEngine> instance;
    if (!instance)
        instance = new RegExpEngine(QCoreApplication::instance());
    return instance;
}

} // namespace

EcmaRegExp::EcmaRegExp(const QString &pattern) : m_pattern(pattern)
{
    regexp::Syntax syntax;
    if (!regexp::parseRegExp(pattern, syntax, m_error))
        return;
    RegExpEngine *engine = regExpEngine();
    m_engine = &engine->js;
    QJSValue regExp = engine->make.call({QJSValue(pattern)});
    if (regExp.isError())
        return;
    m_test = std::make_unique<QJSValue>(regExp.property(QStringLiteral("test")));
    m_regExp = std::make_unique<QJSValue>(std::move(regExp));
}

EcmaRegExp::~EcmaRegExp()
{
    // A value whose engine is gone must not be touched, not even to free it.
    if (!m_engine) {
        (void)m_regExp.release();
        (void)m_test.release();
    }
}

EcmaRegExp::Outcome EcmaRegExp::search(QStringView text, qint64 &steps) const
{
    if (!m_test || !m_engine)
        return Outcome::NoMatch;
    // Without the global or sticky flag, test() ignores lastIndex: every call searches the
    // whole text from its start. This engine cannot count its work: one call is one step.
    const bool found = m_test->callWithInstance(*m_regExp, {QJSValue(text.toString())}).toBool();
    steps = qMax<qint64>(0, steps - 1);
    return found ? Outcome::Match : Outcome::NoMatch;
}

bool EcmaRegExp::search(QStringView text) const
{
    qint64 steps = defaultSteps;
    return search(text, steps) == Outcome::Match;
}
