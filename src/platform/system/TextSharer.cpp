/*
 * Offers the text to the share sheet on Android; elsewhere, or when that fails, it replaces the
 * clipboard's content.
 */
#include "TextSharer.h"

#include <QClipboard>
#include <QGuiApplication>

TextSharer::Outcome TextSharer::share(const QString &subject, const QString &text)
{
#ifdef Q_OS_ANDROID
    if (openSheet(subject, text))
        return Outcome::Sheet;
#else
    Q_UNUSED(subject);
#endif
    QGuiApplication::clipboard()->setText(text);
    return Outcome::Clipboard;
}
