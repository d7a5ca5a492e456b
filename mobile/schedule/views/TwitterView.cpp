/*
 * Titles the tweet screen, through tr(), as it is constructed.
 */
#include "TwitterView.h"

TwitterView::TwitterView(QQuickItem *parent) : View(parent)
{
    setTitle(tr("Tweets"));
}
