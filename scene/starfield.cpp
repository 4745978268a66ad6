// The starfield's display list.
#include "scene/starfield.h"

#include "platform/construction_order.h"

Starfield g_starfield PYRELUX_CONSTRUCT_ORDER(kOrderStarfield);
