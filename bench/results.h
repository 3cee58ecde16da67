// The figures of one bench run: timings from the benchmarks and values from the probes, by name.
#pragma once
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench {

// Seconds per iteration of a benchmark, the median of its repetitions; false when it
// did not run or skipped itself with an error (then *why says what was missing).
bool SecondsOf(const std::string& name, double* seconds, std::string* why);

// The median of samples (0 when there are none).
double MedianOf(std::vector<double> samples);

// A value a probe or a set-up step measured (milliseconds, percent, bytes, pixel counts).
void RecordValue(const std::string& name, double value);
void RecordMissing(const std::string& name, const std::string& why);
bool ValueOf(const std::string& name, double* value, std::string* why);

// Collects every run of the benchmarks; prints nothing itself.
class Collector : public benchmark::BenchmarkReporter {
public:
    bool ReportContext(const Context&) override { return true; }
    void ReportRuns(const std::vector<Run>& runs) override;
};

}  // namespace bench
