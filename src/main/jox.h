// The program: start-up, the browser, shutdown. Ends through the platform
// with the program's exit code.
#pragma once

void RunJox();
