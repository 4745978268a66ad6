// Bitmap-font text and the message line.
#include "ui/text_overlay.h"

#include "platform/construction_order.h"

TextOverlay g_text PYRELUX_CONSTRUCT_ORDER(kOrderTextOverlay);
