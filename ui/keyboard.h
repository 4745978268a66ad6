// The keyboard commands.
#pragma once

extern int g_letterboxStep;  // -5..6; the letterbox size is its absolute value
extern int g_hashCounter;    // 0..15

void onKeyboard(unsigned char key, int x, int y);
void handleOptionKey(unsigned char key);
