#pragma once

#include <QString>

// Hands a short text to the phone's share sheet (Android); where there is none, as on a
// desktop, puts it on the clipboard. Nothing is kept.
class TextSharer
{
public:
    TextSharer() = delete;

    enum class Outcome { Sheet, Clipboard };

    // subject: the sheet's title and, for the apps that use one, the message's subject.
    static Outcome share(const QString &subject, const QString &text);

private:
#ifdef Q_OS_ANDROID
    // False when the system would not start its sheet.
    static bool openSheet(const QString &subject, const QString &text);
#endif
};
