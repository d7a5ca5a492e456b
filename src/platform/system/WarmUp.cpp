/*
 * Runs throwaway calls one after another in a single pooled task; their results are dropped, as
 * only the setup they trigger matters.
 */
#include "WarmUp.h"

#include "ListCollection.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImageReader>
#include <QThreadPool>

void WarmUp::start()
{
    QThreadPool::globalInstance()->start([] {
        QFontDatabase::families();
        QFontMetricsF(QGuiApplication::font()).height();
        QImageReader::supportedImageFormats();
        ListCollection::loadCollation();
    });
}
