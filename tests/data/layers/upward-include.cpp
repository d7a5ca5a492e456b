// A model file beside the platform's in platform/, including one of them: found in its own
// folder, so only the layer check stops it.
#include "ListCollection.h"
#include "View.h"
