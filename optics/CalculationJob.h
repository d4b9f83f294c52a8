// Parameters of the next calculation, their set-up per demonstration, the rows they describe, the one worker thread.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstdint>

namespace wd {

class CalculationProcessor;
struct IntensityRow;

// The process-wide worker record; the flags are all the two threads coordinate through.
struct WorkerState {
    std::uint32_t threadId = 0; // serial number of the last started worker
    pthread_t thread{};
    bool hasThread = false;            // a started thread not yet joined
    bool startFailureReported = false; // a thread that could not be created is reported once
    std::atomic<bool> running{false};
    std::atomic<bool> stop{false};
};

struct CalculationJob {
    // Places wavelength, period, distance and slit width at the given fractions of their ranges.
    CalculationJob(CalculationProcessor* receiver, double f1, double f2, double f3, double f4);

    WorkerState* workerState = nullptr;
    CalculationProcessor* receiver = nullptr;
    double wavelength = 0.0;
    double period = 0.0;
    double distance = 0.0;
    double slitWidth = 0.0;
    double screenWidth = 0.0;
    std::uint8_t geometric = 0;
    std::uint32_t slitCount = 1;
    std::uint32_t pointsPerSlit = 128;
    std::uint32_t sampleCount = 0;
};

// Set-ups take the slider values they need, so the optics stay independent of the widgets.
void setUpSingleSlitJob(CalculationJob& job, double distance, double wavelength, double slitWidth);
void setUpTalbotJob(CalculationJob& job, double distance, double wavelength, double period);
void setUpGratingDiffractionJob(CalculationJob& job, double distance, double wavelength, double period);
// Row n of the Talbot carpet lies at n/300 Talbot distances; n is the rows present so far.
void setUpCarpetRowJob(CalculationJob& job, std::uint32_t talbotCarpetCount);

// Row fields from the job, with the grating described but no sources placed.
void describeRow(const CalculationJob& job, IntensityRow& row);

// Whether a computed or stored row is what computeRow makes of this job: every field but the
// samples and the sampling flag, bit for bit.
bool rowDescribesJob(const IntensityRow& row, const CalculationJob& job);

// Stops and joins any running worker, then starts a new one on a private copy of the job. A thread
// that cannot be created delivers nothing and leaves the state idle; the first such failure of
// the process is reported on standard error.
void startCalculation(CalculationJob& job);
// Sets the stop flag if a worker runs and joins it; the stopped worker delivers nothing. A worker
// that has already ended is joined as well, so no finished thread lingers.
void stopCalculation(CalculationJob& job);
// True from the moment stopCalculation asks the running worker to stop until it has joined it; a row that
// worker delivers meanwhile belongs to a calculation that has been given up.
bool stopRequested(const CalculationJob& job);
// Joins the worker without asking it to stop (it has already delivered), leaving the state idle.
void waitForWorker(CalculationJob& job);

// Body of the worker thread; computes, normalises and delivers one row.
void calculationThread(const CalculationJob& parameters);

} // namespace wd
