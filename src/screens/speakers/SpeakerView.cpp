/*
 * Shows one speaker, read from the view's data, and turns taps into a mail link, a tweets screen
 * or a session screen. When that data changes, followSpeaker moves its two connections to the new
 * speaker and emits targetsChanged, the signal that has hasEmail and hasTwitter read again.
 * Without a navigator the two pushes do nothing.
 */
#include "SpeakerView.h"

#include "Alert.h"
#include "MultiDensityImage.h"
#include "Session.h"
#include "SessionEvent.h"
#include "Speaker.h"
#include "UrlOpener.h"
#include "ViewNavigator.h"

SpeakerView::SpeakerView(QQuickItem *parent)
    : View(parent), m_email(new MultiDensityImage(
                        QStringLiteral("qrc:/assets/icons/email%1x%1.png"), {24, 48}, this)),
      m_twitter(new MultiDensityImage(QStringLiteral("qrc:/assets/icons/twitter%1x%1.png"),
                                      {24, 48}, this))
{
    setTitle(tr("Speaker"));
    addEventListener(SessionEvent::CHANGE, [this](const Event &event) {
        // The cast is unchecked, so whatever dispatches CHANGE to this view must send a
        // SessionEvent.
        showSession(static_cast<const SessionEvent &>(event).session());
    });
    connect(this, &View::viewDataChanged, this, &SpeakerView::followSpeaker);
}

void SpeakerView::followSpeaker()
{
    // Dropped first, or the previous speaker's changes would still be signalled here.
    disconnect(m_emailChanges);
    disconnect(m_twitterChanges);
    if (const Speaker *shown = speaker()) {
        m_emailChanges = connect(shown, &Speaker::emailChanged, this, &SpeakerView::targetsChanged);
        m_twitterChanges
            = connect(shown, &Speaker::twitterChanged, this, &SpeakerView::targetsChanged);
    }
    // Emitted without a speaker too, since both flags are then false.
    Q_EMIT targetsChanged();
}

bool SpeakerView::hasEmail() const
{
    const Speaker *shown = speaker();
    return shown && !shown->email().trimmed().isEmpty();
}

bool SpeakerView::hasTwitter() const
{
    // A lone "@" names nobody.
    const Speaker *shown = speaker();
    if (!shown)
        return false;
    // Trimmed before the comparison, so " @ " counts as no handle too.
    const QString handle = shown->twitter().trimmed();
    return !handle.isEmpty() && handle != u"@";
}

Speaker *SpeakerView::speaker() const
{
    // Null when the data is unset or holds another kind of object.
    return qobject_cast<Speaker *>(viewData().value<QObject *>());
}

void SpeakerView::sendEmail(const QString &address)
{
    if (!UrlOpener::openUrl(QStringLiteral("mailto:") + address))
        Alert::show(tr("There is no mail app here to write to %1.").arg(address), tr("E-mail"));
}

void SpeakerView::showTwitter(const QString &text)
{
    if (navigator())
        navigator()->pushView(QStringLiteral("TwitterView"), text);
}

void SpeakerView::showSession(Session *session)
{
    if (navigator())
        navigator()->pushView(QStringLiteral("SessionView"),
                              QVariant::fromValue<QObject *>(session));
}
