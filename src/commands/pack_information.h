// F6: a page of figures about the open pack, drawn in the current window
// and colours; waits for a fresh key. Changes nothing.
#pragma once

void PackInformation();
