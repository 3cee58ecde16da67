// Keeps the figures of a bench run and reduces repeated timings to their median.
#include "results.h"

#include <algorithm>
#include <map>
#include <vector>

namespace bench {

namespace {
// Four maps keyed by name hold what the run found out: ReportRuns fills samples and failures,
// while RecordValue and RecordMissing fill values and missing. The table code reads them back
// through SecondsOf and ValueOf, which return false with a reason in *why when there is no figure.
// A figure must therefore be reported or recorded before it is looked up.
std::map<std::string, std::vector<double>> samples;   // seconds per iteration, one per repetition
std::map<std::string, std::string> failures;
std::map<std::string, double> values;
std::map<std::string, std::string> missing;

}  // namespace

// Takes a copy because sorting reorders it. An even count gives the mean of the two middle values:
// {4, 1, 3, 2} gives 2.5.
double MedianOf(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void Collector::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        // Aggregate rows such as the library's own mean would otherwise count as extra samples.
        if (run.run_type != Run::RT_Iteration) continue;
        std::string name = run.run_name.function_name;
        if (run.error_occurred) {
            failures[name] = run.error_message;
            continue;
        }
        if (run.iterations > 0)
            samples[name].push_back(run.real_accumulated_time / static_cast<double>(run.iterations));
    }
}

bool SecondsOf(const std::string& name, double* seconds, std::string* why) {
    // Failures are checked first, so one failed repetition hides the timings of the others.
    auto f = failures.find(name);
    if (f != failures.end()) {
        *why = f->second;
        return false;
    }
    auto s = samples.find(name);
    if (s == samples.end() || s->second.empty()) {
        *why = "not run";
        return false;
    }
    *seconds = MedianOf(s->second);
    return true;
}

void RecordValue(const std::string& name, double value) {
    values[name] = value;
    // Keeps a name in only one of the two maps, so the latest record wins.
    missing.erase(name);
}

void RecordMissing(const std::string& name, const std::string& why) {
    missing[name] = why;
    values.erase(name);
}

bool ValueOf(const std::string& name, double* value, std::string* why) {
    auto v = values.find(name);
    if (v != values.end()) {
        *value = v->second;
        return true;
    }
    auto m = missing.find(name);
    *why = m != missing.end() ? m->second : "not measured";
    return false;
}

}  // namespace bench
