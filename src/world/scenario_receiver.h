// The receiver's numbers that make the instrument show a scenario's fields: the correlation
// traces and peak pairs of the detector, the raw channel powers of the scanner. Each is the
// instrument's own arithmetic run backwards, with the calibration that entering the mode
// computed, so that the screens show the model's levels.
#pragma once

#include <cstdint>

#include "world/leak_field.h"

// Largest and smallest delay a correlation trace can show, in microseconds: the peak's lobe
// must stay clear of the trace's last 10 us, where the engine measures the noise.
inline constexpr double kTraceDelayMinUs = -4.0;
inline constexpr double kTraceDelayMaxUs = 700.0;

// The raw value (a QAM trace's peak sample, an OFDM or pilot peak power) in which the engine
// reads `fieldUvPerM` with the calibration `calibrationDb`: the smallest such integer, so the
// readout never falls short, at most the receiver's 2^31 - 1.
int32_t rawValueOfField(double fieldUvPerM, double calibrationDb);

// The trace sample the peak of a signal `delayUs` late stands at (fractional), the delay
// held within the trace's range.
double traceSampleOfDelay(double delayUs);

// Fills one correlation trace: the receiver's noise everywhere and, when the band hears a
// leak, its peak (a squared-sinc main lobe and the first side lobes) at the lock's delay,
// scaled so that its largest sample is `peak`.
void writeScenarioTrace(int32_t* trace, int32_t noise, int32_t peak, double delayUs, bool leak);

// Which band each of the two traces feeds, as the engine reads them (-1: none): one QAM
// band from trace 1; two, the lower from trace 1 and the higher from trace 2; three, band 0
// from trace 1 and band 2 or band 1 from trace 2 as the alternation flag stands.
void qamBandsOfTraces(int (&band)[2]);

// The detector's receiver for one second: the two traces for the QAM bands (fed to the bands
// as the engine reads them) and the peak pair of every band, from the bands' locks.
void writeScenarioReceiver(const BandLock (&locks)[3]);

// The scanner's raw powers of the plan's channels from the scenario's carriers and noise
// floors (the stronger of the two per channel) at the scanner's reference level.
void writeScenarioScannerPowers(const ScenarioScanner& scanner);
