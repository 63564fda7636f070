// The hub server's answer to a work-order download in the demonstration.
#pragma once

// Its five leaks and the 21 comment texts; with a scenario chosen, the scenario's hub server
// list and comment texts.
void simulateDownload();
// The same answer whatever the demonstration flag says, as the detector's connection takes it.
void loadServerDownload();
