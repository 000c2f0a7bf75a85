/*
 * Constructor defaulted out of line; members take their default initializers.
 */
#include "properties.h"

TProperties::TProperties() = default;
