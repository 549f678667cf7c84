// SPDX-License-Identifier: MIT
#pragma once

// The formatters live with the core, which writes dates into prompts too.
#include "Utilities/Formatters.h"
