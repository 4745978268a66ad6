// The texture table filled by loadAllTextures and emptied at shutdown.
#include "textures/texture_table.h"

unsigned int g_textures[kTextureSlots] = {0, 0, 0, 0, 0};
int g_textureCount = 0;
