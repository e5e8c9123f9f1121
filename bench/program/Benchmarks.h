// The groups of benchmarks of the running program, registered by main in the order they run:
// the peak memory first, before any other benchmark has grown the process.
#pragma once

// Peak memory with 20 layers drawn.
void RegisterMemoryBenchmark();

// "Draw!" of the longest curve against its floor and against Cairo, and of the defaults.
void RegisterDrawBenchmarks();

// The feed of the longest curve's segments, with no stroke, against the floor.
void RegisterFeedBenchmarks();

// Recomposition of 20 layers over a large background picture, against memcpy and a plain loop.
void RegisterCanvasBenchmarks();
