#pragma once
// The Vizo Revov benchmarks need the shipped path table: without it every board solves to
// nothing and the figures mean nothing. `RequirePathTable` says so on stderr and gives false;
// `RunWithPathTable` is a benchmark binary's main that stops first (status 1) without it.

#include <benchmark/benchmark.h>

#include <cstdio>

#include "games/vizorevov/path_table.h"

inline bool RequirePathTable(const char* program) {
  const VizoRevov::PathTables::Lookup lookup = VizoRevov::PathTables::Get(5, 5);
  if (lookup.status == VizoRevov::PathTables::Status::Loaded) return true;
  std::fprintf(stderr,
               "%s: the path table TuningData/5x5 is %s; run from the build folder or set "
               "TRAINER_RESOURCE_DIR to the resources folder\n",
               program,
               lookup.status == VizoRevov::PathTables::Status::Missing ? "missing" : "not whole");
  return false;
}

inline int RunWithPathTable(const char* program, int argc, char** argv) {
  if (!RequirePathTable(program)) return 1;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
