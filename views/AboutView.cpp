/*
 * Builds the view by handing its parent on and setting a fixed title.
 */
#include "AboutView.h"

AboutView::AboutView(QQuickItem *parent) : View(parent)
{
    setTitle(QStringLiteral("Quorvex"));
}
