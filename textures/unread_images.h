// The images that start-up could not read whole, named in one line on
// standard error, so that a scene drawn without them is not a mystery.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

// The line (with its newline) that names the files not read as images in
// folder and says the scene is drawn without them; empty for no names. Any
// control character in a name or the folder shows as '?', so that the line
// stays one line.
std::string unreadImagesLine(const std::vector<std::string>& fileNames, const std::string& folder);

// The working folder's absolute path, or "the working folder" when it has
// none (removed while the program ran in it).
std::string workingFolderName();

// Writes unreadImagesLine for the working folder to out, at once; nothing
// for no names.
void reportUnreadImages(const std::vector<std::string>& fileNames, FILE* out = stderr);
