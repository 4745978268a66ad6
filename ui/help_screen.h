// The list of controls drawn over the scene while help is shown.
#pragma once

void drawHelpScreen();
