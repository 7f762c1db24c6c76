// A library source that includes Qt and Panelo: the check must refuse it.
#include <QString>

#include "panelo/records.h"
