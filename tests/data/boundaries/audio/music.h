#pragma once
#include "state/race_flags.h"
