/*
 * Defaulted: every field takes its initialiser from the header, and QString fields without one
 * start empty.
 */
#include "settings/properties.h"

TProperties::TProperties() = default;
