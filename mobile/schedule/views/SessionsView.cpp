/*
 * Sets the translatable title of the talk list at construction.
 */
#include "SessionsView.h"

SessionsView::SessionsView(QQuickItem *parent) : View(parent)
{
    setTitle(tr("Sessions"));
}
