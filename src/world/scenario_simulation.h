// A chosen scenario in place of the demonstration world: the drive, the receiver's results
// from the leaks' fields, the leaks the instrument finds and the scanner's channels.
// docs/scenarios.md ("The model") describes the rules.
#pragma once

// Start-up, after the demonstration world is built: the position at the drive's first point,
// no current leak, and as many work orders due as the scenario's hub server holds.
void initScenarioWorld();

// Every mode entry: the drive starts again from its first point.
void restartScenarioDrive();

// One second of the scenario for the current mode; false when the scenario has nothing of
// its own for the mode (the scanner without channels), which then runs as the
// demonstration's.
bool scenarioSimulationStep();
