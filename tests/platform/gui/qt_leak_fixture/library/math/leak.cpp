// A library source that includes Qt: the check must refuse it.
#include <QString>
