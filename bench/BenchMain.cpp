// The benchmark binary's entry point (the target links Google Benchmark without its main);
// other bench files only register benchmarks.
#include <benchmark/benchmark.h>

BENCHMARK_MAIN();
