// The program: start-up, the browser, shutdown. Ends through the platform
// with the program's exit code.
#pragma once

void RunJox();
// The start-up report, the command-line check and the loading and
// classification of the pack: what RunJox does before the title screen.
void StartUp();
// The close of the pack and the text screen after the browser, ending with
// exit code 0: what RunJox does last.
void ShutDown();
