#pragma once
// The console report, and one counter of each run kept by the run's name,
// so that main can print the ratios to the reference after the report.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

class CounterReporter : public benchmark::ConsoleReporter {
 public:
  explicit CounterReporter(std::string counter) : m_counter(std::move(counter)) {}
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& r : runs) {
      auto it = r.counters.find(m_counter);
      if (it != r.counters.end()) values[r.benchmark_name()] = it->second.value;
    }
  }
  std::map<std::string, double> values;

 private:
  std::string m_counter;
};

// Items per second.
class RateReporter : public CounterReporter {
 public:
  RateReporter() : CounterReporter("items_per_second") {}
  std::map<std::string, double>& rates = values;
};
