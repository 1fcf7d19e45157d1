// Opening the pack the program works on, for the whole run.
#pragma once

// Opens the pack named by the first argument for reading and writing, and
// locks it for the run so that no other program changes it meanwhile. A
// pack that cannot be opened for writing is opened for reading; so is one
// another program holds, which start-up says. Other failures are checked.
void OpenPack();
