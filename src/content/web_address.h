#pragma once
// Addresses from the distributor database that the content opens or fetches go through the
// program's one http/https check (ui/web_link.h).

#include "ui/web_link.h"
