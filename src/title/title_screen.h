// The title screen: the title picture faded in, a band of it swaying in a sine
// ripple until a key is pressed, then faded out.
#pragma once
#include <string>

// "jox.pcx" when the current directory has it, else the one an installed
// jox keeps in share/jox beside the folder of its executable, else empty.
std::string TitlePictureName();

// Shows the title until a key waits (the key stays in the buffer for the
// browser), or without the picture only fades the text screen out. Returns
// in text mode 03h with the GraphicsBuffer and the sine table released.
// Run-time error 203 when the heap cannot give either.
void TitleScreen();
