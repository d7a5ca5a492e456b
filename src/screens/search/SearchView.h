#pragma once

#include "View.h"

// The Sessions and the Speakers tabs' first screen: a searchable list of records. A picked
// session or speaker opens its own screen on this tab.
class SearchView : public View
{
    Q_OBJECT
    QML_ELEMENT

public:
    explicit SearchView(QQuickItem *parent = nullptr);
};
