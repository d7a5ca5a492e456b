/*
 * Maps a stream's name to a pair of packaged pictures. The addresses are built once, when the
 * program starts, and the lookup hands out references to them, so a result can be copied and stays
 * valid while the program runs.
 */
#include "StreamImages.h"

namespace {

QUrl streamImage(const char *name)
{
    return QUrl(QStringLiteral("qrc:/assets/streams/%1.png").arg(QLatin1String(name)));
}

} // namespace

const QUrl StreamImages::FXIcon = streamImage("FXIcon");
const QUrl StreamImages::FXTinyIcon = streamImage("FXTinyIcon");
const QUrl StreamImages::CFIcon = streamImage("CFIcon");
const QUrl StreamImages::CFTinyIcon = streamImage("CFTinyIcon");
const QUrl StreamImages::PRIcon = streamImage("PRIcon");
const QUrl StreamImages::PRTinyIcon = streamImage("PRTinyIcon");
const QUrl StreamImages::MOIcon = streamImage("MOIcon");
const QUrl StreamImages::MOTinyIcon = streamImage("MOTinyIcon");
const QUrl StreamImages::FRIcon = streamImage("FRIcon");
const QUrl StreamImages::FRTinyIcon = streamImage("FRTinyIcon");
const QUrl StreamImages::OTIcon = streamImage("OTIcon");
const QUrl StreamImages::OTTinyIcon = streamImage("OTTinyIcon");

StreamImages StreamImages::of(const QString &stream)
{
    // Names are compared exactly, case included: "flex" is not "Flex" and gets the OT pair.
    if (stream == u"Flex")
        return {FXIcon, FXTinyIcon};
    if (stream == u"ColdFusion" || stream == u"CFML")
        return {CFIcon, CFTinyIcon};
    if (stream == u"Process")
        return {PRIcon, PRTinyIcon};
    if (stream == u"Mobile")
        return {MOIcon, MOTinyIcon};
    if (stream == u"Frameworks")
        return {FRIcon, FRTinyIcon};
    return {OTIcon, OTTinyIcon};
}
