/*
 * Derives from TabbedApplication and adds only Qt's own meta-object.
 */
#pragma once
#include "TabbedApplication.h"
class QuorvexAndroidPhone : public TabbedApplication { Q_OBJECT };
