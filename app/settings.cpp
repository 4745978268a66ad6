// The settings record and its reset.
#include "app/settings.h"

#include "platform/construction_order.h"

SimSettings g_settings PYRELUX_CONSTRUCT_ORDER(kOrderSettings);
