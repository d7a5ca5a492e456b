// A model file that includes a header of the platform above it: the model's headers and the
// engine's are found, the platform's are not.
#include "ListCollection.h"
#include "View.h"
