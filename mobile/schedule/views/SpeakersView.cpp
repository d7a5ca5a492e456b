/*
 * Gives the speaker list its translatable title when it is constructed.
 */
#include "SpeakersView.h"

SpeakersView::SpeakersView(QQuickItem *parent) : View(parent)
{
    setTitle(tr("Speakers"));
}
