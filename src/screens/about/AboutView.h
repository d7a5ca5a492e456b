#pragma once

#include "View.h"

class MultiDensityImage;

// Credits and contacts of the conference. The addresses are build options; each is handed
// to the phone's own mail or web handler when its control is tapped, online or not.
class AboutView : public View
{
    Q_OBJECT
    Q_MOC_INCLUDE("MultiDensityImage.h")
    QML_ELEMENT
    Q_PROPERTY(MultiDensityImage *email READ email CONSTANT FINAL)
    Q_PROPERTY(QString contactAddress READ contactAddress CONSTANT FINAL)
    Q_PROPERTY(QString conferenceSite READ conferenceSite CONSTANT FINAL)
    Q_PROPERTY(QString makerSite READ makerSite CONSTANT FINAL)
    Q_PROPERTY(QString sourceSite READ sourceSite CONSTANT FINAL)
    Q_PROPERTY(QString controlsSite READ controlsSite CONSTANT FINAL)
    Q_PROPERTY(QString iconsSite READ iconsSite CONSTANT FINAL)

public:
    explicit AboutView(QQuickItem *parent = nullptr);

    MultiDensityImage *email() const { return m_email; }
    static QString contactAddress();
    static QString conferenceSite();
    static QString makerSite();
    static QString sourceSite();
    static QString controlsSite();
    static QString iconsSite();

    // A bare "mailto:" address: the organisers choose their own subject.
    Q_INVOKABLE void sendEmail(const QString &address);
    Q_INVOKABLE void gotoURL(const QString &address);

private:
    MultiDensityImage *m_email;
};
