#include "platform/render.h"
  #  include "race/race_manager.h"
