#pragma once
// The login and password windows run through the program's modal runner.

#include "shell/modal_runner.h"
