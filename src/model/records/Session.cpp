#include "Session.h"

#include "ListCollection.h"
#include "ScreenDensity.h"

namespace {

QUrl streamImage(const char *name)
{
    return QUrl(QStringLiteral("qrc:/assets/streams/%1.png").arg(QLatin1String(name)));
}

struct StreamImages
{
    const QUrl &large;
    const QUrl &tiny;
};

StreamImages imagesOf(const QString &stream)
{
    if (stream == u"Flex")
        return {Session::FXIcon, Session::FXTinyIcon};
    if (stream == u"ColdFusion" || stream == u"CFML")
        return {Session::CFIcon, Session::CFTinyIcon};
    if (stream == u"Process")
        return {Session::PRIcon, Session::PRTinyIcon};
    if (stream == u"Mobile")
        return {Session::MOIcon, Session::MOTinyIcon};
    if (stream == u"Frameworks")
        return {Session::FRIcon, Session::FRTinyIcon};
    return {Session::OTIcon, Session::OTTinyIcon};
}

} // namespace

const QUrl Session::FXIcon = streamImage("FXIcon");
const QUrl Session::FXTinyIcon = streamImage("FXTinyIcon");
const QUrl Session::CFIcon = streamImage("CFIcon");
const QUrl Session::CFTinyIcon = streamImage("CFTinyIcon");
const QUrl Session::PRIcon = streamImage("PRIcon");
const QUrl Session::PRTinyIcon = streamImage("PRTinyIcon");
const QUrl Session::MOIcon = streamImage("MOIcon");
const QUrl Session::MOTinyIcon = streamImage("MOTinyIcon");
const QUrl Session::FRIcon = streamImage("FRIcon");
const QUrl Session::FRTinyIcon = streamImage("FRTinyIcon");
const QUrl Session::OTIcon = streamImage("OTIcon");
const QUrl Session::OTTinyIcon = streamImage("OTTinyIcon");

Session::Session(const QString &title, ListCollection *speakers, const QString &description,
                 const QString &stream, QObject *parent)
    : Observable(parent), m_title(title), m_description(description), m_stream(stream)
{
    if (speakers && !speakers->parent())
        speakers->setParent(this);
    m_speakers = speakers;
}

void Session::setSlot(Scheduled *slot)
{
    if (m_slot == slot)
        return;
    m_slot = slot;
    Q_EMIT slotChanged();
}

void Session::setTitle(const QString &title)
{
    if (assign(m_title, title, "title", &Session::titleChanged))
        SearchTexts::noteChange(); // a field the lists search
}

void Session::setSpeakers(ListCollection *speakers)
{
    if (speakers && !speakers->parent())
        speakers->setParent(this);
    if (assign(m_speakers, speakers, "speakers", &Session::speakersChanged))
        SearchTexts::noteChange(); // the speakers' names are searched too
}

void Session::setDescription(const QString &description)
{
    if (assign(m_description, CompactText(description), "description", &Session::descriptionChanged))
        SearchTexts::noteChange(); // a field the lists search
}

void Session::setStream(const QString &stream)
{
    if (assign(m_stream, stream, "stream", &Session::streamChanged))
        SearchTexts::noteChange(); // a field the lists search
}

QString Session::changeLabel() const
{
    switch (m_change) {
    case Change::Moved:
        return tr("Moved");
    case Change::New:
        return tr("New");
    case Change::Changed:
        return tr("Changed");
    case Change::Unchanged:
        break;
    }
    return {};
}

void Session::setChange(Change change, const QString &was, const QStringList &wasSpeakers)
{
    assign(m_change, change, "change", &Session::changeChanged);
    QStringList lines;
    if ((change == Change::Moved || change == Change::Changed) && !was.isEmpty())
        lines.append(tr("Was %1").arg(was));
    if (change == Change::Changed) {
        lines.append(wasSpeakers.isEmpty()
                         ? tr("Listed before without speakers")
                         : tr("Listed before: %1").arg(wasSpeakers.join(QStringLiteral(", "))));
    }
    assign(m_wasNote, lines.join(u'\n'), "wasNote", &Session::wasNoteChanged);
}

QUrl Session::viewIcon() const
{
    return imagesOf(m_stream).large;
}

QUrl Session::listIcon() const
{
    const StreamImages images = imagesOf(m_stream);
    return ScreenDensity::current() >= 240 ? images.large : images.tiny;
}
