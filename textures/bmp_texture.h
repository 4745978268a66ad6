// Making a GL texture object from an RGBA texel buffer, the steps that the
// BMP loader and the procedural blob share.
#pragma once

// Generates a texture name, uploads side x side RGBA texels (4 bytes each,
// texture row 0 first) with linear filtering, and with the whole mipmap
// chain when mipmapped. Leaves GL_UNPACK_ALIGNMENT at 1, the texture
// environment at GL_MODULATE and the new texture bound to GL_TEXTURE_2D.
unsigned int makeTextureObject(const unsigned char* texels, int side, bool mipmapped);
