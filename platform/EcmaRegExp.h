#pragma once

#include <QPointer>
#include <QString>

#include <memory>

class QJSEngine;
class QJSValue;

// A regular expression with JavaScript's syntax and meaning, run by Qt's own JavaScript
// engine rather than translated into another dialect. Built without flags; search() looks
// for the pattern anywhere in a text. One engine serves the whole app; it is made on first
// use, on the thread that uses it (the UI thread).
class EcmaRegExp
{
public:
    explicit EcmaRegExp(const QString &pattern);
    ~EcmaRegExp();
    EcmaRegExp(const EcmaRegExp &) = delete;
    EcmaRegExp &operator=(const EcmaRegExp &) = delete;

    QString pattern() const { return m_pattern; }
    // False when the engine refuses the pattern (a SyntaxError).
    bool isValid() const { return bool(m_test); }
    QString errorString() const { return m_error; }

    // Whether the pattern matches somewhere in text. A match that runs into the engine's
    // backtracking limit ends there and counts as no match; an invalid pattern finds nothing.
    bool search(const QString &text) const;

private:
    QString m_pattern;
    QString m_error;
    QPointer<QJSEngine> m_engine;
    std::unique_ptr<QJSValue> m_regExp;
    std::unique_ptr<QJSValue> m_test;
};
