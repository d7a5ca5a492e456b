/*
 * Builds the credits screen's icon and title, answers its address properties from macros fixed at
 * compile time, and passes tapped addresses on to UrlOpener.
 */
#include "AboutView.h"

#include "Alert.h"
#include "MultiDensityImage.h"
#include "QuorvexConfig.h"
#include "UrlOpener.h"

AboutView::AboutView(QQuickItem *parent)
    : View(parent), m_email(new MultiDensityImage(
                        QStringLiteral("qrc:/assets/icons/email%1x%1.png"), {24, 48}, this))
{
    setTitle(QStringLiteral("Quorvex"));
}

QString AboutView::contactAddress()
{
    return QStringLiteral(QUORVEX_CONTACT_EMAIL);
}

QString AboutView::conferenceSite()
{
    return QStringLiteral(QUORVEX_CONFERENCE_URL);
}

QString AboutView::makerSite()
{
    return QStringLiteral(QUORVEX_MAKER_URL);
}

QString AboutView::sourceSite()
{
    return QStringLiteral(QUORVEX_SOURCE_URL);
}

QString AboutView::controlsSite()
{
    return QStringLiteral(QUORVEX_CONTROLS_URL);
}

QString AboutView::iconsSite()
{
    return QStringLiteral(QUORVEX_ICONS_URL);
}

void AboutView::sendEmail(const QString &address)
{
    // A false result from openUrl is taken to mean that no mail app took the address; the alert
    // repeats it, so it can still be read and used elsewhere.
    if (!UrlOpener::openUrl(QStringLiteral("mailto:") + address))
        Alert::show(tr("There is no mail app here to write to %1.").arg(address), tr("E-mail"));
}

void AboutView::gotoURL(const QString &address)
{
    // The result is not looked at: a page that could not be opened raises no alert here, unlike
    // sendEmail.
    UrlOpener::openUrl(address);
}
