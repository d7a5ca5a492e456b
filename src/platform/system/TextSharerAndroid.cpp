#include "TextSharer.h"

#include <QCoreApplication>
#include <QJniEnvironment>
#include <QJniObject>

namespace {

QJniObject intentField(const char *name)
{
    return QJniObject::getStaticObjectField("android/content/Intent", name, "Ljava/lang/String;");
}

} // namespace

// An ACTION_SEND of plain text, through the system's chooser so that the user picks the app
// each time rather than a remembered default.
bool TextSharer::openSheet(const QString &subject, const QString &text)
{
    QJniObject context(static_cast<jobject>(QNativeInterface::QAndroidApplication::context()));
    if (!context.isValid())
        return false;
    QJniObject intent("android/content/Intent", "(Ljava/lang/String;)V",
                      intentField("ACTION_SEND").object<jstring>());
    intent.callObjectMethod("setType", "(Ljava/lang/String;)Landroid/content/Intent;",
                            QJniObject::fromString(QStringLiteral("text/plain")).object<jstring>());
    intent.callObjectMethod("putExtra",
                            "(Ljava/lang/String;Ljava/lang/String;)Landroid/content/Intent;",
                            intentField("EXTRA_SUBJECT").object<jstring>(),
                            QJniObject::fromString(subject).object<jstring>());
    intent.callObjectMethod("putExtra",
                            "(Ljava/lang/String;Ljava/lang/String;)Landroid/content/Intent;",
                            intentField("EXTRA_TEXT").object<jstring>(),
                            QJniObject::fromString(text).object<jstring>());
    QJniObject chooser = QJniObject::callStaticObjectMethod(
        "android/content/Intent", "createChooser",
        "(Landroid/content/Intent;Ljava/lang/CharSequence;)Landroid/content/Intent;",
        intent.object(), QJniObject::fromString(subject).object<jstring>());
    if (!chooser.isValid())
        return false;
    // The context may be the application rather than an activity, which needs a task of its
    // own to start one.
    const jint newTask = 0x10000000; // Intent.FLAG_ACTIVITY_NEW_TASK
    chooser.callObjectMethod("addFlags", "(I)Landroid/content/Intent;", newTask);
    context.callMethod<void>("startActivity", "(Landroid/content/Intent;)V", chooser.object());
    QJniEnvironment env;
    // An activity the system cannot start throws; the text then goes to the clipboard.
    return !env.checkAndClearExceptions();
}
